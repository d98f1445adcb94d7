#!/usr/bin/env python3
"""How long torva takes to end after Ctrl-C, whatever came before it. Run in an 80 x 25
pseudo-terminal on a copy of the demo topics, each case a few times:

  - paste:  at the first question, a bracketed paste of 1 MB of text lines, its end
            marker and Ctrl-C, written as fast as the terminal takes them; measured from
            the moment the Ctrl-C is written;
  - alt:    at the menu, Alt-] and a key and Ctrl-C in one write;
  - open:   at the first question, the start of a paste whose end never comes, a pause
            of 0.3 s, then Ctrl-C.

Prints, for each case, the times from Ctrl-C written to the process ended, and its exit
status (130 is Ctrl-C's).

Usage: bench/torva_interrupt_latency.py path/to/torva [runs]
"""
import os, select, shutil, sys, time, fcntl

from process_figures import copy_demo, spawn_torva

torva = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5


def drain(fd, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def wait_for(fd, text, seconds=10):
    seen = bytearray()
    end = time.monotonic() + seconds
    while time.monotonic() < end and text not in seen:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            seen += os.read(fd, 65536)
    drain(fd, 0.3)


def write_all(fd, data):
    """Writes data while reading what the program shows, so neither side blocks."""
    view = memoryview(data)
    while view:
        r, w, _ = select.select([fd], [fd], [], 1)
        if r:
            os.read(fd, 65536)
        if w:
            n = os.write(fd, view[:65536])
            view = view[n:]


def run(case):
    work = copy_demo()
    pid, fd = spawn_torva(torva, work)
    fl = fcntl.fcntl(fd, fcntl.F_GETFL)
    fcntl.fcntl(fd, fcntl.F_SETFL, fl | os.O_NONBLOCK)
    wait_for(fd, b"QUIT")
    if case != "alt":
        os.write(fd, b"\r")
        wait_for(fd, b"What is 7 x 8?")
    if case == "paste":
        line = b"not the answer to this question\r\n"
        write_all(fd, b"\x1b[200~" + line * (1_000_000 // len(line)) + b"\x1b[201~")
        os.write(fd, b"\x03")
    elif case == "alt":
        os.write(fd, b"\x1b]x\x03")
    else:
        os.write(fd, b"\x1b[200~B")
        drain(fd, 0.3)
        os.write(fd, b"\x03")
    sent = time.monotonic()
    status = None
    while status is None:
        drain(fd, 0.005)
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(st)
        elif time.monotonic() - sent > 120:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            status = "killed after 120 s"
    elapsed = time.monotonic() - sent
    os.close(fd)
    shutil.rmtree(work)
    return elapsed, status


for case in ("paste", "alt", "open"):
    results = [run(case) for _ in range(runs)]
    times = sorted(t for t, _ in results)
    print(f"{case:6s}: Ctrl-C to end {times[len(times) // 2] * 1000:7.1f} ms median, "
          f"{times[-1] * 1000:7.1f} ms max over {runs} runs; exit {sorted(set(str(s) for _, s in results))}")
