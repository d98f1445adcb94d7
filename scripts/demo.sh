#!/usr/bin/env bash
# Installs what is missing, builds torva and tvset alone, and starts torva on a copy
# of the demo topics. The copy lives in $TORVA_DEMO_DIR (default ~/torva-demo, or
# ~/torva-demo-languages for TORVA_DEMO=languages, the class writing in five other
# languages) and is kept between runs, so questions you edit there stay.
#
# The build has a folder of its own (out/demo) without the tests, the benchmarks and
# warnings as errors, so a first start takes a minute or two, not ten.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

step "1/3 Checking the Debian packages torva needs"
scripts/install-deps.sh programs

step "2/3 Building torva and tvset in out/demo"
cmake -S . -B out/demo -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTORVA_TESTS=OFF -DTORVA_BENCH=OFF -DTORVA_WERROR=OFF >/dev/null
# Ninja counts the steps ([12/71]); on a terminal it keeps them on one line.
ninja -C out/demo -j"${JOBS:-$(nproc)}" torva tvset

# TORVA_DEMO=languages: the class writing Polish, Greek, Russian, Vietnamese and Japanese.
case "${TORVA_DEMO:-}" in
  "") demo_src=demo demo_dir="${TORVA_DEMO_DIR:-$HOME/torva-demo}" ;;
  languages) demo_src=demo/languages demo_dir="${TORVA_DEMO_DIR:-$HOME/torva-demo-languages}" ;;
  *) echo "TORVA_DEMO: no demo class \"$TORVA_DEMO\" (there is the default, and languages)" >&2; exit 2 ;;
esac
if [ ! -e "$demo_dir/TORVA.CFG" ]; then
  mkdir -p "$demo_dir"
  find "$demo_src" -maxdepth 1 -type f -exec cp {} "$demo_dir/" \;
fi
bin="$PWD/out/demo"

step "3/3 Starting torva in $demo_dir"
echo "Choose a topic with the arrow keys and Enter; QUIT (or Ctrl-C) leaves."
sleep 1
status=0
(cd "$demo_dir" && exec "$bin/shell/torva") || status=$?
# torva's full screen hid everything above; say again where things are.
echo "torva ran in $demo_dir; your edits stay there."
echo "tvset: $bin/setup/tvset    the manual: man -l man/torva.1"
exit "$status"
