#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first every fuzz target for
# a short while on its checked-in corpus (a clang build; TORVA_FUZZ_SECONDS each, 60 by
# default, two at a time), then a release build with warnings as errors, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests never need a sound card; SDL stays silent without one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

status=0
echo "== fuzz build"
scripts/build.sh fuzz -DTORVA_FUZZ_SECONDS="${TORVA_FUZZ_SECONDS:-60}"
echo "== fuzz runs"
ctest --test-dir out/fuzz/fuzz --output-on-failure -j2 || status=1
for flavour in release asan; do
  echo "== $flavour build"
  scripts/build.sh "$flavour"
  echo "== $flavour tests"
  (cd "out/$flavour" && ctest --output-on-failure -j2 --timeout 300) || status=1
done
exit $status
