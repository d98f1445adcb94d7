#!/usr/bin/env bash
# Runs one fuzz target for a while, as one CTest test of the fuzz build:
#   run_fuzzer.sh BINARY SECONDS SEED_CORPUS WORK_DIR [RANDOM_SEED]
# The checked-in seed corpus (fuzz/corpus/TARGET) is read, never written: what the run
# finds goes to WORK_DIR. A crash, leak, timeout or out-of-memory fails the test and
# prints the input that causes it, so it can be saved into the seed corpus and stays
# found from then on.
set -uo pipefail
bin=$1 seconds=$2 seeds=$3 work=$4 seed=${5:-0}
name=$(basename "$bin")
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
corpora=("$work/corpus")
[ -d "$seeds" ] && corpora+=("$seeds")

# Symbolized stack traces where the symbolizer is installed without its plain name.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && ! command -v llvm-symbolizer >/dev/null; then
  for s in /usr/lib/llvm-*/bin/llvm-symbolizer; do [ -x "$s" ] && export ASAN_SYMBOLIZER_PATH=$s; done
fi

"$bin" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "${corpora[@]}" >"$work/log" 2>&1
status=$?

grep -E '^(INFO: Seed:|stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+[[:space:]]+DONE)' "$work/log"
echo "$name: $(ls "$work/corpus" | wc -l) new inputs found in ${seconds}s (kept in $work/corpus)"
if [ $status -eq 0 ] && [ -z "$(ls -A "$work/artifacts")" ]; then
  exit 0
fi

echo "== $name FAILED (status $status); the end of its log:"
tail -n 80 "$work/log"
for f in "$work"/artifacts/*; do
  [ -f "$f" ] || continue
  echo "== reproducer $(basename "$f") ($(stat -c %s "$f") bytes), base64:"
  base64 -w 76 "$f"
  echo "== to repeat it: base64 -d > crash <<'END' (the lines above) END; $bin crash"
  echo "== to keep it found: add it to fuzz/corpus/${name#fuzz_}/"
done
exit 1
