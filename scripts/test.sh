#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first every fuzz target for
# a short while on its checked-in corpus (a clang build; TORVA_FUZZ_SECONDS each, 60 by
# default, two at a time), then the tests whose threads meet in the programs' own code
# under ThreadSanitizer (a build of just their two test programs), then a release build
# with warnings as errors, then every test under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The browser terminal test's npm packages (as tests/browser/package-lock.json pins them);
# without them (no network) that test is skipped, not failed.
if command -v npm >/dev/null 2>&1; then
  npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error ||
    echo "npm ci failed: the browser terminal test will be skipped"
fi

export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests never need a sound card; SDL stays silent without one.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

status=0
echo "== fuzz build"
scripts/build.sh fuzz -DTORVA_FUZZ_SECONDS="${TORVA_FUZZ_SECONDS:-60}"
echo "== fuzz runs"
ctest --test-dir out/fuzz/fuzz --output-on-failure -j2 || status=1
# Tones set from several threads, the audio device's thread playing them and delivering
# the ticks to the tune player.
tsan_programs=(speaker_tests shell_tests)
tsan_tests='^(Speaker|RealTime)\.'
echo "== tsan build (${tsan_programs[*]})"
scripts/build.sh tsan "${tsan_programs[@]}"
echo "== tsan tests"
# Reports go to files: the speaker sends stderr to /dev/null while its device opens.
rm -f out/tsan/race-report.*
(cd out/tsan && TSAN_OPTIONS="log_path=$PWD/race-report" \
   ctest --output-on-failure -j2 --timeout 300 --no-tests=error -R "$tsan_tests") || status=1
cat out/tsan/race-report.* 2>/dev/null || true
for flavour in release asan; do
  echo "== $flavour build"
  scripts/build.sh "$flavour"
  echo "== $flavour tests"
  (cd "out/$flavour" && ctest --output-on-failure -j2 --timeout 300) || status=1
done
exit $status
