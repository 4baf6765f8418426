#!/usr/bin/env bash
# A recording starts the run it recorded: the real window frame under Xvfb replays the Benalla
# flight log at speed 10 from a kept state, while it records its keys (--record); the replay's
# own keys ("]" faster, "P" pause and on) are pressed on the way and screenshots taken with F12.
# The recording's header keeps the run's options (the data folder, the flight log, its speed,
# and a copy of the kept state it started from); `nx320 --headless --script RECORDING` with no
# other option then gives the window's screens, and leaves the pilot's kept state as it was.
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
mkdir "$out/window" "$out/replay" "$out/state"
# A kept state of the pilot's own: "imperial" chosen on the "Display" page; leaving the menus
# writes it.
printf '2 key 1\n3 key 1\n5 key 1\n6 key 2\n7 push\n8 turn a +1\n9 push\n10 key 1\n12 off\n' \
    > "$out/state.keys"
(cd "$root/data" && "$binary" --headless --script "$out/state.keys" --state "$out/state" 2>/dev/null)
test -s "$out/state/nx320.state" || { echo "no kept state was written" >&2; exit 1; }
cat > "$out/session.sh" <<INNER
set -euo pipefail
. "$lib"
cd "$out/window"
"$binary" --scale 1 --data "$root/data" --igc "$flight" --speed 10 --state "$out/state" \
    --record "$out/run.keys" 2> "$out/window.log" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
wid=\$(nx_window)
xdotool windowfocus --sync "\$wid" || true
# Each key once the unit has taken the one before (the recording names it).
press() { for k in "\$@"; do nx_key_taken "$out/run.keys" "\$k"; done; }
press F1 F1          # the start-up reports of the two data files
press bracketright   # speed 20
press F12
press p              # pause
press F12
press p bracketleft  # on again, speed 10
press F1 F2 F12      # "Menu", "Page": the "Display" page shows the kept "imperial"
press F1 F12         # "Main"
xdotool key --clearmodifiers ctrl+q
nx_expect_stopped \$pid "on Ctrl+Q"
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"
# The state as the window's run left it (leaving the menus and switching off write it).
before=$(sha256sum < "$out/state/nx320.state")
echo "--- the recording"
cat "$out/run.keys"
for want in "option --data \"$root/data\"" "option --igc \"$(realpath "$flight")\"" \
    'option --speed "10"' "option --state-from \"$out/run.keys.state\"" \
    ' replay faster' ' replay pause' ' replay slower'; do
    grep -qF -- "$want" "$out/run.keys" || { echo "the recording lacks: $want" >&2; exit 1; }
done
grep -q -- '--state "' "$out/run.keys" && { echo "the recording names the pilot's state" >&2; exit 1; }
dumps=$(awk '$2 == "dump" { print $3 }' "$out/run.keys")
test "$(echo "$dumps" | wc -w)" -ge 5 || { echo "the recording has too few dumps" >&2; exit 1; }
# The recording alone starts the same run.
(cd "$out/replay" && "$binary" --headless --script "$out/run.keys" 2> "$out/replay.log") || {
    cat "$out/replay.log" >&2
    exit 1
}
for d in $dumps; do
    test -s "$out/window/$d" || { echo "the window wrote no $d" >&2; exit 1; }
    if ! diff -u "$out/window/$d" "$out/replay/$d"; then
        echo "the replay's screen differs from the window's ($d)" >&2
        exit 1
    fi
    png="${d%.txt}.png"
    cmp "$out/window/$png" "$out/replay/$png" || { echo "$png differs" >&2; exit 1; }
done
grep -q 'items=\["metric","imperial"\] value=1' "$out/replay/$(echo "$dumps" | sed -n 3p)" || {
    echo "the replay did not start from the kept state" >&2
    exit 1
}
test "$(sha256sum < "$out/state/nx320.state")" = "$before" || {
    echo "the replay changed the pilot's kept state" >&2
    exit 1
}
echo "the recording replayed its run headless from its own options: $(echo "$dumps" | wc -w) screens identical"
