#!/usr/bin/env bash
# The editors' long run (tools/soak.sh editors): random keys over the "Task" page, the "Wpt" page
# and "TMan" in the sanitizer build, seed after seed, until the given number of key events
# (default 1000000) was pressed, with the editor invariants checked on every pass; the events are
# shared out over the given number of parallel shards (default 1), with the data files of DIR
# (default data/).
#   tools/editor-soak.sh [--data DIR] [EVENTS] [SHARDS]
exec "$(dirname "$0")/soak.sh" editors "$@"
