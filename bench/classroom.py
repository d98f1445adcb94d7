#!/usr/bin/env python3
"""A class on one server: N learners (default 200), each running torva in its own
80 x 25 pseudo-terminal, all at once, first waiting at the main menu, then on the
wrong-answer screen (its siren sounding until a key). Beside them, in the same seconds,
N tty-clock processes as the peer: a small terminal program that shows the time.

Each learner is a remote session without sound of its own (SSH_CONNECTION set, no
SDL_AUDIODRIVER, no sound server of its own), as a class that comes in over SSH.

For each group of processes, over all their threads, measured over the same seconds:
  - CPU: scheduler time (schedstat), in % of one core, all of them together;
  - wake-ups: voluntary context switches a second, all together;
  - private memory: Private_Clean + Private_Dirty of smaps_rollup, per process;
  - bytes a second written to their terminals, all together;
  - the clock's lateness: how long after the wall-clock second began each new second
    reached the terminal (at the menu: every burst of output there is a clock update).

Usage: bench/classroom.py [LABEL=]TORVA [[LABEL=]TORVA...] [--learners N] [--seconds S]
                          [--settle S] [--peer PROGRAM | --no-peer] [--demo english|languages]

Several torva programs (say, before=an older build after=this one) are measured one after
the other in one run, each with its own peers. The peer is skipped,
with a note, where tty-clock is not installed (apt-get install tty-clock).
"""
import argparse, fcntl, os, pty, selectors, shutil, signal, struct, sys, tempfile, termios, time

from process_figures import FIRST_QUESTION, copy_demo, cpu_seconds, wakeups


def private_kb(pid):
    total = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith(("Private_Clean:", "Private_Dirty:")):
                    total += int(line.split()[1])
    except OSError:
        return None
    return total


