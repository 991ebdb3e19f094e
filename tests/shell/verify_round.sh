#!/usr/bin/env bash
# Round records and their verification by the real executable: bot rounds played headless on
# several seeds, bots, screens, frame times and languages (drawn or not, with pauses, the banner and
# house ads) write their records with --round-record, and --verify-round plays every record back to
# the score the round's result screen showed, writing nothing; records that are not what their
# round was (a raised score, a cut-off round, another build's) get another answer, bad files exit
# code 2 with a message, assets of another build exit code 1; a link or a FIFO is never written as
# --round-record; --simulation-version names the build.
#   $1 = the zibbo executable, $2 = the asset folder.
set -u
bin=${1:?usage: verify_round.sh ZIBBO ASSETS}
assets=${2:?usage: verify_round.sh ZIBBO ASSETS}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zibbo-verify.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "verify_round: FAIL: $*" >&2; exit 1; }
mkdir -p "$tmp/config" "$tmp/xdg" "$tmp/runtime" "$tmp/home" && chmod 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/xdg XDG_RUNTIME_DIR=$tmp/runtime HOME=$tmp/home
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

version=$("$bin" --simulation-version) || fail "--simulation-version exited with $?"
[[ $version =~ ^zibbo-[a-z0-9_]+-[a-z0-9_]+-[0-9a-f]{16}$ ]] || fail "--simulation-version printed '$version'"

# The pause screen, ten times a round: the bot presses CONTINUE.
cat >"$tmp/pauses.json" <<'EOF'
[{"on": {"ev": "PlayState", "value": "PLAY"}, "delay": 2.5, "app": "pause", "repeat": 10, "every": 90},
 {"on": {"ev": "PlayState", "value": "PLAY"}, "delay": 2.55, "app": "resume", "repeat": 10, "every": 90}]
EOF

