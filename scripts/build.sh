#!/usr/bin/env bash
# Configures and builds one flavour: release (default), asan, or fuzz (clang, the
# libFuzzer targets of fuzz/ with every library instrumented, no tests).
#   scripts/build.sh [release|asan|fuzz] [-DOPTION=value...]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
case "$flavour" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVA_SANITIZE=ON -DTORVA_BENCH=OFF) ;;
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
               -DTORVA_FUZZ=ON -DTORVA_TESTS=OFF -DTORVA_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
cmake -S . -B "out/$flavour" -G Ninja -DTORVA_WERROR=ON "${flags[@]}" "${@:2}" >/dev/null
ninja -C "out/$flavour" -j"${JOBS:-2}"
