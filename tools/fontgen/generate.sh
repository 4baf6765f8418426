#!/bin/sh
# Regenerates the kit's compiled-in bitmap fonts, core/kit/fonts/*.cpp, from the font files of
# Debian packages. Run by hand after changing fontgen, a fixes file or a font choice here; the
# generated sources are committed, so neither CI nor a normal build needs FreeType or the fonts.
#
# Needs: cmake, ninja, a C++20 compiler, libfreetype-dev, libpng-dev and the font packages
#   xfonts-75dpi fonts-terminus-otb fonts-dejavu-core fonts-quicksand
#
# Environment: BUILD_DIR (default build-fontgen) where fontgen is built; SHEET_DIR, if set, gets
# a glyph sheet PNG per font for looking at the result; FONTGEN_ARGS are added to every fontgen
# call (e.g. FONTGEN_ARGS="--dump 0xAB,0xB0" prints those glyphs in the fixes-file format).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${BUILD_DIR:-build-fontgen}
out=core/kit/fonts
fixes=tools/fontgen/fixes

cmake -S tools/fontgen -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" fontgen >&2
fontgen="$build/fontgen"

X75=/usr/share/fonts/X11/75dpi
TERMINUS=/usr/share/fonts/opentype/terminus
DEJAVU=/usr/share/fonts/truetype/dejavu
QUICKSAND=/usr/share/fonts/truetype/quicksand

for f in $X75/helvR10-ISO8859-1.pcf.gz $TERMINUS/terminus-bold.otb $DEJAVU/DejaVuSans-Bold.ttf \
    $QUICKSAND/Quicksand-Bold.ttf; do
    if [ ! -f "$f" ]; then
        echo "missing $f: apt-get install xfonts-75dpi fonts-terminus-otb fonts-dejavu-core" \
            "fonts-quicksand" >&2
        exit 1
    fi
done

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "unknown version"; }

LIC_ADOBE="Adobe/DEC bitmap font licence (permission to use, copy, modify, distribute and sell\
 with the copyright notices kept), see core/kit/fonts/LICENSES/xfonts-75dpi.txt"
LIC_TERMINUS="SIL Open Font License 1.1, Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, with\
 Reserved Font Name \"Terminus Font\"; see core/kit/fonts/LICENSES/fonts-terminus-otb.txt"
LIC_DEJAVU="Bitstream Vera Fonts licence (DejaVu changes are in the public domain), see\
 core/kit/fonts/LICENSES/fonts-dejavu-core.txt"
LIC_QUICKSAND="SIL Open Font License 1.1, Copyright 2011 The Quicksand Project Authors, see\
 core/kit/fonts/LICENSES/fonts-quicksand.txt"

mkdir -p "$out"
[ -n "${SHEET_DIR:-}" ] && mkdir -p "$SHEET_DIR"

# gen FILE NAME DESCRIPTION PACKAGE LICENCE fontgen-options...
gen() {
    file=$1 name=$2 desc=$3 pkg=$4 lic=$5
    shift 5
    set -- "$@" --name "$name" --description "$desc" --out "$out/$file" \
        --source-note "Debian package $pkg $(version "$pkg")" --licence-note "$lic"
    [ -f "$fixes/$name.txt" ] && set -- "$@" --fixes "$fixes/$name.txt"
    [ -n "${SHEET_DIR:-}" ] && set -- "$@" --sheet-dir "$SHEET_DIR"
    # shellcheck disable=SC2086 # FONTGEN_ARGS is a list of words
    "$fontgen" "$@" ${FONTGEN_ARGS:-}
}

