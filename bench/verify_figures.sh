#!/usr/bin/env bash
# What a round's verification costs: bot rounds of several lengths are recorded (--round-record),
# then each record is played back by --verify-round RUNS times, one process each (as a board runs
# it). Prints, per round, its frames and score and the median wall time of a verification, then
# the fixed cost (start-up to the home screen, measured on the shortest rounds) and the cost per
# 1,000 frames of play (a line fitted through all of them).
#
#   bash bench/verify_figures.sh [BUILD_DIR] [RUNS]     (defaults: build, 5)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
zibbo="$build/zibbo"
[[ -x $zibbo ]] || { echo "no game at $zibbo (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Careless rounds are short, careful ones long.
for bot in "random 1" "random 2" "0.85 3" "0.9 4" "0.95 5" "1.0 6"; do
    read -r mode seed <<<"$bot"
    "$zibbo" --headless --autoplay="$mode" --seed "$seed" --seconds 300 --data-dir "$work/data-$seed" \
        --round-record "$work/rounds.jsonl" >/dev/null 2>&1
done
now_ns() { date +%s%N; }
i=0
printf '%8s %6s %10s\n' frames score "verify ms"
while read -r line; do
    i=$((i + 1))
    printf '%s\n' "$line" >"$work/r$i.json"
    frames=$(grep -o '"dt":\[[^]]*\]' "$work/r$i.json" | tr -cd , | wc -c)
    frames=$((frames + 1))
    score=$(sed -E 's/.*"score":([0-9]+)\}$/\1/' "$work/r$i.json")
    times=()
    for _ in $(seq 1 "$runs"); do
        start=$(now_ns)
        "$zibbo" --verify-round "$work/r$i.json" --assets "$build/assets" >/dev/null
        times+=($(( ($(now_ns) - start) / 1000 )))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)] / 1000}')
    printf '%8d %6d %10.1f\n' "$frames" "$score" "$median"
    echo "$frames $median" >>"$work/points"
done <"$work/rounds.jsonl"
# Least squares: ms = fixed + perFrame * frames.
awk '{n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2}
     END { b = (n * sxy - sx * sy) / (n * sxx - sx * sx); a = (sy - b * sx) / n;
           printf "fixed cost %.1f ms, %.1f ms per 1000 frames of play (%d rounds)\n", a, b * 1000, n }' "$work/points"
