#!/usr/bin/env bash
# Flies the glider (--fly) in the real window frame under Xvfb: "D" and "A" bank it right and
# left in 15-degree steps, "W" and "S" change its air speed by 5 km/h, and the control strip right
# of the LCD does the same by mouse; the title shows bank, air speed and altitude. With --record
# the controls become the script's bank and airspeed lines. Ctrl+Q switches off.
set -euo pipefail
binary="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
lib="$(cd "$(dirname "$0")" && pwd)/window_session.sh"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat > "$out/session.sh" <<INNER
set -euo pipefail
. "$lib"
cd "$out"
"$binary" --scale 1 --data "$root/data" --fly --record "$out/flight.keys" 2> "$out/window.log" &
pid=\$!
trap 'kill \$pid 2>/dev/null || true' EXIT
wid=\$(nx_window)
xdotool windowfocus --sync "\$wid" || true
expect_title() { nx_expect_title "\$wid" "\$1" >/dev/null; }
# Each control is followed by the title it gives, so that the next comes in a later pass.
press() { xdotool key --clearmodifiers "\$1"; }
click() { xdotool mousemove --window "\$wid" "\$1" "\$2" click 1; }
expect_title 'bank \+0° +100 km/h +[0-9]+ m'
press d
expect_title 'bank \+15°'
press d
expect_title 'bank \+30°'
press a
expect_title 'bank \+15°'
press w
expect_title '105 km/h'
press s
expect_title '100 km/h'
press s
expect_title '95 km/h'
# The strip: "B >" at (750, 106), "V +" at (750, 180).
click 750 106
expect_title 'bank \+30°'
click 750 180
expect_title '100 km/h'
press ctrl+q
nx_expect_stopped \$pid "on Ctrl+Q"
INNER
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"
for line in " bank 15" " bank 30" " airspeed 105" " airspeed 95" " airspeed 100"; do
    grep -q "$line\$" "$out/flight.keys" || {
        echo "the recording lacks '$line':" >&2
        cat "$out/flight.keys" >&2
        exit 1
    }
done
echo "the window flew the glider by keys and by the strip, and recorded its controls"
