#!/usr/bin/env bash
# Replays the Benalla flight log in the real window frame under Xvfb and drives the replay's own
# keys: "]" and "[" step the speed up and down (1, 2, 5, 10 ...), "P" pauses and goes on. The
# window's title shows the replay's time and speed; while paused the time stands still. Ctrl+Q
# switches off.
# Exits 77 (skipped) when the shared test data is not there.
set -euo pipefail
binary="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
flight="$root/../shared/testdata/flights/benalla-2009-12-27.igc"
if [ ! -r "$flight" ]; then
    echo "skipped: $flight is not there"
    exit 77
fi
lib="$(cd "$(dirname "$0")" && pwd)/window_session.sh"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat > "$out/session.sh" <<INNER
set -euo pipefail
. "$lib"
cd "$out"
"$binary" --scale 1 --data "$root/data" --igc "$flight" 2> "$out/window.log" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
wid=\$(nx_window)
xdotool windowfocus --sync "\$wid" || true
expect_title() { nx_expect_title "\$wid" "\$1"; }
press() { xdotool key --clearmodifiers "\$1"; }
expect_title 'benalla-2009-12-27.igc [0-9:]+ UTC x1[^0-9]'
press bracketright
expect_title ' x2[^0-9]'
press bracketright
expect_title ' x5[^0-9]'
press bracketleft
expect_title ' x2[^0-9]'
press p
paused=\$(expect_title ' x2 paused')
at=\$(echo "\$paused" | grep -Eo '[0-9:]+ UTC')
# While paused the speed keys still change the title, each in a later pass than the one before:
# from the first to the last change at least one pass each at x5, x10, x20, x10 and x5, which
# would be 5 s of the flight if it went on. The time stays.
for step in 'bracketright x5' 'bracketright x10' 'bracketright x20' 'bracketleft x10' \\
    'bracketleft x5' 'bracketleft x2'; do
    press \${step% *}
    now=\$(expect_title " \${step#* } paused")
    if ! echo "\$now" | grep -qF "\$at"; then
        echo "the replay's time moved while paused: '\$paused', then '\$now'" >&2
        exit 1
    fi
done
press p
expect_title ' x2  -  \\[' >/dev/null
press ctrl+q
nx_expect_stopped \$pid "on Ctrl+Q"
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"
grep -q "benalla-2009-12-27.igc: 7630 fixes" "$out/window.log" || {
    echo "the replay's summary is missing at the end:" >&2
    cat "$out/window.log" >&2
    exit 1
}
echo "the window replayed the flight, changed its speed, paused, went on and stopped"
