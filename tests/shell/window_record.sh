#!/usr/bin/env bash
# A round played in a real window (a private X server, Xvfb) with a real pointer and keyboard is
# recorded with --record; --replay then plays the record file headless, and its trace must equal
# the window's in every event and field except "t" and first_frame's "ms" (wall-clock start-up),
# with the screenshot events left out (the window draws and writes the round's picture on a worker
# thread; the replay draws nothing). The round: the home banner is closed, Escape asks the quit
# question and "no" is clicked, START is clicked, a few pieces are dropped by clicks, then the game
# is ended by SIGTERM between frames, as the record file notes. Waits are on trace events, with
# time limits; positions come from the trace's "button_rect".
#   $1 = the zibbo executable, $2 = the asset folder.
set -u

game=${1:?usage: window_record.sh ZIBBO ASSETS}
assets=${2:?usage: window_record.sh ZIBBO ASSETS}

. "$(dirname "$0")/lib/window.sh"
begin_window_test window_record

trace=$work/t.jsonl
# In the sanitizer build, the window's GL driver (a module unloaded before the leak check, so no
# suppression can name it) leaves a few hundred bytes behind at exit: leaks are checked in the
# replay, not here. Every other sanitizer report still fails the window run.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$game" --data-dir "$work/game" --trace "$trace" --record "$work/round.jsonl" --seed 5 --seconds 150 \
    --assets "$assets" >"$work/game.log" 2>&1 &
game_pid=$!

wait_for "home screen" 30 '"ev":"PlayState"' '"value":"HOME"'

find_window

wait_for "the play scene's fade-in" 10 '"phase":"in_end"'
from=$line
wait_for "the play scene's fade-in" 10 '"phase":"in_end"'
from=$line

wait_for "the home banner" 10 '"ev":"panel"' '"name":"banner"' '"shown":true'
from=$line
click CLOSE
wait_for "the banner closing" 5 '"ev":"panel"' '"name":"banner"' '"shown":false'
from=$line

xdotool key --window "$window" Escape
wait_for "quit question" 5 '"ev":"dialog"' '"buttons":["Yes","no"]'
from=$line
click DialogNegative
wait_for "answer to the quit question" 5 '"ev":"dialog_answer"' '"button":"no"'
from=$line

from=0 # START came to rest as the home screen appeared
click START
wait_for "START press" 5 '"ev":"button"' '"name":"START"'
wait_for "round start" 5 '"ev":"PlayState"' '"value":"PLAY"'
from=$line

# A few clicks over the stack; each waits for the next piece (or the end of the round).
read -r fx fy < <(to_window "$((rw / 2))" "$((rh * 55 / 100))")
for _ in $(seq 1 6); do
    [ "$(count '"value":"GAMEOVER"')" -gt 0 ] && break
    made=$(count '"ev":"piece_made"')
    xdotool mousemove --window "$window" "$fx" "$fy" click 1
    for _ in $(seq 1 12); do
        [ "$(count '"ev":"piece_made"')" -gt "$made" ] && break
        [ "$(count '"value":"GAMEOVER"')" -gt 0 ] && break
        sleep 0.1
    done
done
grep -qF '"ev":"piece_released"' "$trace" || fail "no piece was released by the clicks"

# SIGTERM ends the game as closing its window does, between two frames.
kill -TERM "$game_pid"
for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on SIGTERM"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the window run ended with $code: $(tail -n 5 "$work/game.log")"

record=$work/round.jsonl
head -n 1 "$record" | grep -q '^{"zibbo_record":1,' || fail "the record file has no header"
grep -q '"in":"mouse_down"' "$record" || fail "no click was recorded"
grep -q '"in":"key_down"' "$record" || fail "the Escape key was not recorded"
tail -n 1 "$record" | grep -qF '{"stop":"signal"}' || fail "the record file does not end with the signal's stop"

unset DISPLAY
"$game" --replay "$record" --trace "$work/replayed.jsonl" --assets "$assets" >"$work/replay.log" 2>&1 ||
    fail "the replay failed: $(tail -n 5 "$work/replay.log")"
comparable() {
    sed -E 's/,"t":[-0-9.e+]+//; /"ev":"first_frame"/ s/"ms":[-0-9.e+]+/"ms":_/; /"ev":"screenshot"/d' "$1"
}
if ! diff <(comparable "$trace") <(comparable "$work/replayed.jsonl") >"$work/diff.txt"; then
    head -n 20 "$work/diff.txt" >&2
    fail "the replay's trace differs from the window's"
fi
frames=$(grep -c '^{"dt":' "$record")
echo "window_record: ok ($frames frames, $(grep -c '"in":' "$record") window events, $(wc -l <"$trace") trace lines replayed alike)"
exit 0
