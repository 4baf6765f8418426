#!/usr/bin/env bash
# The unit's recorded flights read by an independent IGC reader: replays the shared Benalla
# flight log at two speeds and the Saarland NMEA file with a state folder, then reads every
# recorded file with igc-parser in strict mode (check_flights.mjs beside this script) and
# compares the fixes with the source's track. Installs igc-parser as package-lock.json pins it.
# Skips (exit 77) when the shared test data or the reader cannot be had on this machine.
set -euo pipefail
nx320="$1"
cd "$(dirname "$0")/../.."
benalla=../shared/testdata/flights/benalla-2009-12-27.igc
saarland=../shared/testdata/nmea/saarland-2024-12-28.nmea
[ -f "$benalla" ] && [ -f "$saarland" ] || { echo "igc: SKIPPED: no ../shared/testdata"; exit 77; }
command -v node >/dev/null || { echo "igc: SKIPPED: no node"; exit 77; }
(
    cd tests/igc
    pinned="$(node -p "require('./package.json').dependencies['igc-parser']")"
    have="$(node -p "require('./node_modules/igc-parser/package.json').version" 2>/dev/null || true)"
    # Two suites at once may install side by side: npm ci writes node_modules anew, so the
    # install goes through a folder of this run and is moved into place.
    if [ "$have" != "$pinned" ]; then
        work="$(mktemp -d)"
        cp package.json package-lock.json "$work/"
        (cd "$work" && npm ci --no-audit --no-fund >/dev/null 2>&1) || {
            rm -rf "$work"
            exit 77
        }
        rm -rf node_modules.new && mv "$work/node_modules" node_modules.new
        rm -rf node_modules && mv node_modules.new node_modules || true
        rm -rf "$work"
    fi
) || { echo "igc: SKIPPED: igc-parser cannot be installed here"; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
run() { # passes, then the unit's flight options
    local passes="$1"
    shift
    local dir
    dir="$(mktemp -d "$tmp/run-XXXXXX")"
    mkdir -p "$dir/state"
    printf '%s off\n' "$passes" >"$dir/run.keys"
    "$nx320" --headless --script "$dir/run.keys" --data data "$@" --state "$dir/state" \
        2>"$dir/err.txt" || { cat "$dir/err.txt" >&2; exit 1; }
    echo "$dir/state/flights"
}
check=(node tests/igc/check_flights.mjs)
"${check[@]}" --flights "$(run 2300 --igc "$benalla" --speed 100)" --source "$benalla" --count 1
"${check[@]}" --flights "$(run 13000 --igc "$benalla" --speed 10)" --source "$benalla" --count 1
"${check[@]}" --flights "$(run 5200 --nmea "$saarland")" --count 1
# The hand-flown glider: air speed, satellites and a turn.
"${check[@]}" --flights "$(run 3000 --fly --wind 270/20)" --count 1
