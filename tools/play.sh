#!/usr/bin/env bash
# Sets everything up and starts the game: a window where a display exists, otherwise a headless
# demo round played by the bot, with its trace and screenshot in demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/zibbo "$@"
fi
mkdir -p demo
echo "play: no display found; playing a headless demo round (trace and screenshot in demo/)"
./build/zibbo --headless --render --autoplay=0.75 --seed 7 --seconds 60 --data-dir demo/data \
  --trace demo/trace.jsonl "$@"
grep -E '"ev":"(PlayState|result|screenshot)"' demo/trace.jsonl | tail -n 8 || true
echo "play: the whole trace is in demo/trace.jsonl; the round's screenshot is demo/data/screenShot.png"
