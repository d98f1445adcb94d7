#!/usr/bin/env python3
"""Whole-program figures for torva's main menu, run in an 80 x 25 pseudo-terminal
on a copy of the demo topics:

  - the time from start until the menu is complete on screen (its last item drawn
    and the output quiet),
  - while the menu waits for a key with its clock running: CPU used, wake-ups
    (voluntary context switches), and bytes sent to the terminal per second.

The measuring starts a few seconds after the menu is complete (settle, default 7 s):
the menu's opening sweep opens the audio device, which closes again after 5 s of silence.

Usage: bench/torva_menu_idle.py path/to/torva [seconds] [settle]
"""
import os, pty, select, shutil, struct, sys, time, fcntl, termios

from process_figures import copy_demo, cpu_seconds, wakeups

torva = os.path.abspath(sys.argv[1])
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
settle = float(sys.argv[3]) if len(sys.argv) > 3 else 7.0
work = copy_demo()

start = time.monotonic()
pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.environ.update({"TERM": "xterm-256color", "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8"})
    os.execv(torva, [torva])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

out = bytearray()
menu_done = None
last = time.monotonic()
while True:
    r, _, _ = select.select([fd], [], [], 0.05)
    now = time.monotonic()
    if r:
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        out += data
        last = now
        # The clock (" hh:mm:ss ") appears once the menu waits for a key.
        continue
    if b"UIT" in out and b"TORVA 2.2" in out and now - last > 0.3:
        menu_done = last - start
        break
    if now - start > 10:
        break

settle_end = time.monotonic() + settle
while time.monotonic() < settle_end:
    r, _, _ = select.select([fd], [], [], 0.2)
    if r:
        os.read(fd, 65536)

cpu0, sw0, n0, t0 = cpu_seconds(pid), wakeups(pid), 0, time.monotonic()
while time.monotonic() - t0 < seconds:
    r, _, _ = select.select([fd], [], [], 0.2)
    if r:
        n0 += len(os.read(fd, 65536))
elapsed = time.monotonic() - t0
cpu1, sw1 = cpu_seconds(pid), wakeups(pid)
os.write(fd, b"\x1b[F\r")  # End, Enter: the exit screen
time.sleep(0.5)
os.write(fd, b"\r")
os.waitpid(pid, 0)
shutil.rmtree(work)
print(f"start to complete menu : {menu_done*1000:.0f} ms (includes the 19-step opening animation, 15 ms a step)")
print(f"CPU while waiting      : {100*(cpu1-cpu0)/elapsed:.3f} % of one core over {elapsed:.1f} s")
print(f"wake-ups (all threads) : {(sw1-sw0)/elapsed:.2f} a second")
print(f"bytes to the terminal  : {n0/elapsed:.1f} a second")
