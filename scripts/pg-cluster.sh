#!/usr/bin/env bash
# A throwaway PostgreSQL cluster that stands in for a site's payroll database server.
#   scripts/pg-cluster.sh start DIR   creates the cluster in DIR (an empty or missing folder),
#                                     starts it on a unix socket in DIR (no TCP port) and writes
#                                     DIR/odbc.ini (data source "vespro_pg", database "vespro"),
#                                     DIR/password (the login's password, mode 600) and DIR/env
#                                     (variables for the tests: source it)
#   scripts/pg-cluster.sh stop DIR    stops it (the folder stays; remove it yourself)
#   scripts/pg-cluster.sh resume DIR  starts a stopped cluster again
# The server runs as the user "postgres" when this runs as root (PostgreSQL refuses root).
# Login: user "vespro" with a password made at random; every other login is refused.
set -euo pipefail
cmd=${1:-}; dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "uso: $0 start|stop|resume CARPETA" >&2; exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "$0: no está instalado el servidor PostgreSQL (paquete postgresql)" >&2; exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
port=5432  # names the socket file only: the socket lives in DIR, so clusters never collide

case "$cmd" in
  start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ -e "$dir/data" ]; then echo "$0: $dir/data ya existe" >&2; exit 1; fi
    umask 077
    head -c 18 /dev/urandom | base64 | tr -d '/+=' > "$dir/password"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres "$dir"
      chmod 711 "$dir"
      install -o postgres -m 600 "$dir/password" "$dir/pwfile"
    else
      cp "$dir/password" "$dir/pwfile"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U vespro --pwfile="$dir/pwfile" \
      --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    rm -f "$dir/pwfile"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses='' -p $port" start >/dev/null
    export PGPASSWORD
    PGPASSWORD=$(cat "$dir/password")
    PGOPTIONS="-c client_min_messages=warning" "$bindir/psql" -q -h "$dir" -p "$port" -U vespro -d template1 -v ON_ERROR_STOP=1 \
      -f "$here/pg-compat.sql" >/dev/null
    "$bindir/createdb" -h "$dir" -p "$port" -U vespro vespro
    cat > "$dir/odbc.ini" <<INI
[vespro_pg]
Description = Throwaway PostgreSQL cluster of the tests
Driver = PostgreSQL Unicode
Servername = $dir
Port = $port
Database = vespro
INI
    chmod 644 "$dir/odbc.ini"
    cat > "$dir/env" <<ENV
export VESPRO_PG_DIR='$dir'
export VESPRO_PG_BIN='$bindir'
export VESPRO_PG_PORT=$port
ENV
    ;;
  stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    fi
    ;;
  resume)
    dir=$(cd "$dir" && pwd)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses='' -p $port" start >/dev/null
    ;;
  *)
    echo "uso: $0 start|stop|resume CARPETA" >&2; exit 2
    ;;
esac
