#!/usr/bin/env python3
"""Kills a program in the middle of its saves, many times, on each kind of file system
the machine can mount, and counts the files lost.

Each run: MATH.DAT and MATH.BAK in a fresh state, the saver (bench_save_kill_target)
saving version after version, SIGKILL after a random 0-40 ms, then a look at what is
left: MATH.DAT must be there and hold one whole version, MATH.BAK one whole version
(not newer than MATH.DAT's); anything else beside them is a leftover, and one more save
shows whether it is taken away. Needs the superuser for the mounts; a file system the
machine cannot mount is skipped and said so.

  bench/save_kill.py BUILD_DIR [RUNS]     e.g. bench/save_kill.py out/release 100
"""
import os, random, re, signal, subprocess, sys, tempfile, time


def text(n):
    return (f"version {n}\r\n".encode() + bytes([ord('a') + n % 26]) * ((n % 4) * 6000 + 100) + b"\x1a")


def version(path):
    """The version a file holds whole, or None (missing or damaged)."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    m = re.match(rb"version (\d+)\r\n", data)
    return int(m.group(1)) if m and data == text(int(m.group(1))) else None


def sh(cmd):
    return subprocess.run(cmd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class Mount:
    def __init__(self, kind, base):
        self.kind, self.path, self.how, self.image, self.loop = kind, os.path.join(base, kind), None, None, None
        os.mkdir(self.path)
        if kind == "disk":
            self.how = "the machine's disk: " + subprocess.run(
                ["findmnt", "-n", "-o", "FSTYPE", "-T", self.path], capture_output=True, text=True).stdout.strip()
            return
        if kind == "tmpfs":
            if sh(f"mount -t tmpfs -o size=64m tmpfs {self.path}"):
                self.how = "tmpfs"
            return
        self.image = self.path + ".img"
        sh(f"truncate -s 64M {self.image}")
        if kind == "vfat":
            if sh(f"mkfs.vfat {self.image}") and sh(f"mount -t vfat -o loop {self.image} {self.path}"):
                self.how = "vfat (kernel)"
            return
        if kind == "exfat" and sh(f"mkfs.exfat {self.image}"):
            if sh(f"mount -t exfat -o loop {self.image} {self.path}"):
                self.how = "exfat (kernel)"
                return
            self.loop = subprocess.run(["losetup", "-f", "--show", self.image], capture_output=True,
                                       text=True).stdout.strip()
            if self.loop and sh(f"mount.exfat-fuse {self.loop} {self.path}"):
                time.sleep(0.2)
                self.how = "exfat-fuse"

    def close(self):
        if self.how and self.kind != "disk":
            sh(f"umount {self.path}")
        if self.loop:
            sh(f"losetup -d {self.loop}")
        if self.image and os.path.exists(self.image):
            os.remove(self.image)


def measure(target, folder, runs, hard_link=False):
    lost = leftover_runs = kept_leftovers = 0
    next_version = 1
    for _ in range(runs):
        for f in os.listdir(folder):
            os.remove(os.path.join(folder, f))
        open(os.path.join(folder, "MATH.DAT"), "wb").write(text(next_version))
        open(os.path.join(folder, "MATH.BAK"), "wb").write(text(next_version - 1))
        if hard_link:
            os.link(os.path.join(folder, "MATH.DAT"), os.path.join(folder, "OTHER.DAT"))
        first = next_version + 1
        p = subprocess.Popen([target, str(first)], cwd=folder, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, 0.04))
        p.send_signal(signal.SIGKILL)
        p.wait()
        dat, bak = version(os.path.join(folder, "MATH.DAT")), version(os.path.join(folder, "MATH.BAK"))
        # The backup holds the version before the file's, or (stopped between keeping
        # the backup and putting the new text in place) the file's own.
        if dat is None or bak is None or bak > dat:
            lost += 1
        others = [f for f in os.listdir(folder) if f not in ("MATH.DAT", "MATH.BAK", "OTHER.DAT")]
        if others:
            leftover_runs += 1
            subprocess.run([target, "999999", "1"], cwd=folder, stderr=subprocess.DEVNULL)
            kept_leftovers += len([f for f in os.listdir(folder)
                                   if f not in ("MATH.DAT", "MATH.BAK", "OTHER.DAT")])
        next_version = (dat or first) + 1000
    return lost, leftover_runs, kept_leftovers


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    target = os.path.abspath(os.path.join(sys.argv[1], "bench", "bench_save_kill_target"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    base = tempfile.mkdtemp(prefix="torva-kill-")
    print(f"{'file system':28} {'runs':>5} {'lost':>5} {'left':>5} {'kept':>5}")
    print("(left: runs that left a file beside MATH.DAT and MATH.BAK; kept: files the next save did not take)")
    try:
        for kind in ("disk", "tmpfs", "vfat", "exfat"):
            m = Mount(kind, base)
            try:
                if not m.how:
                    print(f"{kind:28} skipped: this machine cannot mount it")
                    continue
                lost, left, kept = measure(target, m.path, runs)
                print(f"{m.how:28} {runs:5} {lost:5} {left:5} {kept:5}")
                if kind == "disk":
                    lost, left, kept = measure(target, m.path, runs, hard_link=True)
                    print(f"{'  hard-linked (in place)':28} {runs:5} {lost:5} {left:5} {kept:5}")
            finally:
                m.close()
    finally:
        sh(f"rm -rf {base}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
