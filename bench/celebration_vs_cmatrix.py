#!/usr/bin/env python3
"""What torva's correct-answer celebration costs, side by side with cmatrix animating a
whole screen: each in its own 80 x 25 pseudo-terminal, both running at the same time,
measured over the same seconds.

torva runs on a copy of the demo topics and is taken to the celebration as a user
would (Enter on the first topic, the right answer); the measuring starts a second
into it. For each program, over all of its threads:
  - CPU: scheduler time (schedstat), in % of one core;
  - wake-ups: voluntary context switches a second;
  - bytes a second written to its terminal.

Usage: bench/celebration_vs_cmatrix.py path/to/torva [seconds] [--audio DRIVER]

The audio: by default SDL is given a driver that does not exist, as on a machine
without a sound card, so torva plays silently and no audio thread runs; --audio dummy
(or a real driver) measures it with the tune's audio thread, which wakes for every
buffer it fills. The terminal does not answer torva's probe (no emulator behind the
pty), so the picture is made of quadrant blocks, as in most terminals.
"""
import fcntl, os, pty, select, shutil, struct, sys, termios, time

from process_figures import copy_demo, cpu_seconds, wakeups

args = [a for a in sys.argv[1:]]
audio = "none-at-all"
if "--audio" in args:
    i = args.index("--audio")
    audio = args[i + 1]
    del args[i:i + 2]
torva = os.path.abspath(args[0])
seconds = float(args[1]) if len(args) > 1 else 10.0
cmatrix = shutil.which("cmatrix")
if not cmatrix:
    sys.exit("cmatrix is not installed (apt-get install cmatrix)")


def spawn(argv, cwd, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ.clear()
        os.environ.update(env)
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


class Program:
    def __init__(self, name, pid, fd):
        self.name, self.pid, self.fd, self.out, self.counted = name, pid, fd, bytearray(), 0

    def pump(self, timeout, count):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if r:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if count:
                self.counted += len(data)
            else:
                self.out += data


def pump_all(programs, until, count=False, stop=None):
    while time.monotonic() < until:
        for p in programs:
            p.pump(0.01, count)
        if stop and stop():
            return True
    return False


work = copy_demo()
base_env = {"PATH": "/usr/bin:/bin", "HOME": work, "LANG": "C.UTF-8", "TERM": "xterm-256color"}
t = Program("torva", *spawn([torva], work, dict(base_env, SDL_AUDIODRIVER=audio)))
c = Program("cmatrix", *spawn([cmatrix], work, base_env))
both = [t, c]

# To the celebration: the menu, Enter on the first topic, the right answer.
ok = pump_all(both, time.monotonic() + 10, stop=lambda: b"UIT" in t.out and b"TORVA 2.2" in t.out)
pump_all(both, time.monotonic() + 1.0)
os.write(t.fd, b"\r")
ok = ok and pump_all(both, time.monotonic() + 10, stop=lambda: b"What is 7 x 8?" in t.out)
pump_all(both, time.monotonic() + 0.5)
os.write(t.fd, b"b\r")
ok = ok and pump_all(both, time.monotonic() + 10, stop=lambda: "\u2580".encode() in t.out[-20000:])
if not ok:
    sys.exit("torva did not reach the celebration")
pump_all(both, time.monotonic() + 1.0)
for p in both:
    if os.waitpid(p.pid, os.WNOHANG) != (0, 0):
        sys.exit(f"{p.name} ended before the measuring began")

start = {p.name: (cpu_seconds(p.pid), wakeups(p.pid)) for p in both}
t0 = time.monotonic()
pump_all(both, t0 + seconds, count=True)
elapsed = time.monotonic() - t0
end = {p.name: (cpu_seconds(p.pid), wakeups(p.pid)) for p in both}

os.write(t.fd, b"\x1b")  # Esc: the celebration, then the quiz ends
pump_all(both, time.monotonic() + 0.5)
for p in both:
    os.kill(p.pid, 15)
    os.waitpid(p.pid, 0)
shutil.rmtree(work, ignore_errors=True)

print(f"{seconds:.0f} s side by side, each in its own 80 x 25 pty (torva's audio driver: {audio})")
print(f"{'':10} {'CPU % of a core':>16} {'wake-ups/s':>11} {'bytes/s':>9}")
figures = {}
for p in both:
    cpu = 100 * (end[p.name][0] - start[p.name][0]) / elapsed
    wake = (end[p.name][1] - start[p.name][1]) / elapsed
    rate = p.counted / elapsed
    figures[p.name] = (cpu, wake, rate)
    print(f"{p.name:10} {cpu:16.2f} {wake:11.1f} {rate:9.0f}")
tc, cc = figures["torva"][0], figures["cmatrix"][0]
print(f"torva's CPU is {tc / cc:.2f} x cmatrix's" if cc > 0 else "cmatrix used no CPU")
