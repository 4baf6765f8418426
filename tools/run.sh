#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it with the
# bundled sample data, keeping the pilot's state in the user's data folder
# ($XDG_DATA_HOME/nx320, or ~/.local/share/nx320). Extra arguments go to nx320
# (e.g. --scale 3, or --fresh to start fresh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nx320
state="${XDG_DATA_HOME:-$HOME/.local/share}/nx320"
mkdir -p "$state"
exec build/nx320 --data data --state "$state" "$@"
