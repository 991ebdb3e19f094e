#!/usr/bin/env bash
# The bot plays round after round in the real executable: every round's play scene is a new
# object, often given the memory of the last one, and the bot must still see a new round and press
# RESTART again. A careless bot ends rounds within seconds, so ten minutes of play hold dozens.
set -u
bin=$1
assets=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "bot_rounds: $*"; exit 1; }
export XDG_RUNTIME_DIR="$tmp" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=""
for run in "0 1" "0 2" "0 3" "0 4" "random 1" "random 2" "random 3" "random 4"; do
  read -r mode seed <<<"$run"
  dir="$tmp/$mode-$seed"
  mkdir -p "$dir"
  "$bin" --headless --autoplay="$mode" --seed "$seed" --seconds 600 --data-dir "$dir/data" \
    --assets "$assets" --trace "$dir/trace.jsonl" >/dev/null 2>&1 || fail "--autoplay=$mode --seed $seed: exit code $?"
  results=$(grep -c '"ev":"result"' "$dir/trace.jsonl")
  last=$(grep '"ev":"result"' "$dir/trace.jsonl" | tail -n 1 | sed -n 's/.*"t":\([0-9.]*\).*/\1/p')
  last=${last:-0}
  # Dozens of rounds, and still ending rounds in the last minute.
  [ "$results" -ge 20 ] && [ "${last%.*}" -ge 540 ] ||
    failed+=" --autoplay=$mode --seed $seed: $results results in 600 s (the last at $last s);"
done
[ -z "$failed" ] || fail "the bot stopped restarting:$failed"
echo "bot_rounds: ok"
