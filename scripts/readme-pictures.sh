#!/usr/bin/env bash
# Makes the README's pictures from the real program, on the offscreen platform with a 1280 x 800
# screen: the host window with the main form over the demo's leaving employees and the preview of
# their definitive settlement (vespro-imagenes), and the settlement's first page (the demo's batch
# run, then pdftoppm). Usage: scripts/readme-pictures.sh [build-dir [folder]]; writes the
# folder's forma-principal.png, vista-previa.png and liquidacion.png (default folder: docs).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=${2:-docs}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
cat >"$tmp/pantalla.json" <<'JSON'
{"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96}]}
JSON
# The program's own folders go to the throwaway folder, so the pictures show only the demo.
export XDG_DATA_HOME="$tmp/datos" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM="offscreen:configfile=$tmp/pantalla.json" \
  "$build/host/vespro-imagenes" "$out" --database "$tmp/ventana.db" >/dev/null
"$build/host/vespro" --demo --database "$tmp/lote.db" --previews "$tmp/vistas" >/dev/null
pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$tmp/vistas/001-frxReport.pdf" "$out/liquidacion"
ls -l "$out"/forma-principal.png "$out"/vista-previa.png "$out"/liquidacion.png
