#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, then the sanitizer build.
# Needs no display and no sound card (the window test starts its own Xvfb).
#   tools/test.sh --web-only   only the last step: the browser build and its tests in chromium
set -euo pipefail
cd "$(dirname "$0")/.."

# The browser build and its tests in headless chromium (tools/web.sh --test), run alone with
# every core. It packs the assets of build/ when that tree exists. Skipped only where the
# toolchain cannot be installed (web.sh ends with 77 and says why); any other failure fails.
web_tests() {
  echo "== browser (WebAssembly build, tests in headless chromium)"
  local rc=0
  ZIBBO_WEB_JOBS="${ZIBBO_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}" ZIBBO_WEB_HOST_BUILD=build \
    bash tools/web.sh --test || rc=$?
  if [ "$rc" -eq 77 ]; then
    echo "== browser tests SKIPPED: the toolchain cannot be installed here (the line above says why)"
  elif [ "$rc" -ne 0 ]; then
    echo "== browser tests FAILED (exit code $rc)" >&2
    exit "$rc"
  fi
}
if [ "${1:-}" = "--web-only" ]; then web_tests; exit 0; fi

bash tools/setup.sh --asan
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
jobs=$(nproc 2>/dev/null || echo 2)
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== tests (clang: address + undefined-behaviour + leak sanitizers, fuzzers)"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^shell\.window'
bash board/tests/run.sh build build-asan # the board server's tests on SQLite and on a PostgreSQL cluster of their own
echo "== soak (sanitizer build: ten minutes of drawn autoplay, no leak)"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  bash tests/soak/soak.sh build-asan/zibbo build-asan/assets "${ZIBBO_SOAK_SECONDS:-600}"
web_tests
