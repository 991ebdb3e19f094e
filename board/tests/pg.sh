# Sourced by the board's test and benchmark scripts: a throwaway PostgreSQL 15 cluster in a
# temporary folder, reached only through a socket in that folder (it listens on no TCP port).
# PostgreSQL refuses to run as root, so as root it runs as the postgres user (runuser).
#   pg_why_not        prints why no cluster can be started here (nothing when one can)
#   pg_start [fast]   starts it; sets PG_DIR (also the socket folder) and PG_PORT.
#                     fast: no fsync (for tests, which kill board processes, never the database)
#   pg_stop           stops it and removes its folder
PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

pg_why_not() {
  if [ ! -x "$PG_BIN/initdb" ] || [ ! -x "$PG_BIN/pg_ctl" ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "PostgreSQL 15 is not installed and this is not root (tools/setup.sh installs Debian's postgresql as root)"
    else
      echo "PostgreSQL 15 is not installed in $PG_BIN (tools/setup.sh installs Debian's postgresql)"
    fi
  elif [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
    echo "there is no postgres user to run PostgreSQL as (PostgreSQL refuses to run as root)"
  elif [ "$(id -u)" -eq 0 ] && ! command -v runuser >/dev/null; then
    echo "runuser is missing, so PostgreSQL cannot be started as the postgres user"
  fi
}

pg_run() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_start() {
  local extra=""
  [ "${1:-}" = fast ] && extra="-c fsync=off -c full_page_writes=off"
  PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-board-pg-XXXXXX")
  PG_PORT=5432 # names the socket file only: the socket is in PG_DIR
  [ "$(id -u)" -eq 0 ] && chown postgres: "$PG_DIR"
  if ! pg_run "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C --no-sync \
      >"$PG_DIR/initdb.log" 2>&1; then
    cat "$PG_DIR/initdb.log" >&2
    return 1
  fi
  if ! pg_run "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 120 -o \
      "-c listen_addresses='' -c unix_socket_directories='$PG_DIR' -c port=$PG_PORT -c max_connections=300 $extra" \
      start >/dev/null; then
    cat "$PG_DIR/server.log" >&2
    return 1
  fi
}

pg_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  pg_run "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  PG_DIR=
}
