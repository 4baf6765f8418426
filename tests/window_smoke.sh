#!/usr/bin/env bash
# Starts the real window frame under Xvfb at scale 2, lets it take a picture of itself (at
# that scale), clicks the drawn off key with a synthetic mouse event and expects a clean exit.
set -euo pipefail
binary="$1"
lib="$(cd "$(dirname "$0")" && pwd)/window_session.sh"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat > "$out/session.sh" <<INNER
set -euo pipefail
. "$lib"
"$binary" --scale 2 --data "$(dirname "$0")/../data" --snapshot "$out/panel.png" --snapshot-after 1500 &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
wid=\$(nx_window)
nx_wait "the frame's picture of itself" 60 test -s "$out/panel.png"
# The off key is drawn at (44, 291) of the 770 x 316 front panel, twice as far at scale 2.
xdotool mousemove --window "\$wid" 88 582 click 1
nx_expect_stopped \$pid "after the off key"
INNER
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$out/session.sh"
test -s "$out/panel.png" || { echo "the frame wrote no picture of itself" >&2; exit 1; }
# The PNG header's width and height (bytes 16-23, big-endian): 1540 x 632.
size=$(od -An -tu1 -j16 -N8 "$out/panel.png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
test "$size" = "1540x632" || { echo "the picture is $size, not 1540x632" >&2; exit 1; }
echo "window frame started, pictured itself and stopped on the off key"
