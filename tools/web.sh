#!/usr/bin/env bash
# The browser build of the game (WebAssembly through Debian's emscripten).
#   tools/web.sh            installs the toolchain, builds the libraries once into the cache
#                           folder, then builds build-web/ (zibbo.html, .js, .wasm, .data)
#   tools/web.sh --deps     only the libraries
#   tools/web.sh --serve    also serves build-web/ on http://127.0.0.1:${ZIBBO_WEB_PORT:-8080}/zibbo.html
#   tools/web.sh --shot F   also opens the page in headless chromium and writes a screenshot to F
#                           (ZIBBO_WEB_QUERY adds to the address, e.g. "?seed=7&autoplay&trace=1")
#   tools/web.sh --test     also runs the browser tests in headless chromium: tests/web/round.mjs
#                           (a round played by taps, then a reload that keeps the best score),
#                           then every tests/web/*.test.mjs, each as `node FILE build-web`
# The libraries are built from Debian's source packages into
# ${XDG_CACHE_HOME:-~/.cache}/zibbo-web/<recipe>/ and reused by every later run.
# Exit code 77 (and a line saying why) when the toolchain cannot be installed on this machine:
# not root with packages missing, a package or source package the configured archives do not
# have, no deb-src entry to be had. Every other failure is exit code 1 (or the failing tool's).
# ZIBBO_WEB_HOST_BUILD names a desktop build tree whose assets the page packs (tools/test.sh passes
# its build/); only its asset target is brought up to date. Default: build-web-host/ of its own.
set -euo pipefail

# All of it in one function: bash reads it whole before running it.
main() {
cd "$(dirname "$0")/.."
ROOT=$PWD

MODE=build SHOT=
case "${1:-}" in
  --deps) MODE=deps ;;
  --serve) MODE=serve ;;
  --shot) MODE=shot; SHOT=$(realpath -m "${2:?usage: tools/web.sh --shot FILE.png}") ;;
  --test) MODE=test ;;
  "") ;;
  *) echo "web: unknown option $1 (use --deps, --serve, --shot FILE or --test)" >&2; exit 2 ;;
esac

# Bump when a library's build options change: a new folder is built next to the old one.
# r2: libraries built for size, with only the parts the game uses (see build_deps).
RECIPE=r2
JOBS=${ZIBBO_WEB_JOBS:-6}
STARTED=$(date +%s)
SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d freetype openssl)

# --- toolchain -------------------------------------------------------------------------------------
# The desktop build's packages (its host tools render the art and sound that the page packs),
# then the browser toolchain.
eval "$(sed -n '/^PACKAGES=(/,/)/p' tools/setup.sh)"
PACKAGES+=(emscripten fonttools fontconfig nodejs python3 dpkg-dev xz-utils optipng brotli)
if [ "$MODE" = shot ] || [ "$MODE" = test ]; then
  PACKAGES+=(chromium)
  command -v npm >/dev/null || PACKAGES+=(npm) # a Node.js from elsewhere brings its own npm
