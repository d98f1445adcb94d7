#!/bin/sh
# Pictures and figures of the correct-answer celebration in real terminals:
#   - xterm, 80 x 25, Unicode quadrant blocks
#   - xterm as a VT340 (sixel graphics), 80 x 25
#   - tmux, 80 x 25 (blocks), as text
# Each run lasts 10 seconds; the demo's figures (frames, bytes, CPU) go next to the
# pictures. Needs xvfb, xterm, imagemagick and tmux.
#
#   tools/celebration_screenshots.sh <build dir> <output dir>
set -eu
build=${1:?build directory}
out=${2:?output directory}
demo="$build/bench/bench_graphics_celebration_demo"
mkdir -p "$out"
display=:$(( ($$ % 500) + 100 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

shot() {  # name, xterm options...
  name=$1
  shift
  DISPLAY=$display xterm "$@" -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25 -fg white -bg black \
    -e sh -c "'$demo' --seconds 10 2>'$out/$name.txt'" &
  sleep 7
  DISPLAY=$display import -window root -crop 810x520+0+0 +repage "$out/$name.png"
  wait $!
}

shot blocks-80x25
shot sixel-80x25 -ti vt340

tmux new-session -d -s celebration-shot -x 80 -y 25 "'$demo' --seconds 10 2>'$out/tmux-80x25.txt'; sleep 5"
sleep 6
tmux capture-pane -t celebration-shot -p -e >"$out/tmux-80x25.ans"
sleep 6
tmux kill-session -t celebration-shot 2>/dev/null || true
echo "pictures and figures in $out"
