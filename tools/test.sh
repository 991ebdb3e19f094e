#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the two builds (tools/setup.sh --asan), then
# the steps below side by side, each into a log of its own. A step that fails has its log printed
# at the end, and the run fails when any step fails. Needs no display and no sound card (the
# window tests start their own Xvfb).
#   tools/test.sh              every step
#   tools/test.sh STEP...      the builds, then only the steps named (e.g. tools/test.sh normal soak)
#   tools/test.sh --web-only   the browser step alone, without the builds
# ZIBBO_TEST_JOBS is the number of cores the steps share (default: all of them, from nproc); each
# step gets the share its line names. The logs are build/test-logs/STEP.log.
set -euo pipefail
cd "$(dirname "$0")/.."

# The steps, one line each: name, share of the cores, command (a function below or any command
# line; a new step is one more line). They run at the same time, so no two may write the same
# files: each ctest has its own build tree, the board server's tests (SQLite, then PostgreSQL in
# a cluster of their own), the soak and the browser test work in temporary folders (the browser
# step only reads build/'s assets, which the builds made).
STEPS=(
  "normal      1/4  ctest_in build"
  "sanitizers  1/2  sanitized ctest_in build-asan -E '^shell\.window'"
  "board       1/4  bash board/tests/run.sh build build-asan"
  "soak        1    sanitized bash tests/soak/soak.sh build-asan/zibbo build-asan/assets"
  "browser     1/2  web_tests"
)

# A step's command runs in a subshell of its own with STEP_JOBS (exported), the cores it may use.
# It ends with 0 when it passed and with 77 when it cannot run on this machine (skipped, its last
# line says why); anything else is a failure.
ctest_in() { # build tree, ctest arguments...
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$STEP_JOBS" "$@"
}
sanitized() { # command...: run under the sanitizers' options (leaks on, the system's own leaks listed)
  export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
  "$@"
}
# The browser build and its tests in headless chromium (tools/web.sh --test). It packs the assets
# of build/. Skipped only where the toolchain cannot be installed (web.sh ends with 77 and says
# why); any other failure fails.
web_tests() {
  ZIBBO_WEB_JOBS="${ZIBBO_WEB_JOBS:-$STEP_JOBS}" ZIBBO_WEB_HOST_BUILD=build bash tools/web.sh --test
}

JOBS=${ZIBBO_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
LOGS=build/test-logs
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# "1/4" of the cores, rounded up, at least one; a whole number is that many.
share() {
  case $1 in
    */*) local n=$(( (JOBS * ${1%/*} + ${1#*/} - 1) / ${1#*/} )); echo $(( n < 1 ? 1 : n )) ;;
    *) echo "$1" ;;
  esac
}
clock() { printf '%dm%02ds' $(( $1 / 60 )) $(( $1 % 60 )); }
# What a passed step's log says of it: its last line that says "passed" or "ok", else its last line.
summary() { grep -a -E 'passed|PASSED|: ok' "$1" | tail -n 1 | grep . || tail -n 1 "$1"; }

selected=()
if [ "${1:-}" = "--web-only" ]; then
  selected=(browser)
else
  selected=("$@")
  bash tools/setup.sh --asan
fi
lines=() names=()
for line in "${STEPS[@]}"; do
  read -r name _ <<<"$line"
  names+=("$name")
  if [ ${#selected[@]} -eq 0 ] || [[ " ${selected[*]} " == *" $name "* ]]; then lines+=("$line"); fi
done
[ ${#lines[@]} -gt 0 ] || { echo "test: no step named ${selected[*]} (the steps: ${names[*]})" >&2; exit 2; }

mkdir -p "$LOGS"
# Each step runs in a process group of its own, so an interrupted run stops all of them.
set -m
declare -A pid_of name_of started_at
stop_all() {
  for pid in "${pid_of[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
}
trap 'stop_all; exit 130' INT TERM
start=$(date +%s)
for line in "${lines[@]}"; do
  read -r name part command <<<"$line"
  jobs=$(share "$part")
  echo "== $name: started ($jobs of $JOBS cores; log $LOGS/$name.log)"
  ( export STEP_JOBS=$jobs; eval "$command" ) </dev/null >"$LOGS/$name.log" 2>&1 &
  pid_of[$name]=$!
  name_of[$!]=$name
  started_at[$name]=$(date +%s)
done
set +m

failed=()
remaining=${#lines[@]}
while [ "$remaining" -gt 0 ]; do
  rc=0
  wait -n -p done_pid || rc=$?
  name=${name_of[$done_pid]}
  took=$(clock $(( $(date +%s) - started_at[$name] )))
  remaining=$(( remaining - 1 ))
  if [ "$rc" -eq 0 ]; then
    echo "== $name: passed ($took): $(summary "$LOGS/$name.log")"
  elif [ "$rc" -eq 77 ]; then # the step cannot run on this machine; its last line says why
    echo "== $name: SKIPPED ($took): $(tail -n 1 "$LOGS/$name.log")"
  else
    echo "== $name: FAILED with exit code $rc ($took)"
    failed+=("$name")
  fi
done

for name in "${failed[@]}"; do
  echo
  echo "==================== $name ($LOGS/$name.log) ===================="
  cat "$LOGS/$name.log"
done
echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]} (the whole run took $(clock $(( $(date +%s) - start ))))" >&2
  exit 1
fi
echo "== every step passed in $(clock $(( $(date +%s) - start )))"
