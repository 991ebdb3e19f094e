#!/usr/bin/env bash
# Installs what the game needs from Debian's packages (skipping what is present) and builds it.
#   tools/setup.sh            normal build in build/
#   tools/setup.sh --asan     also the clang build with address, undefined-behaviour and leak
#                             sanitizers and the fuzz targets in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libbox2d-dev
  libcurl4-openssl-dev nlohmann-json3-dev libssl-dev openssl libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfontconfig-dev fonts-dejavu-core fonts-noto-cjk
  librsvg2-bin sox libsox-fmt-base xvfb xauth xfonts-base x11-utils xdotool imagemagick
  clang libclang-rt-14-dev libc++-14-dev libc++abi-14-dev
  libsqlite3-dev libpq-dev postgresql)

. tools/packages.sh
install_missing_packages setup

jobs=$(nproc 2>/dev/null || echo 2)
build() { # dir, extra cmake args...
  local dir=$1; shift
  # Warnings are errors in the project's own builds (a build of one's own leaves them warnings).
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIBBO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
build build
if [ "${1:-}" = "--asan" ]; then
  # The sanitizer build is a clang build, so both compilers are covered; it also builds the fuzzers.
  build build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZIBBO_SANITIZE=ON -DZIBBO_BENCH=OFF \
    -DZIBBO_FUZZ=ON
fi
