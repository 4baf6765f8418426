#!/usr/bin/env bash
# The editors' long run: random keys over the "Task" page, the "Wpt" page and "TMan" in the
# sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), seed after seed, until the
# given number of key events (default 1000000) was pressed, with the editor invariants checked on
# every pass (tests/EditorRandomKeysTest.cpp). The events are shared out over the given number of
# parallel shards (default 1), each with seeds of its own. Prints each shard's runs, events,
# questions and "Cancel" answers, and fails when an invariant broke.
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-1000000}"
shards="${2:-1}"
dir=build-asan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNX_SANITIZE=address,undefined -DNX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target nx320_tests
per=$(((events + shards - 1) / shards))
start=$(date +%s)
pids=()
for ((s = 0; s < shards; s++)); do
    NX_EDITOR_SOAK_EVENTS=$per NX_EDITOR_SOAK_SEED=$((1000 + 100000 * s)) \
        "$dir/tests/nx320_tests" --gtest_filter=EditorSoak.LongRun >"$dir/editor-soak-$s.log" 2>&1 &
    pids+=($!)
done
status=0
for ((s = 0; s < shards; s++)); do
    wait "${pids[$s]}" || status=1
    grep -E "editor soak:|Failure|seed [0-9]+ on" "$dir/editor-soak-$s.log" || true
done
echo "editor soak: $events events asked for in $shards shard(s), $(($(date +%s) - start)) s"
exit $status
