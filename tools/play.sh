#!/usr/bin/env bash
# Sets everything up and starts the game: a window where a display exists, otherwise a headless
# demo played by the bot, with its trace and pictures in demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/zibbo "$@"
fi
mkdir -p demo
echo "play: no display found; playing a headless demo played by the bot (trace and pictures in demo/)"
# Two rounds, as a player would play them: the home banner is closed, the first result is shared
# (SAVE puts the picture into demo/pictures) and our games' list is looked at, and the second
# round ends with a house ad.
printf '{"gallery_dir": "%s"}\n' "$PWD/demo/pictures" >demo/settings.json
./build/zibbo --headless --render --autoplay=0.6 --seed 7 --seconds 90 --data-dir demo/data \
  --settings demo/settings.json --input tools/demo-tour.json --trace demo/trace.jsonl "$@"
grep -E '"ev":"(PlayState|result|screenshot|gallery_save|ad)"|"name":"(banner|ourgames|share)","shown":true' \
  demo/trace.jsonl | tail -n 24 || true
echo "play: the whole trace is in demo/trace.jsonl; the round's screenshot is demo/data/screenShot.png"
