#!/usr/bin/env bash
# Soak: the bot plays round after round headless with real drawing, for a fixed number of frames
# at the fixed frame time, so every run plays the same rounds whatever the machine's speed. Each
# round reloads the play scene, draws its texts and pictures, writes a screenshot, and every
# second one shows a house ad: what a round fails to let go piles up. Under the sanitizer build a
# leak, a memory error or undefined behaviour makes the exit code non-zero or leaves a report in
# the log. tools/test.sh runs it on the sanitizer build.
#   $1 = the zibbo executable, $2 = the asset folder,
#   $3 = frames (default 40000, about eleven minutes of game time: thirteen rounds of the seed-7
#        bot with six house ads, as many rounds as ten wall-clock minutes held when the soak ran
#        for a fixed time),
#   $4 = the rounds that must end in them (default 12).
set -u
bin=$1
assets=$2
frames=${3:-40000}
min_rounds=${4:-12}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share"
mkdir -p "$XDG_RUNTIME_DIR"
fail() { echo "soak: $*"; tail -n 30 "$tmp/log" 2>/dev/null; exit 1; }

start=$(date +%s)
"$bin" --headless --render --autoplay --seed 7 --frames "$frames" --data-dir "$tmp/d" --assets "$assets" \
    --trace "$tmp/t.jsonl" >"$tmp/log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the game ended with code $code"
grep -q "LeakSanitizer\|AddressSanitizer\|runtime error" "$tmp/log" && fail "a sanitizer report"
rounds=$(grep -c '"ev":"PlayState","value":"GAMEOVER"' "$tmp/t.jsonl")
ads=$(grep -c '"ev":"ad".*"action":"show"' "$tmp/t.jsonl")
[ "$rounds" -ge "$min_rounds" ] || fail "$rounds rounds ended in $frames frames, fewer than $min_rounds"
echo "soak: ok ($frames frames, $rounds rounds, $ads ads shown, no sanitizer report; $(( $(date +%s) - start )) s)"