def threads(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/task"))
    except OSError:
        return 0


class Proc:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.set_blocking(self.fd, False)
        self.out = bytearray()
        self.counting = False
        self.counted = 0
        self.bursts = []  # wall time of the first byte after a quiet spell, while counting
        self.last = 0.0

    def read(self, now):
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        if self.counting:
            self.counted += len(data)
            if now - self.last > 0.2:
                self.bursts.append(now)
        else:
            self.out += data
            del self.out[:-4096]
        self.last = now
        return True

    def end(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.kill(self.pid, sig)
            except ProcessLookupError:
                break
            for _ in range(20):
                if os.waitpid(self.pid, os.WNOHANG)[0]:
                    break
                time.sleep(0.01)
            else:
                continue
            break
        os.close(self.fd)


class Group:
    def __init__(self, name, procs):
        self.name, self.procs = name, procs

    def figures(self):
        return sum(cpu_seconds(p.pid) for p in self.procs), sum(wakeups(p.pid) for p in self.procs)


def pump(sel, seconds, until=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key, _ in sel.select(0.05):
            key.data.read(time.time())
        if until and until():
            return True
    return False


def measure(groups, sel, seconds):
    """CPU, wake-ups, bytes and bursts of each group over the same seconds."""
    before = [g.figures() for g in groups]
    for g in groups:
        for p in g.procs:
            p.counting, p.counted, p.bursts = True, 0, []
    t0 = time.monotonic()
    pump(sel, seconds)
    elapsed = time.monotonic() - t0
    after = [g.figures() for g in groups]
    rows = []
    for g, (c0, w0), (c1, w1) in zip(groups, before, after):
        mem = [m for m in (private_kb(p.pid) for p in g.procs) if m is not None]
        late = sorted(t - int(t) for p in g.procs for t in p.bursts)
        rows.append({
            "name": g.name,
            "n": len(g.procs),
            "cpu": 100 * (c1 - c0) / elapsed,
            "wake": (w1 - w0) / elapsed,
            "mem": sum(mem) / len(mem) if mem else 0,
            "threads": max(threads(p.pid) for p in g.procs),
            "bytes": sum(p.counted for p in g.procs) / elapsed,
            "late": late,
        })
        for p in g.procs:
            p.counting = False
    return rows, elapsed


def show(title, rows, elapsed, clock):
    print(f"\n{title} ({elapsed:.1f} s, every group in the same seconds)")
    print(f"  {'program':34} {'procs':>5} {'CPU % core':>10} {'per proc':>9} {'wake-ups/s':>10} {'per proc':>8}"
          f" {'private KB':>10} {'threads':>7} {'bytes/s':>8}" + ("  clock late: median / max ms" if clock else ""))
    for r in rows:
        line = (f"  {r['name']:34} {r['n']:5d} {r['cpu']:10.3f} {r['cpu'] / r['n']:9.4f} {r['wake']:10.1f}"
                f" {r['wake'] / r['n']:8.2f} {r['mem']:10.0f} {r['threads']:7d} {r['bytes']:8.1f}")
        if clock and r["late"]:
            late = r["late"]
            line += f"  {1000 * late[len(late) // 2]:8.1f} / {1000 * late[-1]:6.1f} ({len(late)} seconds shown)"
        print(line)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("torva", nargs="+")
    ap.add_argument("--learners", type=int, default=200)
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--settle", type=float, default=7.0,
                    help="seconds at a screen before measuring (an audio device opened by the menu's sounds closes after 5 s)")
    ap.add_argument("--peer", default=shutil.which("tty-clock"))
    ap.add_argument("--no-peer", action="store_true")
    ap.add_argument("--demo", choices=["english", "languages"], default="english",
                    help="the demo class the learners use (languages: five other scripts, UTF-8)")
    a = ap.parse_args()
    if a.no_peer:
        a.peer = None
    elif not a.peer:
        print("note: tty-clock is not installed (apt-get install tty-clock): measuring without the peer")
    programs = []
    for t in a.torva:
        label, _, path = t.rpartition("=")
        if not os.access(path, os.X_OK):
            sys.exit(f"{path}: not an executable program")
        programs.append((label or "torva", os.path.abspath(path)))

    work = copy_demo(a.demo)
    runtime = tempfile.mkdtemp(prefix="torva-classroom-run-")  # no sound server in it
    base = {"PATH": "/usr/bin:/bin", "HOME": work, "USER": "learner", "LANG": "C.UTF-8", "TERM": "xterm-256color",
            "XDG_RUNTIME_DIR": runtime}
    print(f"{a.learners} learners, each in its own 80 x 25 pseudo-terminal, remote sessions without sound;"
          f" peer: {a.peer or 'none'}; {os.cpu_count()} cores")
    try:
        for label, torva in programs:
            print(f"{label}: {torva}")
            run(label, torva, a, work, base)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def run(label, torva, a, work, base):
    question, wrong = FIRST_QUESTION[a.demo]
    sel = selectors.DefaultSelector()
    learners, peers = [], []
    try:
        for i in range(a.learners):
            env = dict(base, SSH_CONNECTION=f"192.0.2.{i % 250 + 2} {40000 + i} 192.0.2.1 22")
            p = Proc([torva], work, env)
            learners.append(p)
            sel.register(p.fd, selectors.EVENT_READ, p)
        if a.peer:
            for i in range(a.learners):
                p = Proc([a.peer, "-s", "-c"], work, base)
                peers.append(p)
                sel.register(p.fd, selectors.EVENT_READ, p)
        groups = [Group(label, learners)] + ([Group("tty-clock -s -c (peer)", peers)] if peers else [])

        def all_show(text):
            return lambda: all(text in p.out for p in learners)

        if not pump(sel, 60, all_show(b"UIT")):
            print(f"{label}: not every learner reached the menu")
            return
        pump(sel, a.settle)
        rows, elapsed = measure(groups, sel, a.seconds)
        show(f"{label}: at the main menu, waiting for a key", rows, elapsed, clock=True)

        for p in learners:
            p.out.clear()
            os.write(p.fd, b"\r")  # the first topic
        if not pump(sel, 60, all_show(question)):
            print(f"{label}: not every learner reached the question")
            return
        for p in learners:
            p.out.clear()
            os.write(p.fd, wrong + b"\r")  # a wrong answer
        if not pump(sel, 60, all_show(b"WRONG")):
            print(f"{label}: not every learner reached the wrong-answer screen")
            return
        pump(sel, a.settle)
        rows, elapsed = measure(groups, sel, a.seconds)
        show(f"{label}: on the wrong-answer screen, the siren sounding until a key", rows, elapsed, clock=False)
    finally:
        for p in learners + peers:
            try:
                sel.unregister(p.fd)
            except (KeyError, ValueError):
                pass
            p.end()
        sel.close()


if __name__ == "__main__":
    main()
