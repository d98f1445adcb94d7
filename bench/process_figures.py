"""What the whole-program benchmarks measure of a process, and the demo topics they run
torva on."""
import os, shutil, tempfile


# The first question of each demo class's first topic, and a wrong answer to it.
FIRST_QUESTION = {"english": (b"What is", b"A"), "languages": ("Jaka jest".encode(), b"A")}


def copy_demo(demo_class="english"):
    """A fresh folder holding a copy of a demo class's topics (the caller removes it):
    english (demo/, code page 437) or languages (demo/languages/, UTF-8)."""
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo")
    if demo_class == "languages":
        demo = os.path.join(demo, "languages")
    work = tempfile.mkdtemp(prefix="torva-bench-")
    for f in os.listdir(demo):
        if os.path.isfile(os.path.join(demo, f)):
            shutil.copy(os.path.join(demo, f), work)
    return work


def cpu_seconds(pid):
    """CPU time of every thread (schedstat, in nanoseconds: finer than the 10 ms ticks of stat)."""
    total = 0
    for t in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{t}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def wakeups(pid):
    """Voluntary context switches of every thread: how often it went to sleep and woke."""
    n = 0
    for t in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{t}/status") as f:
            n += int(f.read().split("voluntary_ctxt_switches:")[1].split()[0])
    return n


def spawn_torva(torva, work, cols=80, rows=25):
    """torva started in a pseudo-terminal of cols x rows in the folder work, with the
    settings the figures are measured at; returns its pid and the terminal's descriptor."""
    import fcntl, pty, struct, termios
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ.update({"TERM": "xterm-256color", "SDL_AUDIODRIVER": "dummy", "LANG": "C.UTF-8"})
        os.execv(torva, [torva])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd
