#!/usr/bin/env bash
# The random-key long run (tools/soak.sh keys): random keys from the main page, the menus, the
# service set and the task manager in the sanitizer build, seed after seed, until the given number
# of key events (default 1000000) was pressed, with the key invariants checked on every pass; the
# events are shared out over the given number of parallel shards (default 1), with the data files
# of DIR (default data/).
#   tools/keys-soak.sh [--data DIR] [EVENTS] [SHARDS]
exec "$(dirname "$0")/soak.sh" keys "$@"
