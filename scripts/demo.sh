#!/usr/bin/env bash
# Installs what is missing, builds, and starts torva on a copy of the demo topics.
# The copy lives in $TORVA_DEMO_DIR (default ~/torva-demo) and is kept between
# runs, so questions you edit there stay.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
demo_dir="${TORVA_DEMO_DIR:-$HOME/torva-demo}"
if [ ! -e "$demo_dir/TORVA.CFG" ]; then
  mkdir -p "$demo_dir"
  cp demo/* "$demo_dir/"
fi
bin="$PWD/out/release"
cd "$demo_dir"
echo "Starting torva in $demo_dir (tvset is at $bin/setup/tvset)"
exec "$bin/shell/torva"
