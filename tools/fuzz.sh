#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 60), or with "long" until it has run its number of inputs: 10 million
# for a line target (the *_line targets and the key script), 1 million for a
# whole-file or state target (a deeper run before a release; NX_FUZZ_MAX_SECONDS,
# default 4 hours, ends a target that is slower than that).
# Further arguments name the targets to run (e.g. airspace_line); by default all
# run. Every input has 10 s (-timeout) and 2 GiB (-rss_limit_mb), so that a slow
# or greedy input is a finding. NX_FUZZ_JOBS targets (default 2) run at once, the
# build takes NX_JOBS (default 4) jobs. At the end a table gives per target the
# inputs run, the rate, the coverage (edges and features), the corpus and the
# findings (build-fuzz/findings/<target>/); a finding fails the script.
#
# Seeds: fuzz/corpus/<target>, and from the data files (data/ and the shared
# real-world files): whole files for the file target, short pieces for the line
# targets (one airspace block, four waypoint lines, a CUP header and three points, or eight
# lines of a flight log or an NMEA stream, per seed), so that a line target's run costs what a
# few lines cost.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
long=false
if [ "$seconds" = long ]; then
    long=true
    seconds="${NX_FUZZ_MAX_SECONDS:-14400}"
fi
case "$seconds" in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS|long] [TARGET...]" >&2; exit 2 ;; esac
shift || true
jobs="${NX_FUZZ_JOBS:-2}"
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNX_BUILD_FUZZ=ON -DNX_BUILD_TESTS=OFF -DNX_BUILD_BENCH=OFF \
    -DNX_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
cmake --build "$dir" -j "${NX_JOBS:-4}"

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

# The number of inputs a target runs in the long run.
goal_of() {
    case "$1" in
        *_line | fuzz_script) echo 10000000 ;;
        *) echo 1000000 ;;
    esac
}

# fuzz_one TARGET: runs it with its seeds; its output goes to build-fuzz/TARGET.log and its
# findings to build-fuzz/findings/TARGET/.
fuzz_one() {
    local target=$1 name seeds work pieces extra max_len ext limit
    name="$(basename "$target")"
    seeds="fuzz/corpus/${name#fuzz_}"
    work="$dir/corpus-run/$name"
    pieces="$dir/seeds/$name"
    rm -rf "$pieces" "$dir/findings/$name"
    mkdir -p "$work" "$dir/findings/$name"
    extra=()
    [ -d "$seeds" ] && extra+=("$seeds")
    max_len=65536
    case "$name" in
        fuzz_import*)
            # Twice the longest line the importer takes, so that an overlong line fits.
            max_len=8192
            extra+=("${data_dirs[@]}")
            ;;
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
    limit=()
    $long && limit=(-runs="$(goal_of "$name")")
    "$target" -max_total_time="$seconds" "${limit[@]}" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/$name/" \
        "$work" "${extra[@]}" >"$dir/$name.log" 2>&1
}

targets=()
for target in "$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    if [ $# -gt 0 ]; then
        wanted=false
        for t in "$@"; do [ "$name" = "fuzz_$t" ] || [ "$name" = "$t" ] && wanted=true; done
        $wanted || continue
    fi
    targets+=("$target")
done

if $long; then
    echo "--- fuzzing each target to its number of inputs (at most ${seconds}s), $jobs at once"
else
    echo "--- fuzzing each target for ${seconds}s, $jobs at once"
fi
status=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    name="$(basename "$target")"
    echo "--- $name"
    (
        rc=0
        fuzz_one "$target" || rc=$?
        echo "$rc" >"$dir/$name.status"
        echo "--- $name ended ($rc)"
    ) &
done
wait

# The table: per target what its log's final statistics and last status line say.
failed=false
printf '%-22s %12s %10s %9s %8s %8s %8s  %s\n' target inputs goal "inputs/s" edges features \
    corpus findings
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    log="$dir/$name.log"
    rc="$(cat "$dir/$name.status" 2>/dev/null || echo 1)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    edges="$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')"
    features="$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')"
    corpus="$(echo "$last" | sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p')"
    findings="$(find "$dir/findings/$name" -type f | wc -l)"
    goal="-"
    $long && goal="$(goal_of "$name")"
    note=""
    if [ "$rc" != 0 ] || [ "$findings" -gt 0 ]; then
        failed=true
        note="  (failed with $rc; see $log)"
    elif $long && [ "${runs:-0}" -lt "$goal" ]; then
        note="  (short of its goal: at most ${seconds}s)"
    fi
    printf '%-22s %12s %10s %9s %8s %8s %8s  %s%s\n' "$name" "${runs:-?}" "$goal" "${rate:-?}" \
        "${edges:-?}" "${features:-?}" "${corpus:-?}" "$findings" "$note"
done
if $failed; then
    for target in "${targets[@]}"; do
        name="$(basename "$target")"
        [ "$(cat "$dir/$name.status" 2>/dev/null || echo 1)" = 0 ] && continue
        echo "--- the end of $dir/$name.log"
        tail -n 40 "$dir/$name.log"
    done
    exit 1
fi
echo "--- fuzzing done"
