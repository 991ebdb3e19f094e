#!/usr/bin/env bash
# A round played in a real window (a private X server, Xvfb) by a real pointer, in Korean, with
# the home banner closed, the pause screen opened and left by its buttons, and the game stopped
# (SIGSTOP) for a while in the middle, so one frame takes the frame loop's longest time: its
# --round-record record, played back headless by --verify-round, reaches the score the window's
# result screen showed. Waits are on trace events, with time limits; positions come from the
# trace's "button_rect".
#   $1 = the zibbo executable, $2 = the asset folder.
set -u

game=${1:?usage: window_round_record.sh ZIBBO ASSETS}
assets=${2:?usage: window_round_record.sh ZIBBO ASSETS}

. "$(dirname "$0")/lib/window.sh"
begin_window_test window_round_record

trace=$work/t.jsonl
# In the sanitizer build the window's GL driver leaves a few hundred bytes behind at exit (see
# window_record.sh): leaks are checked in the verification, not here.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$game" --data-dir "$work/game" --trace "$trace" --round-record "$work/rounds.jsonl" --seed 8 --lang ko \
    --seconds 150 --assets "$assets" >"$work/game.log" 2>&1 &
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

from=0 # START came to rest as the home screen appeared
click START
wait_for "round start" 5 '"ev":"PlayState"' '"value":"PLAY"'
from=$line
play_from=$line

read -r fx fy < <(to_window "$((rw / 2))" "$((rh * 55 / 100))")
clicks=0
end=$((SECONDS + 60))
while [ "$(count '"value":"GAMEOVER"')" -eq 0 ]; do
    [ "$SECONDS" -le "$end" ] || fail "no game over after 60 s of clicking"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the round"
    clicks=$((clicks + 1))
    if [ "$clicks" -eq 3 ]; then
        # The pause screen, by its own buttons.
        from=$play_from
        click PAUSE
        wait_for "the pause screen" 5 '"ev":"PlayState"' '"value":"PAUSE"'
        from=$line
        sleep 0.5
        click CONTINUE
        wait_for "play again" 5 '"ev":"PlayState"' '"value":"PLAY"'
        from=$line
        continue
    fi
    if [ "$clicks" -eq 2 ]; then
        # A stopped game: its next frame is the longest the frame loop hands over.
        kill -STOP "$game_pid"
        sleep 0.4
        kill -CONT "$game_pid"
    fi
    made=$(count '"ev":"piece_made"')
    xdotool mousemove --window "$window" "$fx" "$fy" click 1
    for _ in $(seq 1 12); do
        [ "$(count '"ev":"piece_made"')" -gt "$made" ] && break
        [ "$(count '"value":"GAMEOVER"')" -gt 0 ] && break
        sleep 0.1
    done
done
wait_for "the round's record" 10 '"ev":"round_record"'
wait_for "the result" 15 '"ev":"result"'
shown=$(grep -F '"ev":"result"' "$trace" | head -n 1 | sed -E 's/.*"score":"([0-9]+)".*/\1/')

kill -TERM "$game_pid"
for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the window run ended with $code: $(tail -n 5 "$work/game.log")"

[ "$(count '"value":"PAUSE"')" -ge 1 ] || fail "the round was never paused"
head -n 1 "$work/rounds.jsonl" >"$work/round.json"
[ -s "$work/round.json" ] || fail "no round record was written"
grep -qE "(\\[|,)0\\.1(,|\\])" "$work/round.json" || fail "no frame of the record took the longest frame time"
version=$("$game" --simulation-version)
answer=$("$game" --verify-round "$work/round.json" --assets "$assets" 2>"$work/verify.err") ||
    fail "--verify-round exited with $?: $(cat "$work/verify.err")"
[ "$answer" = "{\"version\": \"$version\", \"score\": $shown}" ] ||
    fail "the window's round showed $shown; its record played back to '$answer'"
echo "window_round_record: ok (score $shown)"
