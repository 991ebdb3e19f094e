#!/usr/bin/env bash
# Bot figures: how far the bot gets in one round at each accuracy, and a careless random tapper.
# Every round runs in a process of its own (a fresh game, seeds 1..N), headless, at most 6 at once.
#
#   bash bench/bot_figures.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 50)
#
# Prints, per bot mode, the median, lowest and highest score and the share of rounds below 3.
# A round that has not ended after MAX_SECONDS counts with the score it had then (marked "+").
set -euo pipefail
build=${1:-build}
rounds=${2:-50}
jobs=${JOBS:-6}
max_seconds=${MAX_SECONDS:-600}
modes=${MODES:-"1.0 0.95 0.85 random"}
zibbo="$build/zibbo"
[[ -x $zibbo ]] || { echo "no game at $zibbo (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One round: prints "MODE SEED SCORE" (SCORE+ when the round had not ended).
one_round() {
    local mode=$1 seed=$2 dir="$work/$1-$2"
    mkdir -p "$dir"
    "$zibbo" --headless --autoplay="$mode" --seed "$seed" --seconds "$max_seconds" \
        --data-dir "$dir" --trace "$dir/trace.jsonl" >/dev/null 2>&1 || true
    local score
    score=$(grep -m1 '"ev":"result"' "$dir/trace.jsonl" | sed -n 's/.*"score":"\{0,1\}\([0-9]*\).*/\1/p')
    if [[ -z $score ]]; then
        score="$(grep '"ev":"score"' "$dir/trace.jsonl" | tail -1 | sed -n 's/.*"value":"\([0-9]*\)".*/\1/p')+"
        [[ $score == "+" ]] && score="0+"
    fi
    echo "$mode $seed $score"
    rm -rf "$dir"
}
export -f one_round
export zibbo work max_seconds

for mode in $modes; do
    for seed in $(seq 1 "$rounds"); do echo "$mode $seed"; done
done | xargs -P "$jobs" -n 2 bash -c 'one_round "$0" "$1"' >"$work/scores.txt"

printf '%-8s %7s %7s %7s %9s %s\n' mode median lowest highest "below 3" "unfinished"
for mode in $modes; do
    mapfile -t s < <(awk -v m="$mode" '$1 == m {print $3}' "$work/scores.txt" | tr -d + | sort -n)
    n=${#s[@]}
    unfinished=$(awk -v m="$mode" '$1 == m && $3 ~ /\+/' "$work/scores.txt" | wc -l)
    below=$(printf '%s\n' "${s[@]}" | awk '$1 < 3' | wc -l)
    if (( n % 2 )); then median=${s[n / 2]}; else median=$(( (s[n / 2 - 1] + s[n / 2]) / 2 )); fi
    printf '%-8s %7s %7s %7s %8s%% %s\n' "$mode" "$median" "${s[0]}" "${s[n - 1]}" $(( 100 * below / n )) "$unfinished"
done
if [[ -n ${SCORES_FILE:-} ]]; then sort -k1,1 -k2,2n "$work/scores.txt" >"$SCORES_FILE"; fi
