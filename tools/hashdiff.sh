#!/usr/bin/env bash
# Names the first pass where two runs differ, from what `nx320 --headless --script S --hash`
# (or --hash=dump) printed for each: one "pass P crc32 XXXXXXXX" line per pass (or per dump,
# with the dump's file after it).
#   tools/hashdiff.sh before.txt after.txt
# Exits 0 when the runs agree on every pass and end at the same pass, 1 when they differ (the
# first pass that differs is named), 2 on a bad argument.
set -euo pipefail
if [ $# -ne 2 ] || [ ! -r "$1" ] || [ ! -r "$2" ]; then
    echo "usage: tools/hashdiff.sh RUN-A.txt RUN-B.txt (each the output of nx320 --hash)" >&2
    exit 2
fi
# The hash lines of a run, one "PASS CRC [FILE]" a line (other output is left out).
hashes() { awk '$1 == "pass" && $3 == "crc32" { print $2, $4, ($5 == "dump" ? $6 : "") }' "$1"; }
paste -d '|' <(hashes "$1") <(hashes "$2") | awk -F '|' -v a="$1" -v b="$2" '
    {
        if ($1 == "") { printf "%s ends after %d passes; %s goes on\n", a, NR - 1, b; bad = 1; exit }
        if ($2 == "") { printf "%s ends after %d passes; %s goes on\n", b, NR - 1, a; bad = 1; exit }
        split($1, x, " "); split($2, y, " ")
        if (x[1] != y[1]) {
            printf "the runs are out of step: pass %s in %s, pass %s in %s\n", x[1], a, y[1], b
            bad = 1; exit
        }
        if (x[2] != y[2]) {
            printf "the runs differ first at pass %s%s: crc32 %s in %s, %s in %s\n", x[1],
                   (x[3] != "" ? " (" x[3] ")" : ""), x[2], a, y[2], b
            bad = 1; exit
        }
    }
    END {
        if (bad) exit 1
        printf "the runs agree on all %d passes\n", NR
    }'
