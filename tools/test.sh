#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, then the sanitizer build.
# Needs no display and no sound card (the window test starts its own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --asan
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
jobs=$(nproc 2>/dev/null || echo 2)
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== tests (clang: address + undefined-behaviour + leak sanitizers, fuzzers)"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^shell\.window'
echo "== soak (sanitizer build: ten minutes of drawn autoplay, no leak)"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  bash tests/soak/soak.sh build-asan/zibbo build-asan/assets "${ZIBBO_SOAK_SECONDS:-600}"
