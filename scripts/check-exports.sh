#!/usr/bin/env bash
# Exports the demo settlement to every format and opens each file with a reader that is not ours:
# LibreOffice turns the office files into text or CSV, qpdf checks the PDF, pdfinfo shows its
# document information, file(1) names the page images. The employees' identifications and net
# amounts of the PDF's text must be found in every text the readers give back.
# Usage: scripts/check-exports.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
vespro="$root/$build/host/vespro"
work=$(mktemp -d /tmp/vespro-exports.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The demo database and LibreOffice's profile live in the temporary folder, not in the user's.
export XDG_DATA_HOME="$work/data" HOME="$work/home" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
cd "$work"

fail() {
  echo "check-exports: $*" >&2
  exit 1
}

formats=pdf,txt,csv,html,png,jpg,bmp,tif,gif,ods,odt,xlsx,xml,rtf,dbf
"$vespro" --demo --previews vistas --export "$formats" >run.log 2>&1 || {
  cat run.log >&2
  fail "the demo run failed"
}
base=vistas/001-frxReport
for ext in ${formats//,/ }; do
  [ -s "$base.$ext" ] || fail "$base.$ext is missing or empty"
done

# The PDF: a sound file, with the report's title and the PDF filter's author and subject.
qpdf --check "$base.pdf" >qpdf.log || {
  cat qpdf.log >&2
  fail "qpdf --check refuses $base.pdf"
}
pdfinfo "$base.pdf" >pdfinfo.log
for field in "Title: *NOMINA" "Author: *Vespro" "Subject: *Exportación PDF de Vespro"; do
  grep -q "^$field\$" pdfinfo.log || {
    cat pdfinfo.log >&2
    fail "pdfinfo does not show '$field'"
  }
done

# What every export must hold: each employee's identification and net amount as the PDF has them.
pdftotext -layout "$base.pdf" pdf.txt
mapfile -t ids < <(grep -oP 'Identificación ?: \K[0-9]+' pdf.txt | sort -u)
mapfile -t nets < <(grep -oP 'Neto a Pagar ?: \$ \K[0-9][0-9,]*\.[0-9]{2}' pdf.txt | sort -u)
[ "${#ids[@]}" -ge 2 ] || fail "the PDF's text holds fewer than two identifications"
[ "${#nets[@]}" -ge 2 ] || fail "the PDF's text holds fewer than two net amounts"
echo "PDF: ${#ids[@]} identifications (${ids[*]}), net amounts ${nets[*]}"

# LibreOffice reads each office file back. Spreadsheets become CSV (every sheet), texts become
# plain text; each in a folder of its own, since outputs are named after their input.
lo() { soffice --headless --norestore "$@" >>soffice.log 2>&1; }
started=$(date +%s)
lo --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
  --outdir lo-ods "$base.ods"
lo --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
  --outdir lo-xlsx "$base.xlsx"
lo --infilter="MS Excel 2003 XML" --convert-to csv --outdir lo-xml "$base.xml"
lo --convert-to csv --outdir lo-dbf "$base.dbf"
# Texts are laid out as PDF: their texts stand in frames on their pages, which a plain-text
# conversion leaves out.
lo --convert-to pdf --outdir lo-odt "$base.odt"
lo --convert-to pdf --outdir lo-rtf "$base.rtf"
for d in lo-odt lo-rtf; do
  [ -s "$d/${base##*/}.pdf" ] && pdftotext -layout "$d/${base##*/}.pdf" "$d/${base##*/}.txt"
done
echo "LibreOffice read the six office files in $(($(date +%s) - started)) s"

holds() {  # holds NAME FILES...: every identification and net amount is in FILES
  local name=$1
  shift
  if [ "$#" -eq 0 ] || [ ! -s "$1" ]; then
    fail "$name: the reader gave nothing back (soffice.log: $(tail -3 soffice.log))"
  fi
  for v in "${ids[@]}" "${nets[@]}"; do
    grep -qF -- "$v" "$@" || fail "$name: '$v' is not in what the reader gave back"
  done
  echo "$name: every identification and net amount found"
}
holds ods lo-ods/*.csv
holds xlsx lo-xlsx/*.csv
holds xml lo-xml/*.csv
holds dbf lo-dbf/*.csv
holds odt lo-odt/*.txt
holds rtf lo-rtf/*.txt
# Our own text formats are read as they are (digits read the same in every code page).
holds csv "$base.csv"
holds txt "$base.txt"
holds html "$base.html"

# Word processors: LibreOffice lays the ODT and the RTF of the definitive and of the Peru report
# out as PDF, which must have the report's pages: as many, and each employee's identification
# on the page where the report's own PDF prints it.
peru=vistas-peru/001-QCKReporte
# The demo's Peruvian company is company 2.
"$vespro" --demo --company 2 --previews vistas-peru --export pdf,odt,rtf >run-peru.log 2>&1 || {
  cat run-peru.log >&2
  fail "the demo run of the Peru report failed"
}
lo --convert-to pdf --outdir lo-peru-odt "$peru.odt"
lo --convert-to pdf --outdir lo-peru-rtf "$peru.rtf"
same_pages() {  # same_pages NAME REPORT_PDF LAID_OUT_PDF PATTERN
  local name=$1 ref=$2 out=$3 pattern=$4 pages got i want have found=0
  [ -s "$out" ] || fail "$name: LibreOffice made no PDF (soffice.log: $(tail -3 soffice.log))"
  pages=$(pdfinfo "$ref" | grep -oP '^Pages: *\K[0-9]+')
  got=$(pdfinfo "$out" | grep -oP '^Pages: *\K[0-9]+')
  [ "$got" -eq "$pages" ] || fail "$name: LibreOffice lays it on $got pages, the report has $pages"
  for ((i = 1; i <= pages; i++)); do
    want=$(pdftotext -f "$i" -l "$i" -layout "$ref" - | { grep -oP "$pattern" || true; } | sort -u | tr '\n' ' ')
    have=$(pdftotext -f "$i" -l "$i" -layout "$out" - | { grep -oP "$pattern" || true; } | sort -u | tr '\n' ' ')
    [ "$want" = "$have" ] ||
      fail "$name: page $i holds the identifications '$have', the report's page holds '$want'"
    [ -z "$want" ] || found=$((found + 1))
  done
  [ "$found" -gt 0 ] || fail "$name: no page of $ref prints an identification"
  echo "$name: $pages pages, identifications on the report's pages ($found pages with one)"
}
same_pages definitive-odt "$base.pdf" lo-odt/001-frxReport.pdf 'Identificación ?: ?\K[0-9]+'
same_pages definitive-rtf "$base.pdf" lo-rtf/001-frxReport.pdf 'Identificación ?: ?\K[0-9]+'
same_pages peru-odt "$peru.pdf" lo-peru-odt/001-QCKReporte.pdf 'DNI: ?\K[0-9]+'
same_pages peru-rtf "$peru.pdf" lo-peru-rtf/001-QCKReporte.pdf 'DNI: ?\K[0-9]+'

# Spreadsheets as a clerk works with them, for the definitive and the Peru report: LibreOffice
# writes every sheet twice as CSV, once with the cells as shown and once with the values (texts
# quoted, numbers bare). Every amount the page prints (two decimals, with or without the
# currency symbol or " %") must be a number cell; each employee's accruals must add up to their
# "Total Devengado"; and the sheet, laid out by LibreOffice as PDF, must print on the report's
# pages (the XML spreadsheet excepted: LibreOffice's reader of it takes no page set-up and no
# page breaks, so its pages are LibreOffice's own).
sheet_csv() {  # sheet_csv FILE OUTDIR SHOWN(true|false): one CSV per sheet, in sheet order
  local quote=true
  [ "$3" = true ] && quote=false
  local filter=()
  [ "${1##*.}" = xml ] && filter=(--infilter="MS Excel 2003 XML")
  lo "${filter[@]}" --convert-to \
    "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,$quote,true,$3,false,false,-1" --outdir "$2" "$1"
}
check_sheets() {  # check_sheets BASE ACCRUALS: the spreadsheets exported as BASE.*; ACCRUALS 1
  local base=$1 accruals=$2 name ext out pages  # when the report lists accruals
  name=$(basename "$base")
  pages=$(pdfinfo "$base.pdf" | grep -oP '^Pages: *\K[0-9]+')
  for ext in xlsx ods xml; do
    out=sheets/$name-$ext
    sheet_csv "$base.$ext" "$out/shown" true
    sheet_csv "$base.$ext" "$out/raw" false
    ls -v "$out"/shown/*.csv >"$out/shown.list" 2>/dev/null || true
    ls -v "$out"/raw/*.csv >"$out/raw.list" 2>/dev/null || true
    [ -s "$out/shown.list" ] && [ -s "$out/raw.list" ] ||
      fail "$name.$ext: LibreOffice gave no CSV back (soffice.log: $(tail -3 soffice.log))"
    mapfile -t shown <"$out/shown.list"
    mapfile -t raw <"$out/raw.list"
    cat "${shown[@]}" >"$out/shown.csv"
    cat "${raw[@]}" >"$out/raw.csv"
    awk -F '\t' -v what="$name.$ext" '
      FNR == NR { for (i = 1; i <= NF; i++) raw[FNR, i] = $i; rows = FNR; next }
      {
        for (i = 1; i <= NF; i++) {
          if ($i !~ /^((\$|S\/) ?)?-?[0-9][0-9]?[0-9]?(,[0-9][0-9][0-9])*\.[0-9][0-9]( %)?$/) continue
          amounts++
          if (raw[FNR, i] ~ /^"/ || raw[FNR, i] == "") {
            printf "%s: the amount \"%s\" (row %d, column %d) is a text\n", what, $i, FNR, i
            texts++
          }
        }
      }
      END {
        if (FNR != rows) { printf "%s: %d rows shown, %d of values\n", what, FNR, rows; exit 1 }
        if (amounts < 10) { printf "%s: only %d amounts\n", what, amounts; exit 1 }
        if (texts) exit 1
        printf "%s: %d amounts, every one a number cell\n", what, amounts
      }' "$out/raw.csv" "$out/shown.csv" || fail "$name.$ext: amounts written as texts"
    # The accruals: the value column is each row's last number, up to the total's row.
    awk -F '\t' -v what="$name.$ext" -v need="$accruals" '
      function last(   i) { for (i = NF; i >= 1; i--) if ($i != "" && $i !~ /^"/) return $i; return "" }
      /"DEVENGADOS"/ { inside = 1; sum = 0; n = 0; next }
      inside && /"Total Devengado:"/ {
        inside = 0; blocks++
        total = last()
        if (total == "" || (sum - total > 0.005 || total - sum > 0.005)) {
          printf "%s: the accruals add up to %.2f, \"Total Devengado\" reads %s\n", what, sum, total
          bad++
        }
        next
      }
      inside { v = last(); if (v != "") { sum += v; n++ } }
      END {
        if (bad) exit 1
        if (need && !blocks) { printf "%s: no accrual list\n", what; exit 1 }
        printf "%s: %d accrual lists, each adds up to its total\n", what, blocks
      }' "$out/raw.csv" || fail "$name.$ext: the accruals do not add up to their total"
    if [ "$ext" != xml ]; then
      lo --convert-to pdf --outdir "$out/pdf" "$base.$ext"
      local got
      got=$(pdfinfo "$out/pdf/$name.pdf" 2>/dev/null | grep -oP '^Pages: *\K[0-9]+' || echo 0)
      [ "$got" -eq "$pages" ] || fail "$name.$ext prints on $got pages, the report has $pages"
      echo "$name.$ext: prints on the report's $pages pages"
    fi
  done
}
"$vespro" --demo --company 2 --previews vistas-pe --export pdf,xlsx,ods,xml >run-pe.log 2>&1 || {
  cat run-pe.log >&2
  fail "the Peru demo run failed"
}
check_sheets "$base" 1
check_sheets vistas-pe/001-QCKReporte 0

# Page images: one file per page of the PDF, each the image kind its extension says.
pages=$(grep -oP '^Pages: *\K[0-9]+' pdfinfo.log)
declare -A kind=([png]="PNG image" [jpg]="JPEG image" [bmp]="PC bitmap" [tif]="TIFF image"
  [gif]="GIF image")
for ext in png jpg bmp tif gif; do
  n=0
  for f in "$base.$ext" "$base"_*."$ext"; do
    [ -e "$f" ] || continue
    file -b "$f" | grep -q "^${kind[$ext]}" || fail "$f is not a ${kind[$ext]}: $(file -b "$f")"
    n=$((n + 1))
  done
  [ "$n" -eq "$pages" ] || fail "$ext: $n files for $pages pages"
done
echo "page images: $pages pages in each of png, jpg, bmp, tif, gif"
echo "every export of the demo settlement opened"
