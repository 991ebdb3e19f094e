#!/usr/bin/env bash
# Figures of the browser page (see "The browser page" in bench/README.md): the size of each file
# the browser loads, as built, as gzip -9 and as brotli -q 11 would send it (the build's own .gz
# and .br where it wrote them), and the time from navigation to the first rendered frame in
# headless Chromium (median of LOADS cold loads).
#
#   bash bench/web_figures.sh [BUILD_DIR] [LOADS]     (defaults: build-web, 10; build it first
#                                                      with tools/web.sh --test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
loads=${2:-10}
for f in zibbo.wasm zibbo.data zibbo.js zibbo.html; do
  [ -f "$build/$f" ] || { echo "no $build/$f (run tools/web.sh first)" >&2; exit 2; }
done
[ -d tests/web/node_modules/puppeteer-core ] ||
  { echo "no puppeteer-core in tests/web/node_modules (tools/web.sh --test installs it)" >&2; exit 2; }

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }
compressed() { # FILE SUFFIX COMMAND...: the build's precompressed copy, else made here
  local f=$1 suffix=$2; shift 2
  if [ -f "$f$suffix" ]; then stat -c %s "$f$suffix"; else "$@" <"$f" | wc -c; fi
}
have_brotli=$(command -v brotli || true)
echo "| file | size | gzip -9 | brotli -q 11 |"
echo "|---|---|---|---|"
total=0 total_gz=0 total_br=0
for f in zibbo.wasm zibbo.data zibbo.js zibbo.html; do
  size=$(stat -c %s "$build/$f")
  gz=$(compressed "$build/$f" .gz gzip -9 -c)
  br=0; [ -n "$have_brotli" ] && br=$(compressed "$build/$f" .br brotli -q 11 -c)
  total=$((total + size)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
  echo "| \`$f\` | $(mb "$size") ($size B) | $(mb "$gz") ($gz B) | $(mb "$br") ($br B) |"
done
echo "| all | $(mb "$total") ($total B) | $(mb "$total_gz") ($total_gz B) | $(mb "$total_br") ($total_br B) |"
echo
node bench/web_first_frame.mjs "$build" "$loads"
