#!/usr/bin/env bash
# Runs the browser tests: tests/web/run.sh SERVICES_BUILD [SITE]. SERVICES_BUILD is a desktop build
# with tiltaro-web, tiltaro-rooms and tiltaro-sim; SITE defaults to build-web/site. Exits 77
# (skipped) with a line saying why when the site is not built or chromium cannot start here.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
export TILTARO_SERVICES_BUILD=$(cd "$1" && pwd)
export TILTARO_SITE=${2:-$ROOT/build-web/site}

if [ ! -f "$TILTARO_SITE/index.html" ]; then
  echo "browser tests skipped: no site in $TILTARO_SITE (scripts/build-web.sh builds it)"
  exit 77
fi
if [ ! -d "$HERE/node_modules/playwright-core" ]; then
  echo "browser tests skipped: playwright-core is not installed (scripts/setup.sh installs it)"
  exit 77
fi
if ! why=$(cd "$HERE" && node -e '
  import("./lib/browser.mjs").then(async (b) => { const x = await b.launchBrowser(); await x.close(); })
    .catch((e) => { console.log(String(e.message || e).split("\n")[0]); process.exit(1); });' 2>&1); then
  echo "browser tests skipped: chromium cannot start here: $why"
  exit 77
fi
cd "$HERE"
exec node --test --test-concurrency=1 ${TILTARO_BROWSER_TESTS:-*.test.mjs}
