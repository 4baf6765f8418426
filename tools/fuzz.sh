#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 60) on a corpus seeded from fuzz/corpus/<target>, data/ and the
# shared real-world test data. Fails on the first crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNX_BUILD_FUZZ=ON -DNX_BUILD_TESTS=OFF -DNX_BUILD_BENCH=OFF \
    -DNX_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
cmake --build "$dir"
for target in "$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    seeds="fuzz/corpus/${name#fuzz_}"
    work="$dir/corpus-run/$name"
    mkdir -p "$work"
    extra=()
    [ -d "$seeds" ] && extra+=("$seeds")
    case "$name" in
        fuzz_waypoint*|fuzz_import*) extra+=(data); [ -d ../shared/testdata ] && extra+=(../shared/testdata) ;;
        fuzz_airspace*) extra+=(data); [ -d ../shared/testdata ] && extra+=(../shared/testdata) ;;
    esac
    echo "--- $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" "${extra[@]}"
done
