#!/usr/bin/env python3
"""The bytes a second torva's correct-answer celebration puts on the wire, for each way
of showing it, beside cmatrix animating the same terminal: the bar for a full-screen
animation.

Each run is torva in a pseudo-terminal of the given size (cells of 8 x 16 pixels, said
in the window size), with this script on the other side playing a terminal: it answers
the questions torva asks as that terminal would, and shows everything at once (or, with
--rate, no faster than that many bytes a second, taking what comes into a buffer of its
own meanwhile: a slow link, a browser terminal behind its connection). The terminals
played:

  blocks       answers only the device attributes: no pixel graphics (coloured blocks)
  sixel        a sixel terminal (device attributes with 4, the sizes in pixels, the
               largest sixel picture), as xterm with sixels or xterm.js with images
  kitty        the kitty graphics protocol with frames edited in place: OK to every
               kitty command that asks for an answer
  kitty-whole  OK to the kitty query, silent to a frame edit (as Konsole is)

Each celebration is measured for --seconds from a second after it began. Prints a line
for each terminal and size: bytes a second, frames a second (pictures the terminal was
sent), bytes a frame; cmatrix's bytes a second at the same size; and with --esc, the time
from an Esc typed to the menu being back on the terminal, and how many frames the
terminal showed after the Esc.

Usage: bench/celebration_wire.py path/to/torva [--seconds S] [--sizes 80x25,200x60]
       [--terminals blocks,sixel,kitty,kitty-whole] [--rate BYTES] [--esc] [--no-cmatrix]
"""
import argparse, fcntl, os, pty, re, select, shutil, signal, struct, sys, termios, time

from process_figures import copy_demo

CELL_W, CELL_H = 8, 16

parser = argparse.ArgumentParser()
parser.add_argument("torva")
parser.add_argument("--seconds", type=float, default=10.0)
parser.add_argument("--sizes", default="80x25,200x60")
parser.add_argument("--terminals", default="blocks,sixel,kitty,kitty-whole")
parser.add_argument("--rate", type=float, default=0, help="bytes a second the terminal reads at most")
parser.add_argument("--esc", action="store_true", help="end each celebration with Esc and time it")
parser.add_argument("--no-cmatrix", action="store_true")
args = parser.parse_args()
torva = os.path.abspath(args.torva)


def spawn(argv, cwd, env, cols, rows):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ.clear()
        os.environ.update(env)
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, cols * CELL_W, rows * CELL_H))
    return pid, fd


KITTY = re.compile(rb"\x1b_G([^;\x1b]*)")
QUERIES = re.compile(rb"\x1b\[(>?)c|\x1b\[1[46]t|\x1b\[\?2;1;0S")


