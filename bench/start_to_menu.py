#!/usr/bin/env python3
"""From start to the complete main menu: CPU (all threads) and memory of torva at the
moment its menu is complete and the output has gone quiet, side by side with nano
(its editing screen on a file) and cat (waiting for input), each in its own 80 x 25
pseudo-terminal, in turns, medians of several runs.

torva runs on a copy of the demo topics as a learner on a server would: a remote session
without sound of its own (SSH_CONNECTION set, no SDL_AUDIODRIVER); --audio DRIVER gives it
SDL's driver instead (dummy: a device that plays into nothing).

  - to screen: from the start to the read that completed the first screen (torva: its
    menu bar), in ms (wall time: a loaded machine stretches it; CPU is the steadier
    figure);
  - CPU: scheduler time of every thread so far (schedstat), in ms;
  - peak: the largest resident set so far (VmHWM), in KB;
  - private: Private_Clean + Private_Dirty of smaps_rollup at that moment, in KB;
  - libraries: shared objects mapped.

--language LANG (repeatable) runs each torva once more with LANGUAGE=LANG: the cost of
reading a message catalogue at start.

--demo languages runs them on the class of demo/languages (topic names in Polish, Greek,
Russian, Vietnamese and Japanese, UTF-8 files) instead of the English one.

Usage: bench/start_to_menu.py [LABEL=]TORVA [[LABEL=]TORVA...] [--runs N] [--audio DRIVER]
                              [--language LANG...] [--demo english|languages]
"""
import argparse, fcntl, os, pty, select, shutil, signal, statistics, struct, tempfile, termios, time

from process_figures import copy_demo, cpu_seconds


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def private_kb(pid):
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total


def libraries(pid):
    with open(f"/proc/{pid}/maps") as f:
        return len({l.split()[-1] for l in f if ".so" in l.split()[-1]})


def one(argv, cwd, env, ready):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out, last, start = bytearray(), time.monotonic(), time.monotonic()
    shown, answered = None, 0
    while time.monotonic() - start < 15:
        r, _, _ = select.select([fd], [], [], 0.02)
        now = time.monotonic()
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                break
            last = now
            # Answered as a terminal answers it: a program that asks what the terminal is
            # (ending with the primary device attributes) waits no longer than on one.
            while answered < out.count(b"\x1b[c"):
                os.write(fd, b"\x1b[?62;22c")
                answered += 1
            if shown is None and ready(out):
                shown = now
        elif ready(out) and now - last > 0.4:
            break
    fig = (1000 * ((shown or last) - start), 1000 * cpu_seconds(pid), status_kb(pid, "VmHWM"), private_kb(pid), libraries(pid))
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return fig


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("torva", nargs="+")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--audio")
    ap.add_argument("--language", action="append", default=[])
    ap.add_argument("--demo", choices=["english", "languages"], default="english",
                    help="the demo class torva runs on (languages: topics in five other scripts, UTF-8)")
    a = ap.parse_args()
    work = copy_demo(a.demo)
    runtime = tempfile.mkdtemp(prefix="torva-start-run-")
    base = {"PATH": "/usr/bin:/bin", "HOME": work, "LANG": "C.UTF-8", "TERM": "xterm-256color",
            "XDG_RUNTIME_DIR": runtime}
    torva_env = dict(base, SSH_CONNECTION="192.0.2.7 50122 192.0.2.1 22")
    if a.audio:
        torva_env = dict(base, SDL_AUDIODRIVER=a.audio)
    subjects = []
    for t in a.torva:
        label, _, path = t.rpartition("=")
        label = label or "torva"
        subjects.append((label, [os.path.abspath(path)], torva_env, lambda o: b"UIT" in o))
        for language in a.language:
            subjects.append((f"{label} {language}", [os.path.abspath(path)], dict(torva_env, LANGUAGE=language),
                             lambda o: b"UIT" in o))
    for name in ("nano", "cat"):
        if shutil.which(name):
            argv = [shutil.which(name)] + (["MATH.DAT"] if name == "nano" else [])
            subjects.append((name, argv, base, lambda o: True))
        else:
            print(f"note: {name} is not installed: left out")
    figures = {s[0]: [] for s in subjects}
    try:
        for run in range(-1, a.runs):  # the first round warms the caches and is not counted
            for label, argv, env, ready in subjects:
                f = one(argv, work, env, ready)
                if run >= 0:
                    figures[label].append(f)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    print(f"start to the complete first screen, medians of {a.runs} runs in turns, 80 x 25 pseudo-terminals;"
          f" torva: {'SDL_AUDIODRIVER=' + a.audio if a.audio else 'a remote session without sound'}")
    print(f"  {'program':16} {'to screen ms':>12} {'CPU ms':>8} {'peak KB':>8} {'private KB':>10} {'libraries':>9}")
    for label, _, _, _ in subjects:
        rows = figures[label]
        med = [statistics.median(r[i] for r in rows) for i in range(5)]
        print(f"  {label:16} {med[0]:12.1f} {med[1]:8.2f} {med[2]:8.0f} {med[3]:10.0f} {med[4]:9.0f}")


if __name__ == "__main__":
    main()
