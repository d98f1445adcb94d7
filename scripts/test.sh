#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: every fuzz target for a short
# while on its checked-in corpus (a clang build; TORVA_FUZZ_SECONDS each, 60 by default,
# two at a time), run while the other builds compile; the tests whose threads meet in the
# programs' own code under ThreadSanitizer (a build of just their two test programs); a
# release build with warnings as errors of the programs, the benchmarks and the
# end-to-end tests, which run against those optimised programs; and every test under
# AddressSanitizer and UndefinedBehaviorSanitizer. The test programs are built twice
# only where it pays: the end-to-end tests drive the programs as users get them, the
# other tests build once, with the sanitizers. Compiles go through ccache where it is
# installed (scripts/build.sh).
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
# The fuzz runs take the time they are given whatever else runs, so they run while the
# other builds compile; their report follows the builds.
echo "== fuzz runs (while the other builds compile)"
ctest --test-dir out/fuzz/fuzz --output-on-failure -j2 >out/fuzz/fuzz-runs.log 2>&1 &
fuzz_runs=$!
trap 'kill "$fuzz_runs" 2>/dev/null || true' EXIT  # a build that fails ends them too
# Tones set from several threads, the audio device's thread playing them and delivering
# the ticks to the tune player.
tsan_programs=(speaker_tests shell_tests)
tsan_tests='^(Speaker|RealTime)\.'
echo "== tsan build (${tsan_programs[*]})"
scripts/build.sh tsan "${tsan_programs[@]}"
echo "== release build (the programs, the benchmarks, the end-to-end tests)"
scripts/build.sh release torva tvset benchmarks e2e_tests
echo "== asan build"
scripts/build.sh asan
echo "== fuzz runs"
wait "$fuzz_runs" || status=1
trap - EXIT
cat out/fuzz/fuzz-runs.log
echo "== tsan tests"
# Reports go to files: the speaker sends stderr to /dev/null while its device opens.
rm -f out/tsan/race-report.*
(cd out/tsan && TSAN_OPTIONS="log_path=$PWD/race-report" \
   ctest --output-on-failure -j2 --timeout 300 --no-tests=error -R "$tsan_tests") || status=1
cat out/tsan/race-report.* 2>/dev/null || true
echo "== release tests (end to end)"
(cd out/release && ctest --output-on-failure -j2 --timeout 300 --no-tests=error -L '^e2e$') || status=1
echo "== asan tests"
(cd out/asan && ctest --output-on-failure -j2 --timeout 300) || status=1
exit $status
