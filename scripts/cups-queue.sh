#!/usr/bin/env bash
# A throwaway CUPS server with one printer queue whose device is a file, for the tests of raw
# print jobs.
#   scripts/cups-queue.sh start DIR   starts cupsd on a unix socket in DIR (no TCP port, nothing
#                                     of the system's CUPS used or changed) with the queue
#                                     "matriz" writing to DIR/out/matriz.prn, and writes DIR/env
#                                     (variables for the tests: source it)
#   scripts/cups-queue.sh stop DIR    stops it (the folder stays; remove it yourself)
# cupsd runs as root and its filters as "lp" (CUPS's own rule); run this as root.
set -euo pipefail
cmd=${1:-}; dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "uso: $0 start|stop CARPETA" >&2; exit 2
fi
case "$cmd" in
  start)
    command -v cupsd >/dev/null || { echo "$0: no está instalado cupsd (paquete cups)" >&2; exit 1; }
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    chmod 755 "$dir"
    # The filters run as "lp": they must reach the spool through DIR's parents.
    if [ "$(id -u)" -eq 0 ] && ! runuser -u lp -- test -x "$dir"; then
      echo "$0: el usuario lp no puede entrar en $dir (chmod 711 sus carpetas)" >&2; exit 1
    fi
    mkdir -p "$dir"/{spool,cache,state,log,tmp,out,ppd}
    chmod 1777 "$dir/tmp"
    cat >"$dir/cups-files.conf" <<C
FileDevice Yes
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
C
    cat >"$dir/cupsd.conf" <<C
Listen $dir/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
C
    # A raw queue's jobs pass no filter, and a file device is written only by the last filter:
    # this description makes the queue copy the job's bytes unchanged (gziptoany passes what is
    # not compressed as it is), so the file holds exactly what the printer would receive.
    cat >"$dir/matriz.ppd" <<P
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "MATRIZ.PPD"
*Manufacturer: "Vespro"
*Product: "(Matriz)"
*ModelName: "Matriz de puntos"
*ShortNickName: "Matriz de puntos"
*NickName: "Matriz de puntos"
*PSVersion: "(3010.000) 0"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
P
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
    [ -S "$dir/cups.sock" ] || { cat "$dir/log/cupsd.out" >&2; echo "$0: cupsd no arrancó" >&2; exit 1; }
    CUPS_SERVER="$dir/cups.sock" lpadmin -p matriz -E -v "file://$dir/out/matriz.prn" \
      -P "$dir/matriz.ppd" 2>/dev/null
    cat >"$dir/env" <<E
export VESPRO_CUPS_SERVER='$dir/cups.sock'
export VESPRO_CUPS_QUEUE=matriz
export VESPRO_CUPS_DEVICE='$dir/out/matriz.prn'
E
    ;;
  stop)
    if [ -f "$dir/cupsd.pid" ]; then
      pid=$(cat "$dir/cupsd.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$dir/cupsd.pid"
    fi
    ;;
  *) echo "uso: $0 start|stop CARPETA" >&2; exit 2 ;;
esac
