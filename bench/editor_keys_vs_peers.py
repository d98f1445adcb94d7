#!/usr/bin/env python3
"""Bytes sent to the terminal per key in torva's question editor, side by side with nano
and jstar on the same file: a topic file close to the editor's 15,000 bytes, each
program in its own 80 x 25 pseudo-terminal (TERM=xterm-256color, no settings files).

Keys, each sent alone and its answer read until the output is quiet:
  - cursor down inside the window (from the top),
  - cursor down that scrolls the window by one line (once the cursor is on its last row),
  - PgDn,
  - typing a character at the end of a line.
Median, mean, min and max bytes per key, and the CPU time per key (all threads).

Usage: bench/editor_keys_vs_peers.py [LABEL=]TORVA [[LABEL=]TORVA...]
nano and jstar (package joe) are left out with a note where they are not installed.
"""
import fcntl, os, pty, select, shutil, signal, statistics, struct, sys, tempfile, termios, time

from process_figures import cpu_seconds

DOWN, PGDN, END = b"\x1b[B", b"\x1b[6~", b"\x1b[F"


def topic(size=14700):
    text = ""
    q = 1
    while True:
        rec = (f"Question {q}: which of these numbers is the sum of {q * 7} and {q * 3}?\r\n"
               f"{q * 10 - 1}\r\n{q * 10 + 1}\r\n{q * 10}\r\n{q * 10 + 2}\r\nC\r\n")
        if len(text) + len(rec) > size:
            return text
        text += rec
        q += 1


class Run:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = bytearray()

    def quiet(self, seconds=0.15, limit=5.0):
        n, last, start = 0, time.monotonic(), time.monotonic()
        while time.monotonic() - last < seconds and time.monotonic() - start < limit:
            r, _, _ = select.select([self.fd], [], [], 0.02)
            if r:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    break
                n += len(data)
                self.seen += data
                last = time.monotonic()
        return n

    def key(self, k, seconds=0.15):
        os.write(self.fd, k)
        return self.quiet(seconds)

    def end(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def measure(run, window_rows):
    figures = {}

    def series(name, key, times):
        c0 = cpu_seconds(run.pid)
        got = [run.key(key) for _ in range(times)]
        figures[name] = (got, 1e6 * (cpu_seconds(run.pid) - c0) / times)

    series("cursor down (inside the window)", DOWN, 5)
    for _ in range(window_rows):  # to the window's last row
        run.key(DOWN)
    series("cursor down, window scrolls 1 line", DOWN, 30)
    series("PgDn", PGDN, 10)
    run.key(END)
    series("typing a character (end of line)", b"x", 20)
    return figures


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    work = tempfile.mkdtemp(prefix="torva-keys-")
    home = tempfile.mkdtemp(prefix="torva-keys-home-")
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "TORVA.CFG")
    shutil.copy(demo, work)
    with open(os.path.join(work, "MATH.DAT"), "w", newline="") as f:
        f.write(topic())
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "TERM": "xterm-256color",
           "SSH_CONNECTION": "192.0.2.7 50122 192.0.2.1 22"}
    results = []
    try:
        for a in args:
            label, _, path = a.rpartition("=")
            r = Run([os.path.abspath(path)], work, env)
            r.quiet(0.5)
            for _ in range(6):  # the edit entry, the seventh on the bar
                r.key(b"\x1b[C")
            r.key(b"\r", 0.3)
            r.key(b"\r", 0.5)
            if b"Word wrap" not in r.seen:
                print(f"{label or 'torva'}: the editor did not appear")
            results.append((label or "torva", measure(r, 6)))
            r.end()
        for name in ("nano", "jstar"):
            exe = shutil.which(name)
            if not exe:
                print(f"note: {name} is not installed: left out")
                continue
            r = Run([exe, "MATH.DAT"], work, env)
            r.quiet(0.5)
            results.append((name, measure(r, 24)))
            r.end()
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)
    print("bytes sent to the terminal per key, on a 14.6 KB topic file, 80 x 25")
    for name in results[0][1]:
        print(f"  {name}")
        for label, figs in results:
            got, cpu = figs[name]
            print(f"    {label:10} median {statistics.median(got):5.0f}   mean {statistics.mean(got):6.1f}"
                  f"   min {min(got):4d}   max {max(got):4d}   CPU {cpu:6.1f} us a key")


if __name__ == "__main__":
    main()
