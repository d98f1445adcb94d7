#!/usr/bin/env bash
# Configures and builds one flavour: release (default) or asan.
#   scripts/build.sh [release|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
case "$flavour" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVA_SANITIZE=ON -DTORVA_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
cmake -S . -B "out/$flavour" -G Ninja -DTORVA_WERROR=ON "${flags[@]}" >/dev/null
ninja -C "out/$flavour" -j"${JOBS:-2}"