# The small sizes come from hand-tuned bitmap fonts: outlines thresholded at these sizes lose
# commas, degree signs and guillemets on a two-level panel. The regular faces are condensed like
# the bold one below (a glyph at least 5 pixels wide loses one inner column where that keeps its
# shape, and letters stand one blank column apart), so that the labels and values of the pages
# fit the rectangles the dialogs give them; the digits keep one width, so numbers do not jump.
gen Font10_1.cpp GUI_Font10_1 "10 px regular proportional font, condensed" xfonts-75dpi \
    "$LIC_ADOBE" --face $X75/helvR10-ISO8859-1.pcf.gz --size 10 --height 10 --baseline 8 \
    --condense 5 --tighten --even-digits
gen Font13_1.cpp GUI_Font13_1 "13 px regular proportional font, condensed" xfonts-75dpi \
    "$LIC_ADOBE" --face $X75/helvR12-ISO8859-1.pcf.gz --size 12 --height 13 --baseline 10 \
    --condense 5 --tighten --even-digits
gen Font16_1.cpp GUI_Font16_1 "16 px regular proportional font, Latin-1, condensed" \
    xfonts-75dpi "$LIC_ADOBE" --face $X75/helvR14-ISO8859-1.pcf.gz --size 14 --height 16 \
    --baseline 13 --condense 5 --tighten --even-digits
# The bold 16 px face is condensed: every glyph at least 6 pixels wide loses one inner column
# where that keeps its shape, and letters stand one blank column apart instead of two, so that
# the widest soft-key label, "Cancel", fits the 45-pixel column with room to spare.
gen Font16B_1.cpp GUI_Font16B_1 "16 px bold proportional font, condensed" xfonts-75dpi \
    "$LIC_ADOBE" --face $X75/helvB14-ISO8859-1.pcf.gz --size 14 --height 16 --baseline 13 \
    --condense 6 --tighten
# The bold 20 px face is condensed the same way (and its digits keep one width), so that the
# main page's mode, navigation line and infobox values fit their fields and the names of points
# take as little of their lists as the face allows.
gen Font20B_1.cpp GUI_Font20B_1 "20 px bold proportional font, condensed" xfonts-75dpi \
    "$LIC_ADOBE" --face $X75/helvB18-ISO8859-1.pcf.gz --size 18 --height 20 --baseline 16 \
    --condense 6 --tighten --even-digits --variant GUI_Font20B_Info,baseline=15

# The monospace keyboard font: Terminus bold 8x16; the control codes 127..159 show their code
# in a box. The double-height variant shares the glyphs.
gen Font8x16.cpp GUI_Font8x16 "16 px monospace font, 8 px wide" fonts-terminus-otb \
    "$LIC_TERMINUS" --face $TERMINUS/terminus-bold.otb --size 16 --height 16 --baseline 12 \
    --fixed-advance 8 --control-boxes --variant GUI_Font8x16x1x2,ymag=2

# The rounded fonts: Quicksand Bold, 1-bit rendered with the auto-hinter (its own hints give
# uneven stems at these sizes); accented letters are built from their separately rendered
# components, as hinted whole they let the accent touch the letter.
gen FontRounded18B.cpp GUI_FontRounded18B "18 px rounded bold proportional font" \
    fonts-quicksand "$LIC_QUICKSAND" --face $QUICKSAND/Quicksand-Bold.ttf --size 17 \
    --hinting auto --compose-accents --height 18 --baseline 14
gen FontRounded24.cpp GUI_FontRounded24 "24 px rounded proportional display font" \
    fonts-quicksand "$LIC_QUICKSAND" --face $QUICKSAND/Quicksand-Bold.ttf --size 23 \
    --hinting auto --compose-accents --height 24 --baseline 19

# The heavy vario number: DejaVu Sans Bold, 1-bit rendered, strokes widened by one pixel.
gen Font32Heavy.cpp GUI_Font32Heavy "32 px heavy proportional font" fonts-dejavu-core \
    "$LIC_DEJAVU" --face $DEJAVU/DejaVuSans-Bold.ttf --size 30 --smear 1 --height 32 \
    --baseline 25

if command -v clang-format >/dev/null; then clang-format -i "$out"/Font*.cpp; fi
