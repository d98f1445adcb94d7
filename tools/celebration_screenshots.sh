#!/bin/sh
# Pictures and figures of the correct-answer celebration in real terminals:
#   - xterm, 80 x 25, Unicode quadrant blocks
#   - xterm as a VT340 (sixel graphics), 80 x 25
#   - Konsole (kitty graphics protocol, whole pictures: it ignores edits of a frame), 80 x 25,
#     where konsole is installed
#   - tmux, 80 x 25 (blocks), as text, with the pane's title before and after
# Each run lasts 10 seconds; the demo's figures (frames, bytes, CPU) go next to the
# pictures. Several pictures of each graphical run are read by OCR (tesseract), and the
# words of the two texts it found are listed for each; the prompt's words must be found
# in every one (the word takes a new colour with every frame, dark ones too; the prompt
# stays legible), and the pictures where they are not are counted at the end.
# Needs xvfb, xterm, imagemagick, tesseract-ocr and tmux (konsole for its run).
#
#   tools/celebration_screenshots.sh <build dir> <output dir> [pictures per run]
set -eu
build=${1:?build directory}
out=${2:?output directory}
shots=${3:-8}
demo="$build/bench/bench_graphics_celebration_demo"
words="CORRECT Press ESC exit ENTER continue"
mkdir -p "$out"
display=:$(( ($$ % 500) + 100 ))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

prompt="Press ESC exit ENTER continue"
ocr() {  # picture -> the expected words it reads, as "found/total: words"
  text=$(tesseract "$1" - 2>/dev/null | tr '\n' ' ')
  found=""
  n=0
  for w in $words; do
    case "$text" in *"$w"*) found="$found $w"; n=$((n + 1)) ;; esac
  done
  missing=""
  for w in $prompt; do
    case "$text" in *"$w"*) ;; *) missing="$missing $w" ;; esac
  done
  echo "$n/6:$found${missing:+   (prompt: missing$missing)}   [$text]"
}

shot() {  # name, xterm options... (or "konsole")
  name=$1
  shift
  if [ "${1:-}" = konsole ]; then
    XDG_RUNTIME_DIR=$(mktemp -d) DISPLAY=$display konsole --nofork --separate --hide-menubar --hide-tabbar \
      -p TerminalColumns=80 -p TerminalRows=25 -e sh -c "'$demo' --seconds 10 2>'$out/$name.txt'" >/dev/null 2>&1 &
  else
    DISPLAY=$display xterm "$@" -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25 -fg white -bg black \
      -e sh -c "'$demo' --seconds 10 2>'$out/$name.txt'" &
  fi
  sleep 3
  i=1
  while [ $i -le "$shots" ]; do
    DISPLAY=$display import -window root -crop 810x520+0+0 +repage "$out/$name-$i.png"
    sleep 0.7
    i=$((i + 1))
  done
  wait $!
  i=1
  while [ $i -le "$shots" ]; do
    echo "$name-$i: $(ocr "$out/$name-$i.png")" >>"$out/ocr.txt"
    i=$((i + 1))
  done
}

: >"$out/ocr.txt"
shot blocks-80x25
shot sixel-80x25 -ti vt340
if command -v konsole >/dev/null 2>&1; then shot konsole-80x25 konsole; fi

socket="$out/tmux.sock"
tmux -S "$socket" -f /dev/null new-session -d -s celebration-shot -x 80 -y 25 \
  "'$demo' --seconds 10 2>'$out/tmux-80x25.txt'; sleep 5"
tmux -S "$socket" select-pane -T before
sleep 6
tmux -S "$socket" capture-pane -t celebration-shot -p -e >"$out/tmux-80x25.ans"
sleep 6
echo "tmux pane title after the celebration: $(tmux -S "$socket" display-message -p '#{pane_title}') (before: before)" \
  >>"$out/tmux-80x25.txt"
tmux -S "$socket" kill-server 2>/dev/null || true
cat "$out/ocr.txt"
echo "pictures whose prompt OCR did not read whole: $(grep -c 'prompt: missing' "$out/ocr.txt")"
echo "pictures and figures in $out"
