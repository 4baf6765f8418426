#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 60; "long" is an hour per target, for a deeper run before a release).
# Further arguments name the targets to run (e.g. airspace_line); by default all
# run. Fails on the first crash; prints each target's number of runs and runs per
# second at the end.
#
# Seeds: fuzz/corpus/<target>, and from the data files (data/ and the shared
# real-world files): whole files for the file target, short pieces for the line
# targets (one airspace block, four waypoint lines, a CUP header and three points, or eight
# lines of a flight log or an NMEA stream, per seed), so that a line target's run costs what a
# few lines cost.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ "$seconds" = long ] && seconds=3600
shift || true
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNX_BUILD_FUZZ=ON -DNX_BUILD_TESTS=OFF -DNX_BUILD_BENCH=OFF \
    -DNX_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
cmake --build "$dir"

data_dirs=(data)
[ -d ../shared/testdata ] && data_dirs+=(../shared/testdata)
data_files=()
for d in "${data_dirs[@]}"; do data_files+=("$d"/*); done
flight_files=()
[ -d ../shared/testdata ] && flight_files+=(../shared/testdata/flights/* ../shared/testdata/nmea/*)

# split_airspace OUT FILE...: one seed per airspace block (from an AC, TO or TC line to the
# next), cut to its first twelve lines; the lines before the first block are left out.
split_airspace() {
    local out=$1
    shift
    for f in "$@"; do
        case "$f" in *.txt) ;; *) continue ;; esac
        awk -v prefix="$out/$(basename "$f")-" '
            /^[ \t]*(AC|TO|TC)/ {
                if (file) close(file)
                file = sprintf("%s%05d", prefix, ++n)
                lines = 0
            }
            file && lines++ < 12 { print > file }' "$f"
    done
}

# split_lines OUT EXT FILE...: one seed per eight lines of the flight files ending in EXT
# (the flight logs and NMEA streams beside the project).
split_lines() {
    local out=$1 ext=$2
    shift 2
    for f in "$@"; do
        case "$f" in *."$ext") split -l 8 -a 5 -d "$f" "$out/$(basename "$f")-" ;; esac
    done
}

# split_waypoints OUT FILE...: one seed per four lines of a waypoint file.
split_waypoints() {
    local out=$1
    shift
    for f in "$@"; do
        case "$f" in *.wht) split -l 4 -a 5 -d "$f" "$out/$(basename "$f")-" ;; esac
    done
}

# split_cup OUT FILE...: one seed per three point lines of a CUP file, each after the file's
# header line (the files beside the project's data are in their cup/ folder).
split_cup() {
    local out=$1
    shift
    for f in "$@"; do
        case "$f" in *.cup) ;; *) continue ;; esac
        awk -v prefix="$out/$(basename "$f")-" '
            NR == 1 { header = $0; next }
            (NR - 2) % 3 == 0 {
                if (file) close(file)
                file = sprintf("%s%05d", prefix, ++n)
                print header > file
            }
            { print > file }' "$f"
    done
}
cup_files=()
for d in "${data_dirs[@]}"; do
    [ -d "$d/cup" ] && cup_files+=("$d"/cup/*.cup)
done

summary=()
for target in "$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    if [ $# -gt 0 ]; then
        wanted=false
        for t in "$@"; do [ "$name" = "fuzz_$t" ] || [ "$name" = "$t" ] && wanted=true; done
        $wanted || continue
    fi
    seeds="fuzz/corpus/${name#fuzz_}"
    work="$dir/corpus-run/$name"
    pieces="$dir/seeds/$name"
    mkdir -p "$work"
    rm -rf "$pieces"
    extra=()
    [ -d "$seeds" ] && extra+=("$seeds")
    max_len=65536
    case "$name" in
        fuzz_import*) extra+=("${data_dirs[@]}") ;;
        fuzz_airspace*)
            max_len=1024
            mkdir -p "$pieces"
            split_airspace "$pieces" "${data_files[@]}"
            extra+=("$pieces")
            ;;
        fuzz_cup*)
            max_len=1024
            mkdir -p "$pieces"
            split_cup "$pieces" "${data_files[@]}" "${cup_files[@]}"
            extra+=("$pieces")
            ;;
        fuzz_igc* | fuzz_nmea*)
            max_len=1024
            mkdir -p "$pieces"
            ext=igc
            [ "$name" = fuzz_nmea_line ] && ext=nmea
            split_lines "$pieces" "$ext" "${flight_files[@]}"
            extra+=("$pieces")
            ;;
        fuzz_waypoint*)
            max_len=1024
            mkdir -p "$pieces"
            split_waypoints "$pieces" "${data_files[@]}"
            extra+=("$pieces")
            ;;
    esac
    log="$dir/$name.log"
    echo "--- $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" "${extra[@]}" 2>&1 | tee "$log"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    summary+=("$(printf '%-22s %10s runs in %ss, %7s runs/s' "$name" "$runs" "$seconds" "$rate")")
done
echo "--- fuzzing done"
printf '%s\n' "${summary[@]}"
