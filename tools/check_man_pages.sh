#!/usr/bin/env bash
# Renders each manual page as man does for an 80-column terminal and fails on any
# warning of the formatter (a table too wide, an unknown macro, a bad escape).
#   tools/check_man_pages.sh PAGE...
# Exits 77 (skipped) where man is not installed.
set -euo pipefail
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
status=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
done
exit $status