class Terminal:
    """The far side of the pseudo-terminal, answering as the terminal of kind would."""

    def __init__(self, kind, fd, cols, rows):
        self.kind, self.fd, self.cols, self.rows = kind, fd, cols, rows
        self.seen = bytearray()   # everything read (kept for the text searches)
        self.scan = 0             # how far the questions have been looked for
        self.counted = None       # bytes read while measuring
        self.frames = 0           # pictures sent (synchronized updates begun) while measuring
        self.budget_start = None
        self.allowance = 4096.0
        self.backlog = bytearray()
        self.read_total = 0

    def answer(self, da1=True):
        tail = bytes(self.seen[self.scan:])
        # Keep an unfinished sequence for the next read.
        cut = tail.rfind(b"\x1b")
        rest = tail[cut:] if cut >= 0 else b""
        whole = re.match(rb"\x1b\[[0-9;?>]*[@-~]|\x1b_G[^;\x1b]*;|\x1b[^[_]", rest)
        complete = tail if cut < 0 or whole or len(rest) > 64 else tail[:cut]
        self.scan += len(complete)
        replies = b""
        events = []
        for m in KITTY.finditer(complete):
            events.append((m.start(), "kitty", m.group(1)))
        for m in QUERIES.finditer(complete):
            events.append((m.start(), "csi", m.group(0)))
        for _, what, body in sorted(events):
            if what == "kitty":
                keys = dict(kv.split(b"=", 1) for kv in body.split(b",") if b"=" in kv)
                if self.kind not in ("kitty", "kitty-whole") or b"i" not in keys or keys.get(b"q", b"0") != b"0":
                    continue
                action = keys.get(b"a", b"t")
                if action == b"f" and self.kind == "kitty-whole":
                    continue  # ignored without a word
                replies += b"\x1b_Gi=" + keys[b"i"] + b";OK\x1b\\"
            elif body == b"\x1b[c":
                replies += b"\x1b[?62;4;22c" if self.kind == "sixel" else b"\x1b[?62;22c"
            elif body == b"\x1b[>c":
                replies += b"\x1b[>41;380;0c"
            elif body == b"\x1b[14t" and self.kind != "blocks":
                replies += b"\x1b[4;%d;%dt" % (self.rows * CELL_H, self.cols * CELL_W)
            elif body == b"\x1b[16t" and self.kind != "blocks":
                replies += b"\x1b[6;%d;%dt" % (CELL_H, CELL_W)
            elif body == b"\x1b[?2;1;0S" and self.kind == "sixel":
                replies += b"\x1b[?2;0;%d;%dS" % (self.cols * CELL_W, self.rows * CELL_H)
        if replies:
            os.write(self.fd, replies)

    def pump(self, timeout):
        # Everything written is taken at once (into the terminal's own buffer, as a
        # terminal behind a link has one); with --rate it is shown (and answered) no
        # faster than that, a few kilobytes at a time.
        r, _, _ = select.select([self.fd], [], [], 0 if self.backlog else timeout)
        if r:
            try:
                self.backlog += os.read(self.fd, 65536)
            except OSError:
                pass
        if not self.backlog:
            return False
        take = len(self.backlog)
        if args.rate > 0:
            now = time.monotonic()
            if self.budget_start is not None:
                self.allowance = min(4096.0, self.allowance + (now - self.budget_start) * args.rate)
            self.budget_start = now
            take = min(take, int(self.allowance))
            if take <= 0:
                time.sleep(min(timeout, 1024 / args.rate))
                return False
            self.allowance -= take
        data = bytes(self.backlog[:take])
        del self.backlog[:take]
        self.read_total += len(data)
        self.seen += data
        if self.counted is not None:
            self.counted += len(data)
            self.frames += data.count(b"\x1b[?2026h")
        self.answer()
        return True

    def until(self, seconds, stop=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump(0.01)
            if stop and stop():
                return True
        return False


def celebration(kind, cols, rows):
    work = copy_demo()
    env = {"PATH": "/usr/bin:/bin", "HOME": work, "LANG": "C.UTF-8", "TERM": "xterm-256color",
           "SDL_AUDIODRIVER": "none-at-all"}
    pid, fd = spawn([torva], work, env, cols, rows)
    t = Terminal(kind, fd, cols, rows)
    figures = None
    try:
        if not t.until(15, lambda: b"Version 2.20" in t.seen):
            return None
        t.until(0.8)
        os.write(fd, b"\r")
        if not t.until(15, lambda: b"What is 7 x 8?" in t.seen[-20000:]):
            return None
        t.until(0.5)
        mark = len(t.seen)
        os.write(fd, b"b\r")
        if not t.until(15, lambda: t.seen.count(b"\x1b[?2026h", mark) >= 2):
            return None
        t.until(1.0)
        t.counted, t.frames = 0, 0
        t0 = time.monotonic()
        t.until(args.seconds)
        elapsed = time.monotonic() - t0
        figures = {"rate": t.counted / elapsed, "fps": t.frames / elapsed,
                   "frame": t.counted / t.frames if t.frames else 0}
        if args.esc:
            t.counted = None
            mark = len(t.seen)
            sent = time.monotonic()
            os.write(fd, b"\x1b")
            # Back at the quiz's screen: the picture taken off (its last bytes home the
            # cursor after erasing) and the text screen drawn after it.
            back = t.until(30, lambda: b"TORVA 2.2" in t.seen[mark:])
            figures["esc"] = time.monotonic() - sent if back else float("inf")
            figures["after"] = t.seen.count(b"\x1b[?2026h", mark)
        return figures
    finally:
        os.kill(pid, signal.SIGTERM)
        t.until(0.3)
        os.waitpid(pid, 0)
        os.close(fd)
        shutil.rmtree(work, ignore_errors=True)


def cmatrix_rate(cols, rows):
    cm = shutil.which("cmatrix")
    if not cm:
        return None
    pid, fd = spawn([cm], "/", {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8"}, cols, rows)
    t = Terminal("blocks", fd, cols, rows)
    t.until(2)
    t.counted = 0
    t0 = time.monotonic()
    t.until(args.seconds)
    rate = t.counted / (time.monotonic() - t0)
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    return rate


print(f"torva: {torva}; {args.seconds:.0f} s of each celebration, cells of {CELL_W} x {CELL_H} pixels"
      + (f", read at most {args.rate:.0f} bytes a second" if args.rate else ""))
header = f"{'size':8} {'terminal':12} {'bytes/s':>9} {'frames/s':>9} {'bytes/frame':>12}"
if args.esc:
    header += f" {'Esc to menu':>12} {'frames after Esc':>17}"
print(header)
for size in args.sizes.split(","):
    cols, rows = (int(v) for v in size.split("x"))
    for kind in args.terminals.split(","):
        f = celebration(kind, cols, rows)
        if f is None:
            print(f"{size:8} {kind:12} torva did not reach the celebration")
            continue
        line = f"{size:8} {kind:12} {f['rate']:9.0f} {f['fps']:9.1f} {f['frame']:12.0f}"
        if args.esc:
            line += f" {f['esc']:11.2f}s {f['after']:17d}"
        print(line, flush=True)
    if not args.no_cmatrix:
        rate = cmatrix_rate(cols, rows)
        print(f"{size:8} {'cmatrix':12} {rate:9.0f}" if rate is not None else f"{size:8} cmatrix is not installed",
              flush=True)
