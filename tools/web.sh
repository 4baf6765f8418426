#!/usr/bin/env bash
# The unit in a web browser: installs what is missing, builds the page with Emscripten into
# build-web/ and serves it on http://127.0.0.1:8320/ (Ctrl+C stops the server).
#   tools/web.sh --build-only   only builds
# NX_JOBS=N bounds the build's parallel jobs (default: ninja's, all cores).
#
# What Debian's Emscripten (3.1.6) needs on these machines, done here:
# - Its JavaScript optimizer (run at every link) loads acorn and terser, which Debian ships as
#   Node modules in /usr/share/nodejs; node finds them only through NODE_PATH.
# - Its C++ library lacks std::bit_cast and the floating-point std::from_chars. The firmware
#   uses neither: the polar's bit patterns are copied with memcpy and decimal numbers are read
#   by nav/DecimalText, which gives exactly what from_chars gives.
# - Its cache is frozen: no ports (SDL2, libpng) are fetched. The page's frame needs neither
#   (core/frame/web/Page.cmake), and the web build leaves out the desktop program, the tests,
#   the benchmarks and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
case "${1:-}" in
    --build-only) build_only=1 ;;
    "") ;;
    *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
esac
tools/deps.sh web
for dir in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$dir/acorn" ]; then
        export NODE_PATH="$dir${NODE_PATH:+:$NODE_PATH}"
        break
    fi
done
if [ ! -f build-web/CMakeCache.txt ]; then
    launcher=()
    command -v ccache >/dev/null &&
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build build-web ${NX_JOBS:+-j "$NX_JOBS"}
[ "$build_only" = 1 ] && exit 0
echo "nx320: the page is on http://127.0.0.1:8320/ (Ctrl+C stops)"
exec python3 -m http.server 8320 --bind 127.0.0.1 --directory build-web
