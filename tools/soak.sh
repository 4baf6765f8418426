#!/usr/bin/env bash
# The long runs of random keys, in the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer):
#   tools/soak.sh editors [--data DIR] [EVENTS] [SHARDS]   random keys over the "Task" page, the
#       "Wpt" page and "TMan", the editor invariants checked on every pass
#       (tests/EditorRandomKeysTest.cpp, EditorSoak.LongRun)
#   tools/soak.sh keys [--data DIR] [EVENTS] [SHARDS]      random keys from the main page, the
#       menus, the service set and the task manager, the key invariants checked on every pass
#       (tests/RandomKeysTest.cpp, RandomKeysSoak.LongRun)
# Seed after seed until EVENTS key events (default 1000000) were pressed, shared out over SHARDS
# parallel shards (default 1), each with seeds of its own, with the data files of DIR (default
# data/). The build takes NX_JOBS jobs (default 4). Prints each shard's summary and fails when
# an invariant broke.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
    echo "usage: tools/soak.sh editors|keys [--data DIR] [EVENTS] [SHARDS]" >&2
    exit 2
}
kind="${1:-}"
shift || true
case "$kind" in
    editors) filter=EditorSoak.LongRun prefix=NX_EDITOR_SOAK summary="editor soak" ;;
    keys) filter=RandomKeysSoak.LongRun prefix=NX_KEYS_SOAK summary="keys soak" ;;
    *) usage ;;
esac
data=data
if [ "${1:-}" = --data ]; then
    [ $# -ge 2 ] || usage
    data="$2"
    shift 2
fi
[ -d "$data" ] || { echo "tools/soak.sh: no data folder $data" >&2; exit 2; }
data="$(cd "$data" && pwd)"
events="${1:-1000000}"
shards="${2:-1}"
case "$events$shards" in '' | *[!0-9]*) usage ;; esac
dir=build-asan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNX_SANITIZE=address,undefined -DNX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${NX_JOBS:-4}" --target nx320_tests
per=$(((events + shards - 1) / shards))
start=$(date +%s)
pids=()
for ((s = 0; s < shards; s++)); do
    env "${prefix}_EVENTS=$per" "${prefix}_SEED=$((1000 + 100000 * s))" NX_SOAK_DATA="$data" \
        "$dir/tests/nx320_tests" --gtest_filter="$filter" >"$dir/$kind-soak-$s.log" 2>&1 &
    pids+=($!)
done
status=0
for ((s = 0; s < shards; s++)); do
    wait "${pids[$s]}" || status=1
    grep -E "$summary:|Failure|seed [0-9]+" "$dir/$kind-soak-$s.log" | grep -v " run [0-9]*: " || true
done
echo "$summary: $events events asked for in $shards shard(s) with $data, $(($(date +%s) - start)) s"
exit $status
