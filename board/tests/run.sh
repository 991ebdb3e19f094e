#!/usr/bin/env bash
# The board server's test suite on both of its backends: SQLite, then PostgreSQL in a cluster
# this script starts in a temporary folder and removes afterwards. Where no cluster can be
# started (PostgreSQL missing and not root) the PostgreSQL half is skipped with a line saying why.
#   board/tests/run.sh [BUILD_DIR ...]    (default: build; a sanitizer tree runs with leak checks)
set -euo pipefail
cd "$(dirname "$0")/../.."
. board/tests/pg.sh

trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(build)
for tree in "${trees[@]}"; do
  if [ ! -x "$tree/board/tests/zibbo_board_tests" ]; then
    echo "board tests: $tree/board/tests/zibbo_board_tests is not built (tools/setup.sh builds it)" >&2
    exit 1
  fi
done

run_suite() { # tree, backend name
  local tree=$1 backend=$2
  echo "== board server tests ($backend, $tree)"
  if grep -q '^ZIBBO_SANITIZE:BOOL=ON' "$tree/CMakeCache.txt" 2>/dev/null; then
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
      "$tree/board/tests/zibbo_board_tests" --gtest_brief=1
  else
    "$tree/board/tests/zibbo_board_tests" --gtest_brief=1
  fi
}

for tree in "${trees[@]}"; do run_suite "$tree" SQLite; done

why=$(pg_why_not)
if [ -n "$why" ]; then
  echo "== board server tests on PostgreSQL SKIPPED: $why"
  exit 0
fi
trap pg_stop EXIT
pg_start fast
export ZIBBO_BOARD_TEST_PG_HOST=$PG_DIR ZIBBO_BOARD_TEST_PG_PORT=$PG_PORT
for tree in "${trees[@]}"; do run_suite "$tree" PostgreSQL; done
