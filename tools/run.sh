#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it with the
# bundled sample data. Extra arguments go to nx320 (e.g. --scale 3).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nx320
exec build/nx320 --data data "$@"
