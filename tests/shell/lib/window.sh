# Shared by the window tests: a private X server, a home folder of the run's own, waits on the
# game's trace, and clicks on buttons where the trace says they rest. A test sources it, sets
# $game, calls begin_window_test, starts the game with its trace in $trace and sets $game_pid;
# find_window needs the game's window up (after HOME in the trace).

fail() {
    echo "$test_name: FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -f "$work/t.jsonl" ]; then
        echo "--- last trace lines:" >&2
        tail -n 15 "$work/t.jsonl" >&2
    fi
    exit 1
}

# begin_window_test NAME TOOL...: checks the tools and the executable, makes the temporary folder
# $work (removed at exit, with the game and the X server stopped) and starts the X server.
begin_window_test() {
    test_name=$1
    shift
    for tool in Xvfb xdpyinfo xdotool "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
    done
    [ -x "$game" ] || fail "no executable at $game"
    work=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-$test_name.XXXXXX") || fail "no temporary folder"
    xvfb_pid=""
    game_pid=""
    trap cleanup EXIT
    start_x_server
}
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# Starts Xvfb on a free display (no socket and no lock file of another server) and exports
# DISPLAY; sets $xvfb_pid.
start_x_server() {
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
}

# Waits up to $2 seconds for a trace line containing every fragment given after it, among the
# lines after line $from (0: the whole trace); sets $line to the line number of the first match.
from=0
line=0
wait_for() {
    local what=$1 limit=$2
    shift 2
    local end=$((SECONDS + limit))
    while [ "$SECONDS" -le "$end" ]; do
        if [ -f "$trace" ]; then
            local lines
            lines=$(grep -n '' "$trace" | tail -n +$((from + 1)))
            for fragment in "$@"; do lines=$(grep -F -- "$fragment" <<<"$lines"); done
            if [ -n "$lines" ]; then
                line=$(head -n 1 <<<"$lines" | cut -d: -f1)
                return 0
            fi
        fi
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $what (see below)$(echo; tail -n 20 "$work/game.log")"
        sleep 0.1
    done
    [ -n "${soft:-}" ] && return 1
    fail "no $what within $limit s"
}
count() { grep -cF -- "$1" "$trace"; }
# A JSON number field of a trace line.
field() { sed -E "s/.*\"$2\":(-?[0-9.]+).*/\1/" <<<"$1"; }

# Finds the game's window (sets $window, WIDTH, HEIGHT, X, Y) and the render resolution the
# game chose ($rw, $rh); the window shows it scaled to fit, letterboxed.
find_window() {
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

    res=$(grep -F '"ev":"resolution"' "$trace" | tail -n 1)
    rw=$(field "$res" w)
    rh=$(field "$res" h)
    [ -n "$rw" ] && [ -n "$rh" ] || fail "no resolution in the trace"
}


# Window pixel of a render pixel.
to_window() {
    awk -v W="$WIDTH" -v H="$HEIGHT" -v rw="$rw" -v rh="$rh" -v px="$1" -v py="$2" 'BEGIN {
        s = W / rw; if (H / rh < s) s = H / rh
        printf "%d %d\n", (W - rw * s) / 2 + px * s, (H - rh * s) / 2 + py * s }'
}
# Clicks the button NAME where the trace last said it came to rest, after line $from.
click() {
    wait_for "$1 at rest" 10 '"ev":"button_rect"' "\"name\":\"$1\""
    local rect x y
    rect=$(grep -F '"ev":"button_rect"' "$trace" | grep -F "\"name\":\"$1\"" | tail -n 1)
    read -r x y < <(to_window "$(field "$rect" x)" "$(field "$rect" y)")
    xdotool mousemove --window "$window" "$x" "$y" click 1
    clicked_at="$x,$y"
}