fi
# The toolchain cannot be had here: say why and end with 77, which tools/test.sh reports as skipped.
unavailable() {
  echo "web: the browser toolchain cannot be installed on this machine: $*" >&2
  exit 77
}
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || unavailable "not root, and these packages are missing: ${missing[*]}"
  apt-get update -qq
  absent=()
  for p in "${missing[@]}"; do
    case "$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p')" in
      ""|"(none)") absent+=("$p") ;;
    esac
  done
  [ ${#absent[@]} -eq 0 ] || unavailable "the configured archives have no package ${absent[*]}"
fi
. tools/packages.sh
install_missing_packages web

# Debian's emscripten: its optimiser needs Debian's acorn; its prebuilt system libraries are used
# as shipped (an empty EM_CACHE would try to download them).
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
EM_VERSION=$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
[ -n "$EM_VERSION" ] || { echo "web: emcc does not run" >&2; exit 1; }

CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/zibbo-web/$RECIPE-em$EM_VERSION
PREFIX=$CACHE/prefix
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX" "$CACHE/log"
# One build at a time fills the cache folder: a second build on this machine (another checkout,
# another user of the same cache) waits here until the first has its libraries, then finds them
# built. The lock is let go once the libraries are ready (below), and goes with the process anyway.
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  echo "web: another build is filling $CACHE; waiting for it"
  flock 9
fi

# --- source packages -------------------------------------------------------------------------------
# apt-get source needs deb-src entries; they are made from the archives already configured for
# binary packages (whatever their host), into a file of our own next to them.
have_deb_src() {
  grep -rqsE '^\s*deb-src\s|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_deb_src() {
  local out=/etc/apt/sources.list.d/zibbo-web-src.sources tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each stanza whose Types has "deb" is copied with Types: deb-src (other fields unchanged).
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Enabled: *no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list >"${out%.sources}.list.tmp"
    [ -s "${out%.sources}.list.tmp" ] && mv "${out%.sources}.list.tmp" "${out%.sources}.list"
    rm -f "${out%.sources}.list.tmp"
  fi
  [ -s "$tmp" ] && install -m 644 "$tmp" "$out"
  rm -f "$tmp"
  apt-get update -qq
}

# The source packages the archives offer (apt-cache showsrc answers from the fetched lists).
missing_sources() {
  local s
  for s in "${SOURCES[@]}"; do
    # (grep reads it all: with -q it would stop early, and pipefail would take apt-cache's broken
    # pipe for a missing package.)
    apt-cache showsrc "$s" 2>/dev/null | grep '^Package:' >/dev/null || echo "$s"
  done
}

fetch_sources() {
  [ -f "$CACHE/src/.fetched" ] && return
  if ! have_deb_src; then
    [ "$(id -u)" -eq 0 ] || unavailable "no deb-src entry in apt's sources, and not root to add one"
    echo "web: adding deb-src entries for the configured archives"
    add_deb_src
    have_deb_src || unavailable "no archive in apt's sources to take deb-src entries from"
  fi
  local absent
  absent=$(missing_sources)
  if [ -n "$absent" ] && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq # the source lists may not have been fetched yet
    absent=$(missing_sources)
  fi
  [ -z "$absent" ] || unavailable "the configured archives have no source package" $absent
  echo "web: downloading source packages: ${SOURCES[*]}"
  # A missing or unverifiable .dsc is tolerated: only the upstream tarballs are used.
  (cd "$CACHE/src" && apt-get source --download-only "${SOURCES[@]}") || true
  for s in "${SOURCES[@]}"; do
    ls "$CACHE/src/${s}_"*.orig.tar.* >/dev/null 2>&1 || { echo "web: no source tarball for $s" >&2; exit 1; }
  done
  touch "$CACHE/src/.fetched"
}

# unpack NAME: the upstream tarball of source package NAME into $CACHE/build/NAME-src; prints the dir
unpack() {
  local name=$1 dir=$CACHE/build/$1-src tarball
  if [ ! -d "$dir" ]; then
    tarball=$(ls "$CACHE/src/${name}_"*.orig.tar.* | grep -v '\.asc$' | head -1)
    mkdir -p "$dir.tmp"
    tar -xf "$tarball" -C "$dir.tmp" --strip-components=1
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# cmake_lib NAME [cmake args...]: configures, builds and installs one library into $PREFIX, built
# for size (MinSizeRel) unless LIB_BUILD_TYPE says otherwise.
cmake_lib() {
  local name=$1; shift
  local type=${LIB_BUILD_TYPE:-MinSizeRel}
  local stamp=$CACHE/build/$name.done src start
  [ -f "$stamp" ] && return
  src=$(unpack "$name")
  start=$(date +%s)
  echo "web: building $name"
  rm -rf "$CACHE/build/$name-build"
  # (set -e does not act inside a command list that ends in ||: each step is chained.)
  {
    emcmake cmake -S "$src" -B "$CACHE/build/$name-build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$CACHE/build/$name-build" -j "$JOBS" &&
    cmake --install "$CACHE/build/$name-build"
  } >"$CACHE/log/$name.log" 2>&1 || { echo "web: $name failed, see $CACHE/log/$name.log" >&2; exit 1; }
  echo "web: $name built in $(( $(date +%s) - start )) s"
  touch "$stamp"
}

build_openssl() {
  local stamp=$CACHE/build/openssl.done src start
  [ -f "$stamp" ] && return
  src=$(unpack openssl)
  start=$(date +%s)
  echo "web: building openssl (libcrypto)"
  (
    cd "$src" &&
    # Plain C, 32-bit generic target: wasm32 has no assembly, no threads and no shared objects.
    # (Not through emconfigure, whose settings make OpenSSL prefix the compiler's name twice.)
    # The game needs Triple DES, MD5, SHA-256 and Base64 from it: every other algorithm, the
    # protocols, the error texts and the config file loader are left out (what stays is the
    # provider core, RSA and the AES and SHA families that cannot be switched off), built for size.
    ./Configure linux-generic32 no-asm no-shared no-threads no-dso no-engine no-module \
      no-tests no-ui-console no-afalgeng no-async no-sock no-err no-autoload-config \
      no-filenames no-deprecated no-legacy no-ssl no-tls no-dtls no-psk no-srp no-srtp \
      no-nextprotoneg no-ssl-trace no-multiblock no-secure-memory no-cmp no-cms no-comp no-ct \
      no-ocsp no-ts no-rfc3779 no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac \
      no-dh no-dsa no-ec no-gost no-idea no-md4 no-mdc2 no-ocb no-poly1305 no-rc2 no-rc4 \
      no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-whirlpool \
      -Os --prefix="$PREFIX" --libdir=lib CC=emcc AR=emar RANLIB=emranlib &&
    make -j "$JOBS" build_generated &&
    make -j "$JOBS" libcrypto.a &&
    mkdir -p "$PREFIX/lib" "$PREFIX/include" &&
    cp libcrypto.a "$PREFIX/lib/" &&
    cp -r include/openssl "$PREFIX/include/"
  ) >"$CACHE/log/openssl.log" 2>&1 || { echo "web: openssl failed, see $CACHE/log/openssl.log" >&2; exit 1; }
  echo "web: openssl built in $(( $(date +%s) - start )) s"
  touch "$stamp"
}

build_deps() {
  fetch_sources
  # SDL2's configure runs some hundred compiler checks; their results for this toolchain are kept
  # in tools/web/sdl2-emscripten-checks.cmake (tools/web/sdl2-checks.sh writes it again).
  local checks=(); [ -f "$ROOT/tools/web/sdl2-emscripten-checks.cmake" ] &&
    checks=(-C "$ROOT/tools/web/sdl2-emscripten-checks.cmake")
  # SDL2 without the subsystems the game never starts (joysticks, haptics, sensors, power).
  cmake_lib libsdl2 "${checks[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_DISKAUDIO=OFF
  # The picture formats the game reads: PNG and JPEG (its art, the catalogue's pictures), BMP and
  # GIF (names the picture cache accepts).
  cmake_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  # FreeType with the font drivers of the packed faces only (TrueType for DejaVu, CFF for Noto
  # CJK, their helpers, the anti-aliasing renderer and the auto-hinter): the module list is ours.
  if [ ! -f "$CACHE/build/freetype.done" ]; then
    install -m 644 "$ROOT/tools/web/freetype-modules.h" "$(unpack freetype)/include/freetype/config/ftmodule.h"
  fi
  cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON
  cmake_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIR_ft2build="$PREFIX/include/freetype2" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$PREFIX/include/freetype2"
  # Box2D steps every frame and is small: built for speed.
  LIB_BUILD_TYPE=Release cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
  build_openssl
  # nlohmann-json is headers only: Debian's copy, next to the libraries.
  if [ ! -d "$PREFIX/include/nlohmann" ]; then cp -r /usr/include/nlohmann "$PREFIX/include/"; fi
}

# puppeteer-core (the version tests/web/package.json pins) drives Debian's chromium; npm fetches
# only the packages listed there and what they need, no browser, and writes no lockfile; only
# when one is missing or of another version. Done before the long build, so a machine that
# cannot get them fails early.
if [ "$MODE" = shot ] || [ "$MODE" = test ]; then
  stale=$(node -e '
    const deps = require("./tests/web/package.json").dependencies || {};
    for (const [name, want] of Object.entries(deps)) {
      let have = "";
      try { have = require(`./tests/web/node_modules/${name}/package.json`).version; } catch {}
      if (have !== want) console.log(`${name}@${want}`);
    }')
  if [ -n "$stale" ]; then
    echo "web: npm install into tests/web/node_modules:" $stale
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock >/dev/null)
  fi
fi

build_deps
flock -u 9 && exec 9>&-
[ "$MODE" = deps ] && { echo "web: libraries ready in $PREFIX"; exit 0; }
echo "web: libraries ready after $(( $(date +%s) - STARTED )) s"

# --- the game --------------------------------------------------------------------------------------
# Art and sound are rendered by host tools in a desktop build tree; the page packs them. A given
# tree is only brought up to date (its configuration is its owner's); the default one is ours.
HOST=${ZIBBO_WEB_HOST_BUILD:-build-web-host}
if [ "$HOST" != build-web-host ] && [ -f "$HOST/CMakeCache.txt" ]; then
  echo "web: packing the assets of $HOST/"
else
  [ "$HOST" = build-web-host ] || echo "web: $HOST/ is not a configured build tree; using build-web-host/"
  HOST=build-web-host
  cmake -S . -B "$HOST" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIBBO_WERROR=ON -DZIBBO_TESTS=OFF -DZIBBO_BENCH=OFF >/dev/null
fi
cmake --build "$HOST" --target zibbo_assets -j "$JOBS"
HOST_ASSETS=$(realpath "$HOST/assets")
# Built for size (MinSizeRel): measured no slower a frame than -O3 in the page (bench/README.md).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DZIBBO_WERROR=ON -DZIBBO_WEB_PREFIX="$PREFIX" \
  -DZIBBO_WEB_ASSETS="$HOST_ASSETS" -DZIBBO_TESTS=OFF -DZIBBO_BENCH=OFF >/dev/null
cmake --build build-web -j "$JOBS"
ls -l build-web/zibbo.html build-web/zibbo.js build-web/zibbo.wasm build-web/zibbo.data build-web/zibbo-sw.js
echo "web: page built after $(( $(date +%s) - STARTED )) s"

case "$MODE" in
  serve)
    echo "web: serving http://127.0.0.1:${ZIBBO_WEB_PORT:-8080}/zibbo.html (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "${ZIBBO_WEB_PORT:-8080}" ;;
  shot|test)
    command -v chromium >/dev/null || { echo "web: chromium is not installed" >&2; exit 1; }
    if [ "$MODE" = test ]; then
      # The round first, then every other browser test; the first failure ends the run.
      for t in tests/web/round.mjs tests/web/*.test.mjs; do
        [ -f "$t" ] || continue
        echo "web: node $t build-web"
        node "$t" build-web || { echo "web: $t failed" >&2; exit 1; }
      done
      echo "web: browser tests passed; $(( $(date +%s) - STARTED )) s in all"
      exit 0
    fi
    port=${ZIBBO_WEB_PORT:-8080}
    python3 -m http.server --bind 127.0.0.1 --directory build-web "$port" >/dev/null 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null' EXIT
    sleep 1
    node tests/web/shot.mjs "http://127.0.0.1:$port/zibbo.html${ZIBBO_WEB_QUERY:-}" "$SHOT" 8
    echo "web: screenshot in $SHOT" ;;
esac
}

main "$@"
