#!/usr/bin/env bash
# Peak memory over 100 rounds: runs the release game headless with drawing and the bot, and prints
# the peak resident set (VmHWM) after the first round and after the 100th. Sanitizers inflate
# memory, so run it on the release build:  bash bench/rss_rounds.sh build/zibbo build/assets
set -u
bin=${1:-build/zibbo}
assets=${2:-build/assets}
rounds=${3:-100}
tmp=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR"
# RESTART is also pressed once a second whenever the result screen shows it, so a bot that fails to
# restart a round cannot stall the run.
echo '[{"frame": 60, "button": "RESTART", "repeat": 1000000, "every": 60}]' > "$tmp/restart.json"
"$bin" --headless --render --autoplay --seed 7 --seconds 1000000 --data-dir "$tmp/d" --assets "$assets" \
    --input "$tmp/restart.json" --trace "$tmp/t.jsonl" >/dev/null 2>&1 &
pid=$!
first=""
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
    n=$(grep -c '"value":"GAMEOVER"' "$tmp/t.jsonl" 2>/dev/null || true)
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    if [ -z "$first" ] && [ "${n:-0}" -ge 1 ]; then first="$hwm"; echo "after round 1: peak RSS ${hwm} kB, RSS ${rss} kB"; fi
    if [ "${n:-0}" -ge "$rounds" ]; then
        echo "after round $n: peak RSS ${hwm} kB, RSS ${rss} kB ($(( $(date +%s) - start )) s)"
        exit 0
    fi
    sleep 0.2
done
echo "the game ended before $rounds rounds"
exit 1
