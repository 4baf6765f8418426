#!/usr/bin/env bash
# The browser test of the web page (web_test.mjs beside this script): builds the page
# (tools/web.sh --build-only), installs puppeteer-core and axe-core as package-lock.json pins
# them, and runs the test against the desktop build's nx320 (build/, which tools/test.sh has
# built) in chromium and, where it starts, Firefox ESR. Skips with a message, and succeeds, only
# when chromium cannot start on this machine (Firefox alone is skipped with a message).
#   tests/web/run.sh [--shots DIR]   DIR: where to write the README's pictures of the page
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
tools/web.sh --build-only
built=$SECONDS
(
    cd tests/web
    # Every pinned package installed at its version, or a clean install from the lock file.
    node -e '
      const deps = require("./package.json").dependencies;
      for (const [name, version] of Object.entries(deps)) {
        let have = "";
        try { have = require("./node_modules/" + name + "/package.json").version; } catch (e) {}
        if (have !== version) process.exit(1);
      }' || npm ci --no-audit --no-fund
)
rc=0
node tests/web/web_test.mjs --page build-web --nx320 build/nx320 --data data \
    --testdata ../shared/testdata "$@" || rc=$?
echo "web: page built in $((built - start)) s, browser test in $((SECONDS - built)) s"
if [ "$rc" = 77 ]; then
    echo "web: SKIPPED: chromium cannot start here"
    exit 0
fi
exit "$rc"
