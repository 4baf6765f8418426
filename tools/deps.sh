#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the simulator window
# need, when some are missing. Runs apt-get as root or through sudo.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config clang clang-format
          libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xdotool)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
