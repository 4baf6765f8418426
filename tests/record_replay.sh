#!/usr/bin/env bash
# Drives the real window frame under Xvfb with synthetic key presses while it records them
# (--record), takes screenshots with F12 on the way, then replays the recording headless with
# the same data and compares every dump the window wrote with the replay's dump of that pass.
set -euo pipefail
binary="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
lib="$(cd "$(dirname "$0")" && pwd)/window_session.sh"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir "$out/window" "$out/replay"
cat > "$out/session.sh" <<INNER
set -euo pipefail
. "$lib"
cd "$out/window"
"$binary" --scale 1 --data "$root/data" --record "$out/run.keys" 2> "$out/window.log" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
wid=\$(nx_window)
xdotool windowfocus --sync "\$wid" || true
# Each key once the unit has taken the one before (the recording names it).
press() { for k in "\$@"; do nx_key_taken "$out/run.keys" "\$k"; done; }
press F1 Return      # the import's two reports: soft key 1, then the knob
press F12            # a screenshot of the main page
press F1 F2 Down Down Down Right F12 # "Menu", "Page", the knob on both axes
press F1 F2 F12      # "Main", "Map"
# The off key is drawn at (44, 291) of the 770 x 316 front panel.
xdotool mousemove --window "\$wid" 44 291 click 1
nx_expect_stopped \$pid "after the off key"
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"
echo "--- the recording"
cat "$out/run.keys"
dumps=$(awk '$2 == "dump" { print $3 }' "$out/run.keys")
test "$(echo "$dumps" | wc -w)" -ge 4 || { echo "the recording has too few dumps" >&2; exit 1; }
grep -q "key 1" "$out/run.keys" || { echo "the recording has no keys" >&2; exit 1; }
(cd "$out/replay" && "$binary" --headless --script "$out/run.keys" --data "$root/data" 2>/dev/null)
for d in $dumps; do
    test -s "$out/window/$d" || { echo "the window wrote no $d" >&2; exit 1; }
    if ! diff -u "$out/window/$d" "$out/replay/$d"; then
        echo "the replay's screen differs from the window's ($d)" >&2
        exit 1
    fi
    png="${d%.txt}.png"
    cmp "$out/window/$png" "$out/replay/$png" || { echo "$png differs" >&2; exit 1; }
done
echo "window run recorded and replayed headless: $(echo "$dumps" | wc -w) screens identical"
