#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
#   scripts/install-deps.sh            everything: the programs, the tests, the benchmarks
#   scripts/install-deps.sh programs   only what building torva and tvset needs
set -euo pipefail

# gettext: xgettext extracts the programs' texts and msgfmt compiles the catalogues.
# unifont is read by torva at run time (the celebration's letters of the scripts the
# stroked fonts lack) and by the tests.
programs=(
  cmake ninja-build g++ pkg-config gettext
  libsdl2-dev zlib1g-dev hershey-fonts-data libutf8proc-dev unifont
)
# ccache keeps the compiles of one build for the next; python3 runs the benchmark scripts;
# man-db renders the manual pages for their check; clang with its runtime libraries
# (libFuzzer, the sanitizers) builds the fuzz targets; tmux is the multiplexer the
# celebration must not leave a pane title in; GNU screen the one torva runs inside in the
# end-to-end tests; locales has what localedef needs to make the Latin-1 locale those
# tests run torva in; dosfstools, exfatprogs and exfat-fuse make and mount the FAT and
# exFAT images that saves are tested on (skipped where the machine cannot mount them);
# strace makes one system call of a save fail at a time, as a failing or full disk would;
# chromium, node and npm run the browser terminal test (xterm.js, whose npm packages
# scripts/test.sh fetches), in the font it is measured in. A node of another source (with
# its own npm) is kept: Debian's npm would not install beside it.
tests=(
  ccache python3 googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev man-db tmux screen locales
  clang libclang-rt-14-dev dosfstools exfatprogs exfat-fuse strace
  chromium fonts-dejavu-core
)
command -v node >/dev/null 2>&1 || tests+=(nodejs)
command -v npm >/dev/null 2>&1 || tests+=(npm)

case "${1:-all}" in
  programs) packages=("${programs[@]}") ;;
  all) packages=("${programs[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [programs]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
