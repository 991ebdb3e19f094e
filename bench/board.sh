#!/usr/bin/env bash
# The board server's figures (bench/README.md, "The board server"): boards of 10^4, 10^5 and
# 10^6 players on SQLite and on PostgreSQL (a cluster of its own in a temporary folder, with
# PostgreSQL's durable defaults), measured through the board (HTTPS, JSON, its transactions) at
# 1, 8 and 64 clients next to the bare rank query straight through each database's C API, and
# the cost of one replay.
#   bash bench/board.sh [BUILD_DIR]     (default build; tools/setup.sh builds it)
# ZIBBO_BOARD_BENCH_SIZES and ZIBBO_BOARD_BENCH_SECONDS (per figure, default 2) shorten a run;
# ZIBBO_BOARD_BENCH_GAME names another build's game for the replay cost.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${ZIBBO_BOARD_BENCH_SIZES:-10000 100000 1000000}
seconds=${ZIBBO_BOARD_BENCH_SECONDS:-2}
board_bin=$build/zibbo-board
bench=$build/board/bench/zibbo_board_bench
fake=$build/board/tests/zibbo_fake_replayer
for f in "$board_bin" "$bench" "$fake"; do
  [ -x "$f" ] || { echo "bench/board.sh: $f is not built (tools/setup.sh builds it)" >&2; exit 1; }
done
. board/tests/pg.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-board-bench-XXXXXX")
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  pg_stop
  rm -rf "$work"
}
trap cleanup EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
  -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
board=CgkI7rXk3ZoQEAIQAQ

start_board() { # storage arguments...
  : >"$work/board.out"
  "$board_bin" "$@" --listen 127.0.0.1:0 --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" \
    --secret-file "$work/secret" --replayer "bench-1=$fake taps" --replayers 64 --threads 96 --db-connections 32 \
    --address-rate 0 --token-rate 0 --signup-rate 0 --quiet >"$work/board.out" 2>"$work/board.log" &
  server=$!
  for _ in $(seq 600); do
    port=$(sed -n 's|.*listening on https://127.0.0.1:\([0-9]*\).*|\1|p' "$work/board.out")
    [ -n "$port" ] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/board.log" >&2
  return 1
}
stop_board() { kill "$server"; wait "$server" || true; server=; }

figure() { # a JSON line -> "per_second p50 p99"
  python3 -c 'import json,sys; f=json.loads(sys.stdin.read()); print("%.0f/s %.2f %.2f%s" % (f["per_second"], f["p50_ms"], f["p99_ms"], "" if not f["errors"] else " (%d errors)" % f["errors"]))'
}

backends=(sqlite)
why=$(pg_why_not)
if [ -z "$why" ]; then
  pg_start
  backends+=(postgresql)
else
  echo "PostgreSQL half skipped: $why"
fi

echo "| backend | players | request | 1 client | 8 clients | 64 clients |"
echo "|---|---|---|---|---|---|"
for backend in "${backends[@]}"; do
  for n in $sizes; do
    if [ "$backend" = sqlite ]; then
      storage=(--data "$work/sqlite-$n")
    else
      pg_run "$PG_BIN/psql" -q -h "$PG_DIR" -p "$PG_PORT" -U postgres -c "CREATE DATABASE bench_$n" postgres
      storage=(--database "postgresql://postgres@/bench_$n?host=$PG_DIR&port=$PG_PORT")
    fi
    seeded=$("$bench" seed "${storage[@]}" --board "$board" --players "$n")
    echo "seeded $backend with $n players: $seeded" >&2
    start_board "${storage[@]}"
    for kind in top player rounds; do
      row="| $backend | $n | $kind |"
      for clients in 1 8 64; do
        row="$row $("$bench" load --port "$port" --ca "$work/cert.pem" --board "$board" --kind "$kind" \
          --clients "$clients" --seconds "$seconds" | figure) |"
      done
      echo "$row"
    done
    stop_board
    for kind in counts rows; do
      row="| $backend | $n | bare rank ($kind) |"
      for clients in 1 8 64; do
        row="$row $("$bench" bare "${storage[@]}" --board "$board" --kind "$kind" --clients "$clients" \
          --seconds "$seconds" | figure) |"
      done
      echo "$row"
    done
  done
done

echo
echo "| replayer | replays | p50 ms | p99 ms |"
echo "|---|---|---|---|"
replay_row() { # name, version, command
  local out
  out=$("$bench" replay --version "$2" --command "$3" --count 50)
  python3 -c 'import json,sys; f=json.loads(sys.argv[2]); print("| %s | %d | %.1f | %.1f |" % (sys.argv[1], f["requests"], f["p50_ms"], f["p99_ms"]))' "$1" "$out"
}
replay_row "fake (C++, counts taps)" bench-1 "$fake taps"
game=${ZIBBO_BOARD_BENCH_GAME:-$build/zibbo} # another build's game may stand in
if "$game" --help 2>&1 | grep -q -- --verify-round; then
  # A bot round of the game (about 16 pieces), replayed by the game's own replayer.
  mkdir -p "$work/game/config" "$work/game/xdg" "$work/game/runtime"
  XDG_CONFIG_HOME=$work/game/config XDG_DATA_HOME=$work/game/xdg XDG_RUNTIME_DIR=$work/game/runtime \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --autoplay=0.9 --seed 31 --seconds 60 \
    --data-dir "$work/game/data" --round-record "$work/game/rounds.jsonl" >/dev/null 2>&1
  head -n 1 "$work/game/rounds.jsonl" >"$work/game/round.json"
  frames=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print("%d frames, score %d" % (len(r["dt"]), r["score"]))' "$work/game/round.json")
  version=$("$game" --simulation-version)
  out=$("$bench" replay --version "$version" --command "$game --verify-round" --record "$work/game/round.json" --count 20)
  python3 -c 'import json,sys; f=json.loads(sys.argv[2]); print("| %s | %d | %.1f | %.1f |" % (sys.argv[1], f["requests"], f["p50_ms"], f["p99_ms"]))' \
    "zibbo --verify-round ($frames)" "$out"
else
  echo "(zibbo --verify-round is not in this build yet)"
fi
