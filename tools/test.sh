#!/usr/bin/env bash
# Builds everything and runs every test (the web page's browser test too). With an argument, builds in that
# sanitizer mode instead: "asan" (AddressSanitizer + UndefinedBehaviorSanitizer)
# or "tsan" (ThreadSanitizer, the headless frame's tests).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
mode="${1:-normal}"
case "$mode" in
    normal) dir=build; flags=() ;;
    asan) dir=build-asan; flags=(-DNX_SANITIZE=address,undefined -DNX_BUILD_BENCH=OFF) ;;
    tsan) dir=build-tsan; flags=(-DNX_SANITIZE=thread -DNX_BUILD_BENCH=OFF) ;;
    *) echo "usage: tools/test.sh [asan|tsan]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir"
filter=()
# Under ThreadSanitizer: every test that runs the application task on a thread
# of its own (the headless frame and the window frame) and the key latches.
[ "$mode" = tsan ] &&
    filter=(-R "Headless|RandomKeys|ImportStartup|KeyInput|SimHardkey|Frame|DesktopWindow|ScriptCheck")
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "${filter[@]}"
# The web page, built with Emscripten and tested in a headless chromium against the headless
# frame's pictures.
if [ "$mode" = normal ]; then
    tests/web/run.sh
fi
