#!/usr/bin/env bash
# Outside input that is unusable ends the program with a message and exit code 2, never a crash;
# a corrupt saved preference file does not stop the game.
set -u
bin=$1
assets=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "bad_input: $*"; exit 1; }

expect_refusal() { # description, expected words, args...
  local what=$1 words=$2; shift 2
  local out code
  out=$(timeout 60 "$bin" --headless --frames 1 --data-dir "$tmp/d" --assets "$assets" "$@" 2>&1); code=$?
  [ "$code" -eq 2 ] || fail "$what: exit code $code, expected 2 ($out)"
  grep -q -- "$words" <<<"$out" || fail "$what: the message does not mention '$words': $out"
}

expect_refusal "unknown option" "--bogus" --bogus
expect_refusal "malformed screen" "--screen" --screen 12
echo '[{"at": 1, "tapp": [1, 2]}]' > "$tmp/bad.json"
expect_refusal "unknown script field" "tapp" --input "$tmp/bad.json"
echo 'not json' > "$tmp/notjson.json"
expect_refusal "script that is not JSON" "not valid JSON" --input "$tmp/notjson.json"
expect_refusal "missing script" "cannot read" --input "$tmp/missing.json"
echo '{"encrypt_key": 5}' > "$tmp/settings.json"
expect_refusal "settings of the wrong type" "encrypt_key" --settings "$tmp/settings.json"
expect_refusal "trace in a missing folder" "trace" --trace "$tmp/no/such/dir/t.jsonl"
mkfifo "$tmp/unread.fifo"
expect_refusal "trace into a FIFO nobody reads" "nobody reads" --trace "$tmp/unread.fifo"
expect_refusal "trace into a device whose writes fail" "not a file, a pipe or a terminal" --trace /dev/full
echo '{"share_url": "https://zibbostack.example.com:99999"}' > "$tmp/port.json"
expect_refusal "share address with a port out of range" "share_url" --settings "$tmp/port.json"
echo '{"content_server": "http://content.example.com"}' > "$tmp/plain.json"
expect_refusal "content host without TLS" "content_server" --settings "$tmp/plain.json"
echo '{"analytics_file": "../outside.jsonl"}' > "$tmp/outside.json"
expect_refusal "analytics file outside the data folder" "analytics_file" --settings "$tmp/outside.json"
expect_refusal "a frame time that never ends a run" "from 0.001 to 0.1" --dt 1e-45
expect_refusal "a frame time too long" "--dt" --dt 0.5
expect_refusal "an accuracy that is not a number" "--autoplay" --autoplay=nan

# A damaged preference file: the game starts, uses the defaults and keeps the old file aside.
mkdir -p "$tmp/p"
printf '{"broken' > "$tmp/p/prefs.json"
"$bin" --headless --frames 400 --data-dir "$tmp/p" --assets "$assets" --trace "$tmp/p.jsonl" >/dev/null 2>&1 \
  || fail "the game did not start over a damaged preference file"
grep -q '"value":"HOME"' "$tmp/p.jsonl" || fail "the round did not reach the home screen"
ls "$tmp/p" | grep -q 'prefs.json.bad' || fail "the damaged file was not kept aside"

# The log stays one line a message whatever a name holds (an asset folder with a newline in it).
log=$("$bin" --headless --frames 2 --data-dir "$tmp/p" --assets "$tmp/no
assets" 2>&1 >/dev/null)
grep -q 'no\\x0aassets' <<<"$log" || fail "the odd folder name was not logged escaped: $log"
grep -v '^\[zibbo\] ' <<<"$log" | grep -q . && fail "a raw newline reached the log: $log"
echo "bad_input: ok"
