#!/usr/bin/env bash
# Recorded rounds without a display: a bot round with a script, recorded (--record) on a data
# folder that already holds saved data, replays (--replay) to the same trace in every event and
# field except "t" and first_frame's "ms" (wall-clock start-up); the replay leaves the saved data
# alone; a killed recording still replays; and unusable record files end with a message and exit
# code 2, never a crash.
#   $1 = the zibbo executable, $2 = the asset folder.
set -u
bin=${1:?usage: record_replay.sh ZIBBO ASSETS}
assets=${2:?usage: record_replay.sh ZIBBO ASSETS}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-record.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "record_replay: FAIL: $*" >&2; exit 1; }
mkdir -p "$tmp/config" "$tmp/xdg" "$tmp/runtime" && chmod 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/xdg XDG_RUNTIME_DIR=$tmp/runtime

# The trace as a replay must repeat it: without "t", first_frame's "ms" blanked, without the
# screenshot events (a worker thread writes the picture; its event comes when the disk is done),
# and with the data folder (the recorded one, or the replay's own) written as DATA/.
comparable() {
    sed -E 's/,"t":[-0-9.e+]+//; /"ev":"first_frame"/ s/"ms":[-0-9.e+]+/"ms":_/; /"ev":"screenshot"/d' "$1" |
        sed -E "s#file://$tmp/(data|empty)/#DATA/#g; s#file://[^\"]*/zibbo-replay-[A-Za-z0-9]{6}/#DATA/#g"
}
same_trace() { # recorded trace, replayed trace, what
    [ -s "$1" ] && [ -s "$2" ] || fail "$3: a trace is missing or empty"
    if ! diff <(comparable "$1") <(comparable "$2") >"$tmp/diff.txt"; then
        head -n 20 "$tmp/diff.txt" >&2
        fail "$3: the replay's trace differs from the recorded one"
    fi
}

# A first run leaves saved data behind (best score, cached pictures, the leaderboard)...
"$bin" --headless --autoplay --seed 22 --seconds 40 --data-dir "$tmp/data" --assets "$assets" >/dev/null 2>&1 ||
    fail "the first run failed"
# ...and the recorded run starts from it, with a script that asks the quit question and says no.
cat >"$tmp/script.json" <<'EOF'
[{"on": {"ev": "PlayState", "value": "HOME"}, "delay": 0.5, "key": "back"},
 {"on": {"ev": "dialog"}, "delay": 0.3, "dialog": "negative"}]
EOF
"$bin" --headless --autoplay=0.7 --seed 22 --seconds 60 --dt 0.02 --data-dir "$tmp/data" --assets "$assets" \
    --input "$tmp/script.json" --trace "$tmp/recorded.jsonl" --record "$tmp/round.jsonl" >"$tmp/rec.log" 2>&1 ||
    fail "the recorded run failed: $(tail -n 5 "$tmp/rec.log")"
grep -q '"ev":"dialog_answer"' "$tmp/recorded.jsonl" || fail "the script's quit question was not answered"
grep -q '"ev":"landing"' "$tmp/recorded.jsonl" || fail "the bot landed no piece"
grep -q "\"url\":\"file://$tmp/data/" "$tmp/recorded.jsonl" || fail "the recorded run used no cached picture"
head -n 1 "$tmp/round.jsonl" | grep -q '^{"zibbo_record":1,' || fail "the record file has no header"
head -n 1 "$tmp/round.jsonl" | grep -q '"prefs.json":' || fail "the header does not carry the saved preferences"
before=$(cd "$tmp/data" && cat prefs.json | md5sum)

"$bin" --replay "$tmp/round.jsonl" --trace "$tmp/replayed.jsonl" --assets "$assets" >"$tmp/rep.log" 2>&1 ||
    fail "the replay failed: $(tail -n 5 "$tmp/rep.log")"
same_trace "$tmp/recorded.jsonl" "$tmp/replayed.jsonl" "headless round"
[ "$(cd "$tmp/data" && cat prefs.json | md5sum)" = "$before" ] || fail "the replay changed the recorded run's saved data"
ls "${TMPDIR:-/tmp}" | grep -q "^zibbo-replay-" && echo "record_replay: note: zibbo-replay-* folders exist in the temporary folder (other runs?)" >&2

