#!/usr/bin/env bash
# One round in a real window, driven by a real pointer: the game runs on a private X server
# (Xvfb), START is clicked where the window shows it, clicks drop pieces until the round is
# over, and the result screen must be on screen (a picture with content, not a blank window).
#   $1 = the zibbo executable, $2 = the asset folder.
set -u

game=${1:?usage: window_e2e.sh ZIBBO ASSETS}
assets=${2:?usage: window_e2e.sh ZIBBO ASSETS}

fail() {
    echo "window_e2e: FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -f "$work/t.jsonl" ]; then
        echo "--- last trace lines:" >&2
        tail -n 15 "$work/t.jsonl" >&2
    fi
    exit 1
}

for tool in Xvfb xdpyinfo xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
[ -x "$game" ] || fail "no executable at $game"

work=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-e2e.XXXXXX") || fail "no temporary folder"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display: no socket and no lock file of another server.
display=""
for n in $(seq 97 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        Xvfb ":$n" -screen 0 1280x1400x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 50); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$display" ] && break
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
done
[ -n "$display" ] || fail "no X server could be started on :97 to :120"
export DISPLAY=$display

# Nothing of the run lands in the home folder; no sound card is needed.
mkdir -p "$work/config" "$work/data" "$work/runtime" "$work/game"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

trace=$work/t.jsonl
"$game" --data-dir "$work/game" --trace "$trace" --seed 3 --seconds 170 --assets "$assets" \
    >"$work/game.log" 2>&1 &
game_pid=$!

# Waits up to $2 seconds for a trace line containing every fragment given after it.
wait_for() {
    local what=$1 limit=$2
    shift 2
    local end=$((SECONDS + limit))
    while [ "$SECONDS" -le "$end" ]; do
        if [ -f "$trace" ]; then
            local lines
            lines=$(cat "$trace")
            for fragment in "$@"; do lines=$(grep -F -- "$fragment" <<<"$lines"); done
            [ -n "$lines" ] && return 0
        fi
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $what (see below)$(echo; tail -n 20 "$work/game.log")"
        sleep 0.1
    done
    fail "no $what within $limit s"
}

wait_for "home screen" 30 '"ev":"PlayState"' '"value":"HOME"'

window=""
for _ in $(seq 1 50); do
    window=$(xdotool search --onlyvisible --name "Zibbo Stack" 2>/dev/null | head -n 1)
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the game's window was not found"
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH HEIGHT X Y
[ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "the window has no size"

# The render resolution the game chose; the window shows it scaled to fit, letterboxed.
res=$(grep -F '"ev":"resolution"' "$trace" | tail -n 1)
rw=$(sed -E 's/.*"w":([0-9]+).*/\1/' <<<"$res")
rh=$(sed -E 's/.*"h":([0-9]+).*/\1/' <<<"$res")
[ -n "$rw" ] && [ -n "$rh" ] || fail "no resolution in the trace"

# Window pixel of a render pixel.
to_window() {
    awk -v W="$WIDTH" -v H="$HEIGHT" -v rw="$rw" -v rh="$rh" -v px="$1" -v py="$2" 'BEGIN {
        s = W / rw; if (H / rh < s) s = H / rh
        printf "%d %d\n", (W - rw * s) / 2 + px * s, (H - rh * s) / 2 + py * s }'
}
# START's face sits 290 canvas units below the screen's centre; canvas units are render pixels
# times min(rw / 640, rh / 1136).
read -r start_x start_y < <(awk -v rw="$rw" -v rh="$rh" 'BEGIN {
    k = rw / 640; if (rh / 1136 < k) k = rh / 1136
    printf "%d %d\n", rw / 2, rh / 2 + 290 * k }')
read -r sx sy < <(to_window "$start_x" "$start_y")
read -r fx fy < <(to_window "$((rw / 2))" "$((rh * 55 / 100))")
# CONTINUE sits 4 canvas units above the centre of the pause window.
read -r cx cy < <(to_window "$((rw / 2))" "$((rh / 2 - 4))")

# Let the play scene's fade-in (the second one, after the logo's) finish, then click START.
end=$((SECONDS + 10))
until [ "$(grep -cF '"phase":"in_end"' "$trace")" -ge 2 ]; do
    [ "$SECONDS" -le "$end" ] || fail "the play scene did not fade in"
    sleep 0.1
done
sleep 0.2
xdotool mousemove --window "$window" "$sx" "$sy" click 1
wait_for "START press" 5 '"ev":"button"' '"name":"START"'
wait_for "round start" 5 '"ev":"PlayState"' '"value":"PLAY"'

# Drop pieces until one misses the stack. A click releases only while the fox is far enough in;
# the others do nothing.
end=$((SECONDS + 45))
while ! grep -qF '"value":"GAMEOVER"' "$trace"; do
    [ "$SECONDS" -le "$end" ] || fail "no game over after 45 s of clicking"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the round"
    # Losing the focus pauses the round: carry on as a player would, with CONTINUE.
    if [ "$(grep -cF '"value":"PAUSE"' "$trace")" -gt "$(grep -cF '"name":"CONTINUE"' "$trace")" ]; then
        sleep 0.5
        xdotool mousemove --window "$window" "$cx" "$cy" click 1
        sleep 0.7
        continue
    fi
    xdotool mousemove --window "$window" "$fx" "$fy" click 1
    sleep 0.7
done
grep -qF '"ev":"piece_released"' "$trace" || fail "no piece was released by the clicks"

wait_for "result screen" 15 '"ev":"panel"' '"name":"result"' '"shown":true'
sleep 1 # the window springs into place

import -window root "$work/root.png" 2>"$work/import.log" || fail "no screenshot: $(cat "$work/import.log")"
convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png" ||
    fail "cannot crop the screenshot"
deviation=$(convert "$work/window.png" -format '%[fx:standard_deviation]' info:)
colours=$(convert "$work/window.png" -format '%k' info:)
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' ||
    fail "the window looks blank (standard deviation $deviation, $colours colours)"
[ "$colours" -gt 64 ] || fail "the window shows only $colours colours"

# ZIBBO_E2E_SHOT=FILE keeps the picture for a look.
[ -n "${ZIBBO_E2E_SHOT:-}" ] && cp "$work/window.png" "$ZIBBO_E2E_SHOT"
echo "window_e2e: ok (window ${WIDTH}x${HEIGHT}, START at $sx,$sy, deviation $deviation, $colours colours)"
exit 0
