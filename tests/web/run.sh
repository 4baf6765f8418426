#!/usr/bin/env bash
# The browser test of the web page (web_test.mjs beside this script): builds the page
# (tools/web.sh --build-only), installs puppeteer-core as package-lock.json pins it, and runs the
# test against the desktop build's nx320 (build/, which tools/test.sh has built). Skips with a
# message, and succeeds, only when the browser cannot start on this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
tools/web.sh --build-only
built=$SECONDS
(
    cd tests/web
    pinned="$(node -p "require('./package.json').dependencies['puppeteer-core']")"
    have="$(node -p "require('./node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)"
    [ "$have" = "$pinned" ] || npm ci --no-audit --no-fund
)
rc=0
node tests/web/web_test.mjs --page build-web --nx320 build/nx320 --data data || rc=$?
echo "web: page built in $((built - start)) s, browser test in $((SECONDS - built)) s"
if [ "$rc" = 77 ]; then
    echo "web: SKIPPED: the browser cannot start here"
    exit 0
fi
exit "$rc"
