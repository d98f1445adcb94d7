#!/bin/sh
# The browser terminal test under CTest: skipped (status 77) with a message where node is
# missing; the test itself skips where Chromium or its npm packages are.
#   tests/browser/run.sh TORVA DEMO_DIR [SHOTS_DIR]
if ! command -v node >/dev/null 2>&1 || ! command -v python3 >/dev/null 2>&1; then
  echo "SKIPPED: node and python3 are needed (scripts/install-deps.sh installs them)"
  exit 77
fi
exec node "$(dirname "$0")/xterm_celebration.mjs" "$@"
