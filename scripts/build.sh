#!/usr/bin/env bash
# Configures and builds one flavour: release (default), asan, tsan (ThreadSanitizer, for
# the tests that run threads), or fuzz (clang, the libFuzzer targets of fuzz/ with every
# library instrumented, no tests). Names after the options are the targets to build
# (all of them when none is named).
#   scripts/build.sh [release|asan|tsan|fuzz] [-DOPTION=value...] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
case "$flavour" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVA_SANITIZE=ON -DTORVA_BENCH=OFF) ;;
  tsan) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVA_TSAN=ON -DTORVA_BENCH=OFF) ;;
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
               -DTORVA_FUZZ=ON -DTORVA_TESTS=OFF -DTORVA_BENCH=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
options=() targets=()
for arg in "${@:2}"; do
  case "$arg" in
    -*) options+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
# Through the compiler cache where one is installed and the caller chose no launcher.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi
cmake -S . -B "out/$flavour" -G Ninja -DTORVA_WERROR=ON "${flags[@]}" "${options[@]}" >/dev/null
ninja -C "out/$flavour" -j"${JOBS:-2}" "${targets[@]}"
