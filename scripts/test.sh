#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: every fuzz target for a short
# while on its checked-in corpus (a clang build; TORVA_FUZZ_SECONDS each, 60 by default,
# two at a time, from the fixed seed TORVA_FUZZ_SEED, 1 by default), run while the other
# builds compile; the tests whose threads meet in the programs' own code under
# ThreadSanitizer (a build of just their two test programs); a release build with warnings
# as errors of the programs, the benchmarks and the end-to-end tests, which run against
# those optimised programs; and every test under AddressSanitizer and
# UndefinedBehaviorSanitizer. The test programs are built twice only where it pays: the
# end-to-end tests drive the programs as users get them, the other tests build once, with
# the sanitizers. Compiles go through ccache where it is installed (scripts/build.sh).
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
failed=()  # the stages that failed, named again at the very end
# The CTest summary of a stage's log: from "N% tests passed" to its end.
summary_of() { sed -n '/% tests passed/,$p' "$1"; }
echo "== fuzz build"
scripts/build.sh fuzz -DTORVA_FUZZ_SECONDS="${TORVA_FUZZ_SECONDS:-60}" \
  -DTORVA_FUZZ_SEED="${TORVA_FUZZ_SEED:-1}"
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
wait "$fuzz_runs" || { status=1; failed+=(out/fuzz/fuzz-runs.log); }
trap - EXIT
cat out/fuzz/fuzz-runs.log
echo "== tsan tests"
# Reports go to files: the speaker sends stderr to /dev/null while its device opens.
rm -f out/tsan/race-report.*
(cd out/tsan && TSAN_OPTIONS="log_path=$PWD/race-report" \
   ctest --output-on-failure -j2 --timeout 300 --no-tests=error -R "$tsan_tests") 2>&1 |
  tee out/tsan/tests.log || { status=1; failed+=(out/tsan/tests.log); }
cat out/tsan/race-report.* 2>/dev/null || true
echo "== release tests (end to end)"
(cd out/release && ctest --output-on-failure -j2 --timeout 300 --no-tests=error -L '^e2e$') 2>&1 |
  tee out/release/e2e-tests.log || { status=1; failed+=(out/release/e2e-tests.log); }
echo "== asan tests"
(cd out/asan && ctest --output-on-failure -j2 --timeout 300) 2>&1 |
  tee out/asan/tests.log || { status=1; failed+=(out/asan/tests.log); }
# A failure in an early stage would be far above the end of this long output: each
# failed stage's summary again, then the last stage's, so the output still ends with it.
if ((${#failed[@]})); then
  echo "== failed stages: ${failed[*]}"
  for log in "${failed[@]}"; do
    [[ $log == out/asan/tests.log ]] && continue
    echo "-- $log"
    grep -A1 '^== reproducer' "$log" || true  # a fuzz target's crash, in base64
    summary_of "$log"
  done
  echo "-- out/asan/tests.log"
  summary_of out/asan/tests.log
fi
exit $status
