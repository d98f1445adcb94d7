#!/usr/bin/env python3
"""Peak memory of torva's celebration on a terminal that claims a huge picture.

torva runs in an 80 x 25 pseudo-terminal whose window size claims W x H pixels; this
script plays the terminal: it answers every probe with sixel graphics (DA1 with a 4)
and the same claim in each size report (text area, cell size, largest sixel image),
or with the kitty graphics protocol. It takes torva to the celebration, lets it run a
few seconds, and reads the process's peak resident size (VmHWM).

Usage: bench/celebration_peak_memory.py path/to/torva [W H] [--kitty]
"""
import fcntl, os, pty, select, shutil, struct, sys, termios, time

from process_figures import copy_demo

args = sys.argv[1:]
kitty = "--kitty" in args
args = [a for a in args if a != "--kitty"]
torva = os.path.abspath(args[0])
w = int(args[1]) if len(args) > 1 else 65535
h = int(args[2]) if len(args) > 2 else 65535
work = copy_demo()
pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.environ.update({"TERM": "xterm-256color", "SDL_AUDIODRIVER": "none-at-all", "LANG": "C.UTF-8"})
    os.execv(torva, [torva])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, min(w, 65535), min(h, 65535)))

out = bytearray()
seen = 0


def pump(seconds, stop=None):
    global seen
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                out.extend(os.read(fd, 1 << 20))
            except OSError:
                return False
        # Answer what was asked since last time.
        new = bytes(out[seen:])
        answer = b""
        if b"\x1b_Gi=7002" in new and kitty:
            answer += b"\x1b_Gi=7002;OK\x1b\\"
        if b"\x1b[14t" in new:
            answer += b"\x1b[4;%d;%dt" % (h, w)
        if b"\x1b[16t" in new:
            answer += b"\x1b[6;%d;%dt" % (h, w)
        if b"\x1b[?2;1;0S" in new:
            answer += b"\x1b[?2;0;%d;%dS" % (w, h)
        if b"\x1b[c" in new:
            answer += b"\x1b[?62;4;22c" if not kitty else b"\x1b[?62;22c"
        if answer:
            os.write(fd, answer)
        seen = len(out)
        if stop and stop():
            return True
    return False


def status(field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


pump(10, lambda: b"TORVA 2.2" in out)
pump(1.0)
menu_hwm = status("VmHWM")
os.write(fd, b"\r")
pump(10, lambda: b"What is 7 x 8?" in out)
pump(0.5)
mark = len(out)
os.write(fd, b"b\r")
pump(3.0)
hwm = status("VmHWM")
shown = bytes(out[mark:])
os.write(fd, b"\x1b")
pump(0.5)
os.kill(pid, 15)
os.waitpid(pid, 0)
shutil.rmtree(work, ignore_errors=True)
method = "kitty" if b"\x1b_Ga=T" in shown else ("sixel" if b"\x1bP0;1;0q" in shown else "blocks")
print(f"claim {w} x {h} pixels, {method}: peak RSS {hwm / 1024:.1f} MB (at the menu {menu_hwm / 1024:.1f} MB), "
      f"{len(shown) / 3:.0f} bytes/s shown")
