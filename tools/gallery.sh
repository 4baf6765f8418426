#!/usr/bin/env bash
# Remakes docs/screens.md, the gallery of the unit's screens: one headless run of the simulator
# with the sample data of data/ walks the screens through the keys, as a pilot would, and takes
# a picture of the LCD (640 x 240, scale 1) of each into docs/screens/. Each screen of the table
# names a text it must show (a text its caption is about), checked with the script's `expect`
# in the same pass as its picture: a screen that does not show what its caption says fails the
# run. Run it after any change to a screen's look; review the pictures before committing them.
#   tools/gallery.sh                      remake docs/screens.md and docs/screens/
#   tools/gallery.sh --check NX320 [DIR]  only walk and check with the program NX320, the
#                                         pictures and dumps into DIR (a folder of its own,
#                                         removed when every screen passed, when none is given);
#                                         docs stay as they are. CTest runs this as
#                                         Gallery.EveryScreenShowsItsCaption.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=build
check=""
if [ "${1:-}" = "--check" ]; then
    binary="$(realpath "${2:?--check needs the nx320 program}")"
    if [ -n "${3:-}" ]; then
        mkdir -p "$3"
        check="$(cd "$3" && pwd)"
    else
        check="$(mktemp -d)"
        # Kept and named when a screen fails.
        trap 'if [ $? -eq 0 ]; then rm -rf "$check"; else echo "the screens: $check" >&2; fi' EXIT
    fi
    out="$check"
else
    cmake -S . -B "$dir" -G Ninja >/dev/null
    cmake --build "$dir" --target nx320 >/dev/null
    out=$root/docs/screens
    binary=$root/$dir/nx320
    mkdir -p "$out"
    rm -f "$out"/*.png
fi

script="$out/gallery.keys"
md="$out/gallery.md"
[ -n "$check" ] || { script=$(mktemp); md=$(mktemp); trap 'rm -f "$script" "$md"' EXIT; }
: >"$script"
: >"$md"
pass=1
say() { echo "$pass $*" >>"$script"; pass=$((pass + 1)); }
key() { say "key $1"; }
push() { say push; }
turn() { say "turn $1 $2"; }
wait() { pass=$((pass + $1)); }
# shot NAME CAPTION TEXT: the picture NAME with its caption; TEXT is on the screen then.
shot() {
    echo "$pass shot $out/$1.png" >>"$script"
    [ -n "$check" ] && echo "$pass dump $out/$1.txt" >>"$script"
    echo "$pass expect \"$3\"   # $1" >>"$script"
    printf '### %s\n\n![%s](screens/%s.png)\n\n' "$2" "$2" "$1" >>"$md"
    pass=$((pass + 1))
}

# The two start-up reports of the data import are closed first.
wait 1; key 1; wait 1; key 1; wait 22
shot main-goto 'Main page, "GT:" (go to a point)' 'GT:'
turn a +1; push; wait 2
shot main-goto-list 'Main page, "GT:", the target list' 'AD Hochfranken'
turn a +3; push; wait 22 # "Amberg-Rammertshof", an airfield
shot main-goto-navbox 'Main page, "GT:", the navigation box for an airfield' 'F 123.455'
turn a -1; push; turn a +1; push; wait 22
shot main-task 'Main page, "TA:" (fly the task)' 'TA:'
turn a +1; push; wait 2
shot main-task-list 'Main page, "TA:", the task points' 'S: S/F line 5 km'
key 2; wait 2; key 3; wait 3
shot task-manager 'Task manager "TMan", area task' 'set WP'
key 1; wait 2
# A racing task chosen on the "Task" page (its second task).
key 1; wait 2; push; turn a +1; push; wait 1; key 1; wait 22
key 3; wait 3
shot task-manager-racing 'Task manager "TMan", racing task' 'Race'
key 1; wait 2
turn a -1; push; turn a +1; push; wait 22
shot main-emergency 'Main page, "EM:" (reachable landing fields)' 'EM:'
turn a +1; push; wait 2
shot main-emergency-list 'Main page, "EM:", the reachable-field list and its box' 'Emergency'
key 2; wait 2
key 2; wait 2
shot map-keys 'The map with the keys' 'Zoom'
key 2; wait 2
shot map-zoom 'The zoom list' '500 km'
key 2; wait 2; key 4; wait 2; push; wait 2
shot map-asinfo 'Airspace information "ASInfo"' 'ASInfo'
key 1; wait 2; key 1; wait 2
key 1; wait 2
# Each page of a menu set shows its frame's title and its tab.
for name in Task Display Map NX310; do
    shot "menu1-$(echo "$name" | tr 'A-Z/' 'a-z-')" "\"Menu1\", page \"$name\"" "$name"
    key 2; wait 1
done
key 4; wait 2
for name in User/Nav Wpt Logger Config1 Config2 Info; do
    shot "menu2-$(echo "$name" | tr 'A-Z/' 'a-z-')" "\"Menu2\", page \"$name\"" "$name"
    [ "$name" = Info ] || { key 2; wait 1; }
done
for _ in 1 2 3 4 5; do key 3; done
key 4; wait 2
shot service '"Service"' 'pDyn Offs 30'
key 4; wait 2
push; key 3; wait 2
shot keyboard 'The keyboard (a new task'"'"'s name)' 'Editor'
push; turn b +1; push; key 1; wait 2
shot task-edit '"Task" page in edit mode' 'Turnpt/Area'
# "Edit Data" has the focus and is pressed: the push saves, and the new task without points fails
# its checks.
push; wait 2
shot question 'A question: the new task without points is not saved' 'OK: edit again'
key 2; wait 2

(cd data && "$binary" --headless --script "$script")
[ -n "$check" ] && exit 0
{
    echo "# Screens"
    echo
    echo "Every screen of the unit as the LCD shows it (640 x 240), made by \`tools/gallery.sh\` from one"
    echo "headless run with the sample data of \`data/\`; each screen was checked to show the text its"
    echo "caption is about. Run the script again after changing a screen."
    echo
    cat "$md"
} >docs/screens.md
git status --short docs
