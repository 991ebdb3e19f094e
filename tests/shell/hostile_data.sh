#!/usr/bin/env bash
# Saved data and outside input that once hurt the player: a data folder shared by two games,
# files that are not files, a link planted at a temporary name, a leaderboard nested 200,000 deep,
# and signals. Each case has a bounded run time (timeout), so a hang fails instead of waiting.
#   $1 = the zibbo executable, $2 = the asset folder.
set -u
bin=$1
assets=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share"
mkdir -p "$XDG_RUNTIME_DIR"
fail() { echo "hostile_data: $*"; exit 1; }

run() { # data dir, extra args...: a short headless run, bounded
    local d=$1; shift
    timeout 60 "$bin" --headless --data-dir "$d" --assets "$assets" "$@"
}

# Waits until the trace file $1 shows a first frame.
wait_started() {
    for _ in $(seq 1 200); do
        grep -q '"first_frame"' "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# --- signals end every headless mode cleanly, as closing the window does.
for mode in "" "--render"; do
    for sig in TERM INT HUP; do
        d="$tmp/sig$sig$mode"
        "$bin" --headless $mode --dt 0.001 --seconds 100000 --data-dir "$d" --assets "$assets" \
            --trace "$tmp/sig.jsonl" >/dev/null 2>&1 &
        pid=$!
        pids+=("$pid")
        wait_started "$tmp/sig.jsonl" || fail "the game did not start ($mode)"
        kill -"$sig" "$pid"
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && fail "SIG$sig did not end the game ($mode)"
        wait "$pid"; code=$?
        [ "$code" -eq 0 ] || fail "SIG$sig ended the game with code $code ($mode)"
        grep -q '"ev":"quit"' "$tmp/sig.jsonl" || fail "SIG$sig did not quit the game cleanly ($mode)"
        [ -f "$d/prefs.json" ] || fail "no preferences after SIG$sig ($mode)"
        rm -f "$tmp/sig.jsonl"
    done
done

# --- files that are not regular files: the game starts with the fallback, never hangs.
d="$tmp/notfiles"
mkdir -p "$d"
mkfifo "$d/prefs.json"
ln -s /dev/urandom "$d/leaderboard.json"
run "$d" --frames 600 --trace "$tmp/nf.jsonl" >/dev/null 2>&1 || fail "a FIFO or device in the data folder stopped the game"
grep -q '"value":"HOME"' "$tmp/nf.jsonl" || fail "the game did not reach the home screen past a FIFO"
[ -p "$d/prefs.json.bad" ] || [ -p "$d/prefs.json" ] || fail "the FIFO was destroyed"
out=$(run "$tmp/zero" --frames 1 --input /dev/zero 2>&1); code=$?
[ "$code" -eq 2 ] || fail "--input /dev/zero: exit code $code, expected 2 ($out)"

# --- a link planted at the old temporary name is never followed; what a killed run of an earlier
# version left (the picture cache's and the screenshot's temporary files) goes at the next start.
d="$tmp/planted"
mkdir -p "$d"
echo outside > "$tmp/outside"
for name in prefs.json.tmp leaderboard.json.tmp; do ln -s "$tmp/outside" "$d/$name"; done
for name in .cache-4242-0.tmp .cache-4242-17.tmp screenShot.png.part; do echo half > "$d/$name"; done
run "$d" --frames 10 >/dev/null 2>&1 || fail "a planted link stopped the game"
[ "$(cat "$tmp/outside")" = outside ] || fail "the save wrote through a planted link"
[ -f "$d/prefs.json" ] && [ ! -L "$d/prefs.json" ] || fail "the preferences were not saved in the data folder"
left=$(ls -A "$d" | grep -E '^\.cache-|\.part$')
[ -z "$left" ] || fail "stale temporary files were not removed: $left"

# --- a leaderboard nested 200,000 deep (a crash loop once): set aside, the game plays on.
d="$tmp/deep"
mkdir -p "$d"
python3 -c 'import sys; sys.stdout.write("{\"boards\": " + "[" * 200000 + "]" * 200000 + "}")' > "$d/leaderboard.json"
cat > "$tmp/round.json" <<'JSON'
[{"on": {"ev": "PlayState", "value": "HOME"}, "delay": 0.5, "button": "START"},
 {"on": {"ev": "PlayState", "value": "PLAY"}, "delay": 1.0, "tap": [320, 700], "repeat": 40, "every": 30}]
JSON
run "$d" --seconds 30 --input "$tmp/round.json" --trace "$tmp/deep.jsonl" >/dev/null 2>&1 \
    || fail "a deeply nested leaderboard stopped the game"
grep -q '"value":"READY"' "$tmp/deep.jsonl" || fail "no round was played over the deep leaderboard"
[ -f "$d/leaderboard.json.bad" ] || fail "the deep leaderboard was not kept aside"

# --- two games on one data folder: the second reads, plays and saves nothing, and says so.
d="$tmp/shared"
run "$d" --frames 5 >/dev/null 2>&1 || fail "the first game did not run"
before=$(cat "$d/prefs.json")
"$bin" --headless --dt 0.001 --seconds 100000 --data-dir "$d" --assets "$assets" --trace "$tmp/a.jsonl" \
    >/dev/null 2>&1 &
first=$!
pids+=("$first")
wait_started "$tmp/a.jsonl" || fail "the first game did not start"
out=$(run "$d" --seconds 30 --input "$tmp/round.json" --trace "$tmp/b.jsonl" 2>&1) || fail "the second game failed: $out"
grep -q "saves nothing" <<<"$out" || fail "the second game did not say that it saves nothing: $out"
grep -q '"ev":"data_read_only"' "$tmp/b.jsonl" || fail "no data_read_only event"
grep -q '"value":"GAMEOVER"' "$tmp/b.jsonl" || fail "the second game did not finish its round"
[ "$(cat "$d/prefs.json")" = "$before" ] || fail "the second game changed the preferences"
[ ! -e "$d/leaderboard.json" ] || fail "the second game wrote the leaderboard"
kill -TERM "$first"; wait "$first"
[ "$(ls "$d" | grep -c '\.tmp\.')" -eq 0 ] || fail "temporary files were left: $(ls "$d")"

# --- read-only means nothing is written into the folder: a drawn round to its screenshot, the
# banner's and the catalogue's pictures, analytics of the result screen's buttons.
d="$tmp/held"
run "$d" --frames 5 >/dev/null 2>&1 || fail "the first run on the held folder failed"
snapshot() { (cd "$d" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
# This shell holds the folder's lock, as another game would.
exec {held}<"$d"
flock -n "$held" || fail "cannot lock the held folder"
cat > "$tmp/held.json" <<'JSON'
[{"on": {"ev": "PlayState", "value": "HOME"}, "delay": 0.5, "button": "START"},
 {"on": {"ev": "PlayState", "value": "PLAY"}, "delay": 1.0, "tap": [320, 520], "repeat": 40, "every": 10},
 {"on": {"ev": "panel", "name": "result", "shown": true}, "delay": 1.0, "button": "SHARE"},
 {"on": {"ev": "panel", "name": "result", "shown": true}, "delay": 1.5, "button": "OURGAMES"}]
JSON
# Drawn frames are dear in the sanitizer build: a coarse frame time keeps them few.
out=$(run "$d" --render --dt 0.05 --seconds 20 --input "$tmp/held.json" --trace "$tmp/held.jsonl" 2>&1) \
    || fail "the game on a held folder failed: $out"
grep -q '"ev":"data_read_only"' "$tmp/held.jsonl" || fail "the held folder was not read-only"
grep -q '"name":"result","shown":true' "$tmp/held.jsonl" || fail "the round on the held folder did not end"
grep -q '"name":"ourgames","shown":true' "$tmp/held.jsonl" || fail "the catalogue did not open on the held folder"
grep -q '"ev":"screenshot"' "$tmp/held.jsonl" && fail "a read-only run traced a written screenshot"
[ "$(snapshot)" = "$before" ] || fail "a read-only run wrote into the data folder: $(diff <(echo "$before") <(snapshot))"
exec {held}<&-
echo "hostile_data: ok"
