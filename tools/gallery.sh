#!/usr/bin/env bash
# Remakes docs/screens.md, the gallery of the unit's screens: one headless run of the simulator
# with the sample data of data/ walks the screens through the keys, as a pilot would, and takes
# a picture of the LCD (640 x 240, scale 1) of each into docs/screens/. Run it after any change
# to a screen's look; review the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=build
cmake -S . -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" --target nx320 >/dev/null
out=docs/screens
mkdir -p "$out"
rm -f "$out"/*.png

script=$(mktemp)
md=$(mktemp)
trap 'rm -f "$script" "$md"' EXIT
pass=1
# The two start-up reports of the data import are closed first.
say() { echo "$pass $*" >>"$script"; pass=$((pass + 1)); }
key() { say "key $1"; }
push() { say push; }
turn() { say "turn $1 $2"; }
wait() { pass=$((pass + $1)); }
shot() {
    echo "$pass shot $root/$out/$1.png" >>"$script"
    printf '### %s\n\n![%s](screens/%s.png)\n\n' "$2" "$2" "$1" >>"$md"
    pass=$((pass + 1))
}

wait 1; key 1; wait 1; key 1; wait 22
shot main-goto 'Main page, "GT:" (go to a point)'
turn a +1; push; wait 2
shot main-goto-list 'Main page, "GT:", the target list'
push; wait 22
shot main-goto-navbox 'Main page, "GT:", the navigation box for an airfield'
turn a -1; push; turn a +1; push; wait 22
shot main-task 'Main page, "TA:" (fly the task)'
turn a +1; push; wait 2
shot main-task-list 'Main page, "TA:", the task points'
key 2; wait 2; key 3; wait 3
shot task-manager 'Task manager "TMan", area task'
key 1; wait 2
# A racing task chosen on the "Task" page (its second task).
key 1; wait 2; push; turn a +1; push; wait 1; key 1; wait 22
key 3; wait 3
shot task-manager-racing 'Task manager "TMan", racing task'
key 1; wait 2
turn a -1; push; turn a +1; push; wait 22
shot main-emergency 'Main page, "EM:" (reachable landing fields)'
turn a +1; push; wait 2
shot main-emergency-list 'Main page, "EM:", the reachable-field list and its box'
key 2; wait 2
key 2; wait 2
shot map-keys 'The map with the keys'
key 2; wait 2
shot map-zoom 'The zoom list'
key 2; wait 2; key 4; wait 2; push; wait 2
shot map-asinfo 'Airspace information "ASInfo"'
key 1; wait 2; key 1; wait 2
key 1; wait 2
for name in Task Display Map NX310; do
    shot "menu1-$(echo "$name" | tr 'A-Z/' 'a-z-')" "\"Menu1\", page \"$name\""
    key 2; wait 1
done
key 4; wait 2
for name in User/Nav Wpt Logger Config1 Config2 Info; do
    shot "menu2-$(echo "$name" | tr 'A-Z/' 'a-z-')" "\"Menu2\", page \"$name\""
    [ "$name" = Info ] || { key 2; wait 1; }
done
for _ in 1 2 3 4 5; do key 3; done
key 4; wait 2
shot service '"Service"'
key 4; wait 2
push; key 3; wait 2
shot keyboard 'The keyboard (a new task'"'"'s name)'
push; turn b +1; push; key 1; wait 2
shot task-edit '"Task" page in edit mode'
key 1; wait 2
shot question 'A question: saving the new task'
key 2; wait 2

{
    echo "# Screens"
    echo
    echo "Every screen of the unit as the LCD shows it (640 x 240), made by \`tools/gallery.sh\` from one"
    echo "headless run with the sample data of \`data/\`. Run the script again after changing a screen."
    echo
    cat "$md"
} >docs/screens.md
(cd data && "$root/$dir/nx320" --headless --script "$script")
git status --short docs
