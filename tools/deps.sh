#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the simulator window
# need, when some are missing. Runs apt-get as root or through sudo.
#   tools/deps.sh web   also what the web page and its browser test need
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config clang clang-format
          libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
          xvfb xdotool)
if [ "${1:-}" = web ]; then
    packages+=(emscripten chromium python3)
    # Debian's npm, unless node came with an npm of its own (NodeSource's nodejs, which
    # conflicts with Debian's npm).
    command -v npm >/dev/null || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
    # Installed means "ii"; a removed package whose configuration files remain
    # is still known to dpkg but has to be installed again.
    status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)"
    [ "${status:0:2}" = "ii" ] || missing+=("$p")
done
# Firefox ESR for the page's second browser test, where the system offers it (the test skips
# Firefox with a message where it is missing or cannot start).
optional=()
if [ "${1:-}" = web ]; then
    status="$(dpkg-query -W -f='${db:Status-Abbrev}' firefox-esr 2>/dev/null || true)"
    [ "${status:0:2}" = "ii" ] || optional+=(firefox-esr)
fi
[ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
# sudo drops the caller's environment, so the setting goes through env.
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
if [ ${#optional[@]} -gt 0 ]; then
    echo "Installing if offered: ${optional[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${optional[@]}" ||
        echo "deps: ${optional[*]} not installed (the page's test skips Firefox)"
fi
