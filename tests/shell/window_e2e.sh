#!/usr/bin/env bash
# One round in a real window, driven by a real pointer: the game runs on a private X server
# (Xvfb); the home banner is looked at and closed; the back key on the home screen asks the quit question, whose "no" is clicked and the
# game goes on; START is clicked where the window shows it, clicks drop pieces until the round is
# over, and the result screen must be on screen (a picture with content, not a blank window);
# then SHARE and OURGAMES open their screens, each showing a picture, and close again. Every wait is on
# an event of the trace, with a time limit; every position comes from the trace's "button_rect".
#   $1 = the zibbo executable, $2 = the asset folder.
set -u

game=${1:?usage: window_e2e.sh ZIBBO ASSETS}
assets=${2:?usage: window_e2e.sh ZIBBO ASSETS}

. "$(dirname "$0")/lib/window.sh"
begin_window_test window_e2e import convert

trace=$work/t.jsonl
"$game" --data-dir "$work/game" --trace "$trace" --seed 3 --seconds 170 --assets "$assets" \
    >"$work/game.log" 2>&1 &
game_pid=$!

wait_for "home screen" 30 '"ev":"PlayState"' '"value":"HOME"'

find_window

# The screen as a picture: fails when it is one flat colour.
shot() {
    import -window root "$work/$1.png" 2>"$work/import.log" || fail "no screenshot: $(cat "$work/import.log")"
    convert "$work/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1-window.png" ||
        fail "cannot crop the screenshot"
    deviation=$(convert "$work/$1-window.png" -format '%[fx:standard_deviation]' info:)
    colours=$(convert "$work/$1-window.png" -format '%k' info:)
}

# The play scene's fade-in (the second one, after the logo's) ends before a player can act.
wait_for "the play scene's fade-in" 10 '"phase":"in_end"'
from=$line
wait_for "the play scene's fade-in" 10 '"phase":"in_end"'
from=$line

# The first home screen shows the banner of one of our games: look at it, then close it.
wait_for "the home banner" 10 '"ev":"panel"' '"name":"banner"' '"shown":true'
from=$line
shot banner
[ "$colours" -gt 64 ] || fail "the banner shows only $colours colours"
click CLOSE
wait_for "the banner closing" 5 '"ev":"panel"' '"name":"banner"' '"shown":false'
from=$line

# The back key asks the quit question in the game; a click on "no" closes it and nothing quits.
xdotool key --window "$window" Escape
wait_for "quit question" 5 '"ev":"dialog"' '"buttons":["Yes","no"]'
from=$line
click DialogNegative
wait_for "answer to the quit question" 5 '"ev":"dialog_answer"' '"button":"no"'
from=$line
grep -qF '"ev":"quit"' "$trace" && fail "the game quit on \"no\""

from=0 # START came to rest as the home screen appeared
click START
wait_for "START press" 5 '"ev":"button"' '"name":"START"'
wait_for "round start" 5 '"ev":"PlayState"' '"value":"PLAY"'
start_at=$clicked_at

# Drop pieces until one misses the stack. A click releases only while the fox is far enough in;
# the others do nothing. After each release the next piece is waited for.
read -r fx fy < <(to_window "$((rw / 2))" "$((rh * 55 / 100))")
end=$((SECONDS + 45))
while [ "$(count '"value":"GAMEOVER"')" -eq 0 ]; do
    [ "$SECONDS" -le "$end" ] || fail "no game over after 45 s of clicking"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the round"
    # Losing the focus pauses the round: carry on as a player would, with CONTINUE.
    if [ "$(count '"value":"PAUSE"')" -gt "$(count '"name":"CONTINUE"')" ]; then
        from=$(grep -nF '"value":"PAUSE"' "$trace" | tail -n 1 | cut -d: -f1)
        click CONTINUE
        wait_for "CONTINUE press" 5 '"ev":"button"' '"name":"CONTINUE"'
        continue
    fi
    made=$(count '"ev":"piece_made"')
    xdotool mousemove --window "$window" "$fx" "$fy" click 1
    # The next piece (or the end of the round), or a short bounded wait before clicking again.
    for _ in $(seq 1 12); do
        [ "$(count '"ev":"piece_made"')" -gt "$made" ] && break
        [ "$(count '"value":"GAMEOVER"')" -gt 0 ] && break
        sleep 0.1
    done
done
grep -qF '"ev":"piece_released"' "$trace" || fail "no piece was released by the clicks"

wait_for "result screen" 15 '"ev":"panel"' '"name":"result"' '"shown":true'
from=$line
result_from=$line
wait_for "the result window at rest" 10 '"ev":"button_rect"' '"name":"RESTART"'

shot result
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' ||
    fail "the window looks blank (standard deviation $deviation, $colours colours)"
[ "$colours" -gt 64 ] || fail "the window shows only $colours colours"
# ZIBBO_E2E_SHOT=FILE keeps the picture for a look.
[ -n "${ZIBBO_E2E_SHOT:-}" ] && cp "$work/result-window.png" "$ZIBBO_E2E_SHOT"
result_deviation=$deviation result_colours=$colours

# SHARE opens the share screen with the round's screenshot; its CLOSE brings the result back,
# and OURGAMES opens the list of our games. Each screen must show a picture with content.
for name in SHARE OURGAMES; do
    panel=share
    [ "$name" = OURGAMES ] && panel=ourgames
    from=$result_from # the result window's buttons came to rest once, as it appeared
    click "$name"
    wait_for "$name press" 5 '"ev":"button"' "\"name\":\"$name\""
    from=$line
    wait_for "the $panel screen" 5 '"ev":"panel"' "\"name\":\"$panel\"" '"shown":true'
    from=$line
    wait_for "the $panel screen at rest" 10 '"ev":"button_rect"' '"name":"CLOSE"'
    shot "$panel"
    [ "$colours" -gt 64 ] || fail "the $panel screen shows only $colours colours"
    [ -n "${ZIBBO_E2E_SHOT:-}" ] && cp "$work/$panel-window.png" "${ZIBBO_E2E_SHOT%.png}-$panel.png"
    click CLOSE
    wait_for "the $panel screen closing" 5 '"ev":"panel"' "\"name\":\"$panel\"" '"shown":false'
    from=$line
done
pressed="SHARE OURGAMES"

echo "window_e2e: ok (window ${WIDTH}x${HEIGHT}, START at $start_at, deviation $result_deviation, $result_colours colours, pressed:${pressed:- none})"
exit 0
