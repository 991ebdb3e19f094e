#!/usr/bin/env bash
# Writes tools/web/sdl2-emscripten-checks.cmake again: the results of SDL2's configure-time
# compiler checks under emscripten, so tools/web.sh configures SDL2 in seconds instead of minutes.
# Run it after the emscripten or SDL2 version changes:
#   tools/web/sdl2-checks.sh SDL2_SOURCE_DIR            configures SDL2 afresh (some minutes)
#   tools/web/sdl2-checks.sh --from SDL2_BUILD_DIR       reads a build folder configured without
#                                                        the file (same options as tools/web.sh)
# (tools/web.sh unpacks SDL2's sources into its cache folder, under build/libsdl2-src.)
set -euo pipefail
usage="usage: tools/web/sdl2-checks.sh SDL2_SOURCE_DIR | --from SDL2_BUILD_DIR"
out=$(cd "$(dirname "$0")" && pwd)/sdl2-emscripten-checks.cmake
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
if [ "${1:-}" = "--from" ]; then
  work=$(realpath "${2:?$usage}")
  src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$work/CMakeCache.txt")
else
  src=$(realpath "${1:?$usage}")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  emcmake cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; rm -f "$work.log"; exit 1; }
  rm -f "$work.log"
fi

# The checks keep their answers as INTERNAL cache entries (HAVE_..., COMPILER_SUPPORTS_..., ...).
{
  echo "# SDL2 configure-time check results for Debian's emscripten $(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
  echo "# and SDL2 $(sed -n 's/^set(SDL_MAJOR_VERSION \([0-9]*\)).*/\1/p;s/^set(SDL_MINOR_VERSION \([0-9]*\)).*/\1/p;s/^set(SDL_MICRO_VERSION \([0-9]*\)).*/\1/p' "$src/CMakeLists.txt" | paste -sd.)."
  echo "# Written by tools/web/sdl2-checks.sh; used by tools/web.sh as cmake -C."
  sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\):INTERNAL=\(.*\)$/\1 \2/p' "$work/CMakeCache.txt" |
    grep -E '^(HAVE_|COMPILER_SUPPORTS_|HAS_|LIBC_|SIZEOF_|CMAKE_SIZEOF_|STDC_HEADERS|ICONV_|FOUND_)' |
    sort | while read -r name value; do
      printf 'set(%s "%s" CACHE INTERNAL "")\n' "$name" "$value"
    done
} >"$out"
echo "sdl2-checks: $(grep -c '^set' "$out") results in $out"
