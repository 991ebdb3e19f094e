#!/usr/bin/env bash
# Soak: headless autoplay with real drawing for a stretch of wall-clock time (default ten
# minutes), then SIGTERM, which ends the game as closing its window does. Under the sanitizer
# build a leak, memory error or undefined behaviour makes the exit code non-zero or leaves a
# report in the log; the bot must have played rounds throughout. tools/test.sh runs it on the
# sanitizer build; it is not a ctest test, as it takes its whole time.
#   $1 = the zibbo executable, $2 = the asset folder, $3 = seconds (default 600).
set -u
bin=$1
assets=$2
seconds=${3:-600}
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share"
mkdir -p "$XDG_RUNTIME_DIR"
fail() { echo "soak: $*"; tail -n 30 "$tmp/log" 2>/dev/null; exit 1; }

"$bin" --headless --render --autoplay --seed 7 --seconds 10000000 --data-dir "$tmp/d" --assets "$assets" \
    --trace "$tmp/t.jsonl" >"$tmp/log" 2>&1 &
pid=$!
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || fail "the game ended by itself"
kill -TERM "$pid"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "the game ended with code $code"
grep -q "LeakSanitizer\|AddressSanitizer\|runtime error" "$tmp/log" && fail "a sanitizer report"
rounds=$(grep -c '"value":"GAMEOVER"' "$tmp/t.jsonl")
frames=$(tail -n 1 "$tmp/t.jsonl" | sed 's/{"f":\([0-9]*\).*/\1/')
[ "$rounds" -ge 1 ] || fail "no round was finished in $seconds s"
echo "soak: ok ($seconds s, $frames frames, $rounds rounds, no sanitizer report)"
