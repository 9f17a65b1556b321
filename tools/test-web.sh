#!/usr/bin/env bash
# The browser suite (tests/web/): builds the web site, installs Chromium and puppeteer-core, and
# plays the page in headless Chromium, comparing its title with the native player of the preset
# given (built before). Usage: tools/test-web.sh [preset]   (default: asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-asan}
start=$(date +%s)
tools/web/install.sh --browser
tools/web.sh --build-only
if [ ! -d tests/web/node_modules/puppeteer-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "web: built and set up in $(($(date +%s) - start)) s; running the browser suite"
PIM_NATIVE_PLAYER=$PWD/build/$preset/desktop/pim node --test tests/web/
echo "web: the web build and its browser suite took $(($(date +%s) - start)) s"
