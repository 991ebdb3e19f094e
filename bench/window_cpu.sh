#!/usr/bin/env bash
# Window CPU per frame, game against the bare SDL2 program, side by side: each run starts its own
# Xvfb (1280 x 1280, so the 640 x 1136 window shows at its own size) around a 20 s autoplay round
# of the game and then around the bare program presenting the same number of frames, and so on,
# interleaved; prints every run and the medians.
#   bash bench/window_cpu.sh [BUILD_DIR] [RUNS] [SECONDS]
# Game: CPU seconds (user + system, /usr/bin/time) over the frames in its trace (start-up
# included). Bare: its own cpu_ms_per_frame (after start-up), with the renderer SDL picks first
# (OpenGL) and with SDL's software renderer (`--software 1`, the game's path without a GPU).
set -u
build=${1:-build}
runs=${2:-5}
seconds=${3:-20}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
screen=(-s "-screen 0 1280x1280x24")
game_ms=() bare_ms=() soft_ms=()
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
for ((i = 1; i <= runs; ++i)); do
    rm -rf "$tmp/d" "$tmp/t.jsonl"
    xvfb-run -a "${screen[@]}" /usr/bin/time -f "%U %S" -o "$tmp/time" \
        "$build/zibbo" --autoplay --seconds "$seconds" --data-dir "$tmp/d" --assets "$build/assets" \
        --trace "$tmp/t.jsonl" >/dev/null 2>&1
    frames=$(tail -n 1 "$tmp/t.jsonl" | sed -n 's/^{"f":\([0-9]*\).*/\1/p')
    cpu=$(awk '{print $1 + $2}' "$tmp/time")
    g=$(awk -v c="$cpu" -v f="$frames" 'BEGIN {printf "%.2f", c * 1000 / f}')
    gfps=$(awk -v s="$seconds" -v f="$frames" 'BEGIN {printf "%.1f", f / s}')
    bare() {
        xvfb-run -a "${screen[@]}" "$build/bench/zibbo_bare_window" --frames $((seconds * 60)) "$@" 2>/dev/null |
            sed -n 's/.*"cpu_ms_per_frame":\([0-9.]*\).*/\1/p'
    }
    b=$(bare) s=$(bare --software 1)
    game_ms+=("$g") bare_ms+=("$b") soft_ms+=("$s")
    echo "run $i: game $g ms/frame ($cpu s CPU, $frames frames, $gfps fps), bare $b ms/frame, bare software $s"
done
gm=$(median "${game_ms[@]}") bm=$(median "${bare_ms[@]}") sm=$(median "${soft_ms[@]}")
ratio() { awk -v g="$1" -v b="$2" 'BEGIN {printf "%.2f", g / b}'; }
echo "median: game $gm ms/frame, bare $bm ms/frame ($(ratio "$gm" "$bm")x)," \
    "bare on SDL's software renderer $sm ms/frame ($(ratio "$gm" "$sm")x)"