# Into an empty --data-dir the replay plays the same; a folder with saved data in it is refused.
"$bin" --replay "$tmp/round.jsonl" --data-dir "$tmp/empty" --trace "$tmp/replayed2.jsonl" --assets "$assets" \
    >/dev/null 2>&1 || fail "the replay into a new folder failed"
same_trace "$tmp/recorded.jsonl" "$tmp/replayed2.jsonl" "replay into --data-dir"

# A recording killed mid-run leaves complete lines and perhaps a cut-off one: the prefix replays.
"$bin" --headless --autoplay --seed 23 --seconds 100000 --data-dir "$tmp/killed" --assets "$assets" \
    --record "$tmp/killed.jsonl" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    [ -f "$tmp/killed.jsonl" ] && [ "$(wc -l <"$tmp/killed.jsonl")" -gt 2000 ] && break
    sleep 0.05
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ "$(wc -l <"$tmp/killed.jsonl")" -gt 1 ] || fail "the killed recording holds no frame"
printf '{"dt":0.01' >>"$tmp/killed.jsonl" # a line cut off by the kill, whatever the timing was
"$bin" --replay "$tmp/killed.jsonl" --trace "$tmp/killed-trace.jsonl" --assets "$assets" >"$tmp/killed.log" 2>&1 ||
    fail "the killed run's recording does not replay: $(tail -n 3 "$tmp/killed.log")"
grep -q 'cut-off' "$tmp/killed.log" || fail "the replay does not say the recording was cut off"

# Unusable record files.
expect_refusal() { # description, expected words, args...
    local what=$1 words=$2
    shift 2
    local out code
    out=$("$bin" --assets "$assets" "$@" 2>&1)
    code=$?
    [ "$code" -eq 2 ] || fail "$what: exit code $code, expected 2 ($out)"
    grep -q -- "$words" <<<"$out" || fail "$what: the message does not mention '$words': $out"
}
header=$(head -n 1 "$tmp/round.jsonl")
printf '%s\n' "${header/\"zibbo_record\":1/\"zibbo_record\":7}" '{"dt":0.016}' >"$tmp/v7.jsonl"
printf '%s\n' "$header" '{"dt":0.016}' '{"in":"mouse_down","button":1}' >"$tmp/short.jsonl"
printf '%s\n' "$header" '{"dt":0.016,"speed":2}' >"$tmp/field.jsonl"
printf 'garbage\n' >"$tmp/garbage.jsonl"
: >"$tmp/empty.jsonl"
mkfifo "$tmp/fifo.jsonl"
echo '{"share_url": "https://other.example.com"}' >"$tmp/other-settings.json"
mkdir -p "$tmp/used" && echo '{}' >"$tmp/used/prefs.json"
expect_refusal "missing record file" "no such file" --replay "$tmp/none.jsonl"
expect_refusal "a folder as record file" "not a regular file" --replay "$tmp"
expect_refusal "a FIFO as record file" "not a regular file" --replay "$tmp/fifo.jsonl"
expect_refusal "an empty record file" "no complete header" --replay "$tmp/empty.jsonl"
expect_refusal "not JSON" "line 1" --replay "$tmp/garbage.jsonl"
expect_refusal "another format version" "version 7" --replay "$tmp/v7.jsonl"
expect_refusal "an event without its fields" "needs" --replay "$tmp/short.jsonl"
expect_refusal "an unknown field" "speed" --replay "$tmp/field.jsonl"
expect_refusal "other settings than the recorded run's" "settings differ" --replay "$tmp/round.jsonl" \
    --settings "$tmp/other-settings.json"
expect_refusal "a data folder with saved data" "empty or new --data-dir" --replay "$tmp/round.jsonl" --data-dir "$tmp/used"
expect_refusal "a replay with a seed of its own" "--seed" --replay "$tmp/round.jsonl" --seed 5
expect_refusal "a record file in a missing folder" "record file" --headless --frames 1 --data-dir "$tmp/d" \
    --record "$tmp/no/such/dir/r.jsonl"
[ "$(cat "$tmp/used/prefs.json")" = "{}" ] || fail "a refused replay touched the data folder"
echo "record_replay: ok"