# name | options of the bot run
runs=(
  "plain|--autoplay=0.9 --seed 31 --seconds 100"
  "drawn|--autoplay=0.8 --seed 32 --seconds 60 --screen 1080x1920 --dt 0.02 --lang ko --render"
  "square|--autoplay=0.85 --seed 33 --seconds 90 --screen 1536x2048 --dt 0.033 --lang ja"
  "careless|--autoplay=random --seed 34 --seconds 40 --screen 2048x1536 --dt 0.01 --lang zh-Hans"
  "paused|--autoplay=0.95 --seed 35 --seconds 60 --screen 720x1280 --dt 0.005 --lang de --input $tmp/pauses.json"
)
verified=0
for run in "${runs[@]}"; do
  name=${run%%|*}
  options=${run#*|}
  dir=$tmp/$name
  mkdir -p "$dir"
  # shellcheck disable=SC2086 # the options are words
  "$bin" --headless $options --data-dir "$dir/data" --assets "$assets" --trace "$dir/t.jsonl" \
      --round-record "$dir/rounds.jsonl" >"$dir/log" 2>&1 || fail "$name: the bot run exited with $?"
  mapfile -t shown < <(grep '"ev":"result"' "$dir/t.jsonl" | sed -E 's/.*"score":"([0-9]+)".*/\1/')
  [ "${#shown[@]}" -ge 1 ] || fail "$name: no round ended"
  [ "$(wc -l <"$dir/rounds.jsonl")" -eq "${#shown[@]}" ] || [ "$(wc -l <"$dir/rounds.jsonl")" -eq $(( ${#shown[@]} + 1 )) ] ||
      fail "$name: ${#shown[@]} results but $(wc -l <"$dir/rounds.jsonl") records"
  if [ "$name" = paused ]; then
    [ "$(grep -c '"value":"PAUSE"' "$dir/t.jsonl")" -ge 5 ] || fail "$name: the game was not paused"
  fi
  for i in "${!shown[@]}"; do
    sed -n "$((i + 1))p" "$dir/rounds.jsonl" >"$dir/round$i.json"
    claimed=$(sed -E 's/.*"score":([0-9]+)\}$/\1/' "$dir/round$i.json")
    [ "$claimed" = "${shown[$i]}" ] || fail "$name round $i: the record says $claimed, the result screen ${shown[$i]}"
    answer=$("$bin" --verify-round "$dir/round$i.json" --assets "$assets" 2>"$dir/verify.err") ||
        fail "$name round $i: --verify-round exited with $?: $(cat "$dir/verify.err")"
    [ "$answer" = "{\"version\": \"$version\", \"score\": ${shown[$i]}}" ] ||
        fail "$name round $i: --verify-round answered '$answer' for a round that showed ${shown[$i]}"
    verified=$((verified + 1))
  done
done
[ "$verified" -ge 6 ] || fail "only $verified rounds were verified"
[ -z "$(find "$tmp/xdg" "$tmp/home" "$tmp/config" -type f)" ] || fail "a verification wrote into a data folder"

# Records that are not what their round was.
good=$tmp/plain/round0.json
score=$(sed -E 's/.*"score":([0-9]+)\}$/\1/' "$good")
python3 - "$good" "$tmp" <<'EOF' || fail "cannot write the changed records"
import json, sys
record = json.load(open(sys.argv[1]))
out = sys.argv[2]
def write(name, r):
    with open(f"{out}/{name}.json", "w") as f:
        json.dump(r, f)
write("raised", dict(record, score=record["score"] + 1))
half = len(record["dt"]) // 2
write("cut", dict(record, dt=record["dt"][:half], taps=[t for t in record["taps"] if t < half]))
write("other_build", dict(record, version="zibbo-linux-x86_64-0000000000000000"))
write("extra_key", dict(record, token="secret"))
write("bad_dt", dict(record, dt=[0.2] + record["dt"][1:]))
write("bad_taps", dict(record, taps=list(reversed(record["taps"]))))
EOF
answer=$("$bin" --verify-round "$tmp/raised.json" --assets "$assets" 2>/dev/null) || fail "a raised score was refused as malformed"
[ "$answer" = "{\"version\": \"$version\", \"score\": $score}" ] || fail "a raised score played back to '$answer'"

printf 'not json' >"$tmp/not_json.json"
mkfifo "$tmp/fifo.json"
# file | what the message names
bad=(
  "cut.json|still in play"
  "other_build.json|simulation version zibbo-linux-x86_64-0000000000000000"
  "extra_key.json|unknown key 'token'"
  "bad_dt.json|'dt'[0] is 0.2"
  "bad_taps.json|not after the tap before it"
  "not_json.json|not valid JSON"
  "missing.json|cannot read the round record"
  "fifo.json|cannot read the round record"
)
for case in "${bad[@]}"; do
  file=${case%%|*}
  mentions=${case#*|}
  timeout 20 "$bin" --verify-round "$tmp/$file" --assets "$assets" >"$tmp/out" 2>"$tmp/err"
  code=$?
  [ "$code" -eq 2 ] || fail "$file: exit code $code, not 2"
  [ ! -s "$tmp/out" ] || fail "$file: printed '$(cat "$tmp/out")' on standard output"
  grep -qF -- "$mentions" "$tmp/err" || fail "$file: the message does not name '$mentions': $(cat "$tmp/err")"
done

# Assets other than the build's (a fox that turns otherwise) would play another round: refused.
cp -r "$assets" "$tmp/other_assets"
printf ' ' >>"$tmp/other_assets/data/anim/fox.json"
"$bin" --verify-round "$good" --assets "$tmp/other_assets" >"$tmp/out" 2>"$tmp/err"
code=$?
[ "$code" -eq 1 ] || fail "other assets: exit code $code, not 1"
grep -q "fox.json is not the one this build was made with" "$tmp/err" || fail "other assets: $(cat "$tmp/err")"

# A trace only when asked; the round's own event in it.
"$bin" --verify-round "$good" --assets "$assets" --trace "$tmp/verify.jsonl" >/dev/null 2>&1 || fail "verify with --trace"
grep -q "\"ev\":\"round_record\".*\"score\":$score" "$tmp/verify.jsonl" || fail "the verification's trace has no round_record"

# --round-record writes a regular file only.
ln -s "$tmp/elsewhere" "$tmp/link.jsonl"
for target in link.jsonl fifo.json no_such_folder/r.jsonl; do
  timeout 20 "$bin" --headless --frames 1 --data-dir "$tmp/d" --assets "$assets" --round-record "$tmp/$target" \
      >/dev/null 2>"$tmp/err"
  code=$?
  [ "$code" -eq 2 ] || fail "--round-record $target: exit code $code, not 2"
  grep -q "cannot write the round record file" "$tmp/err" || fail "--round-record $target: $(cat "$tmp/err")"
done
[ ! -e "$tmp/elsewhere" ] || fail "--round-record wrote through a link"
echo "verify_round: ok ($verified rounds)"
