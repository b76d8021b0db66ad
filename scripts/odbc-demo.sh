#!/usr/bin/env bash
# The demo settlement on a client-server database through ODBC:
#   scripts/odbc-demo.sh OUTDIR
# starts a throwaway PostgreSQL cluster (scripts/pg-cluster.sh), loads the demo payroll into it
# (vespro-copiar-odbc), runs the demo's definitive settlement with the session's protocol ODBC
# and the cluster's data source, writes its previews into OUTDIR and stops the cluster.
# Needs a built tree (scripts/build.sh; BUILD_DIR, default build) and the packages of
# scripts/install-deps.sh.
set -euo pipefail
if [ $# -ne 1 ]; then echo "uso: $0 CARPETA_DE_SALIDA" >&2; exit 2; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mkdir -p "$1"
out=$(cd "$1" && pwd)
for exe in "$build/host/vespro" "$build/host/vespro-copiar-odbc"; do
  if [ ! -x "$exe" ]; then echo "$0: falta $exe (scripts/build.sh)" >&2; exit 1; fi
done
work=$(mktemp -d /tmp/vespro-odbc-demo.XXXXXX)
chmod 711 "$work"
cleanup() { bash "$root/scripts/pg-cluster.sh" stop "$work/pg" || true; rm -rf "$work"; }
trap cleanup EXIT
echo "== cluster PostgreSQL en $work/pg"
bash "$root/scripts/pg-cluster.sh" start "$work/pg"
install -m 600 "$work/pg/password" "$work/clave"
export ODBCINI="$work/pg/odbc.ini" XDG_DATA_HOME="$work/datos" QT_QPA_PLATFORM=offscreen
echo "== base de demostración y su copia en PostgreSQL"
# The demo's own run lays down the demo database and its files (amount texts, regional
# settings); its previews are not kept.
"$build/host/vespro" --demo --database "$work/demo.db" --user vespro \
  --previews "$work/vistas-sqlite" >/dev/null
"$build/host/vespro-copiar-odbc" "$work/demo.db" vespro_pg --user vespro \
  --password-file "$work/clave"
echo "== liquidación de demostración por ODBC"
"$build/host/vespro" --demo --protocol ODBC --alias vespro_pg \
  --user vespro --password-file "$work/clave" --previews "$out"
echo "== vistas previas en $out"
