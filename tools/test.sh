#!/usr/bin/env bash
# Builds everything and runs every test (the web page's browser test too). With an argument, builds in that
# sanitizer mode instead: "asan" (AddressSanitizer + UndefinedBehaviorSanitizer)
# or "tsan" (ThreadSanitizer, the headless frame's tests).
# CTest runs the tests in a random order, as many at once as there are cores; NX_TEST_REPEAT=N
# runs each up to N times until it fails (CI: 2), so that a test that leans on another's files or
# on the order shows. The test binary then runs once more in one process in a shuffled order
# (the seed is printed), so that a test that leans on what an earlier one left in the unit shows.
# NX_TEST_JOBS=N runs N tests at once instead of one per core.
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
repeat=()
[ -n "${NX_TEST_REPEAT:-}" ] && repeat=(--repeat "until-fail:$NX_TEST_REPEAT")
ctest --test-dir "$dir" --output-on-failure -j"${NX_TEST_JOBS:-$(nproc)}" --schedule-random \
    "${repeat[@]}" "${filter[@]}"
if [ "$mode" = normal ]; then
    "$dir/tests/nx320_tests" --gtest_shuffle --gtest_brief=1
fi
# The web page, built with Emscripten and tested in a headless chromium against the headless
# frame's pictures.
if [ "$mode" = normal ]; then
    tests/web/run.sh
fi
