#!/usr/bin/env python3
"""Runs torva --fix many times while another program rewrites MATH.DAT where it is, with
the same size, at a random moment during the fix (as an editor that writes in place
would), and counts the versions lost and the messages that were untrue.

Each run: a fresh folder, TORVA.CFG, MATH.DAT holding V1 (LF line ends, so --fix turns
it into F1 with CR LF), no MATH.BAK. The writer opens MATH.DAT, writes V2 (the same
size, other letters) over it from its first byte and closes it, after a random delay
from 0 to a little longer than a whole fix takes. Then the folder is judged by what
--fix said about MATH.DAT:
  "... the old version is kept as MATH.BAK"  MATH.DAT = F(x), MATH.BAK = x, x the version read
  "another program saved it meanwhile, and that version is kept as MATH.BAK"
                                             MATH.BAK = V2, MATH.DAT = F(V1)
  "another program changed it while it was being fixed: the file is left as it is"
                                             MATH.DAT = V1 or V2, no MATH.BAK
Anything else is an untrue message. A version is lost when neither MATH.DAT nor MATH.BAK
holds it and the writer did not write over it itself. Runs where the writer finished
only after torva had ended, or wrote over the fixed file itself (its own doing: it does
not cut the file), are counted apart.

  bench/fix_against_writer.py BUILD_DIR [RUNS]      e.g. bench/fix_against_writer.py out/release 3000
"""
import os, random, subprocess, sys, tempfile, time

V1 = b"What is 7 x 8?\n54\n56\n58\n64\nB\n"
V2 = b"What is 7 x 9?\n63\n61\n65\n69\nA\n"
assert len(V1) == len(V2)
F1, F2 = (v.replace(b"\n", b"\r\n") for v in (V1, V2))
SETTINGS = b"MATH\r\nHIST\r\n" + b"\r\n" * 14


def read(path):
    try:
        return open(path, "rb").read()
    except OSError:
        return None


def writer(delay, report):
    """In a child: waits, rewrites MATH.DAT in place, says when it was done."""
    end = time.perf_counter() + delay
    while time.perf_counter() < end:
        pass
    fd = os.open("MATH.DAT", os.O_WRONLY)
    os.pwrite(fd, V2, 0)
    os.close(fd)
    os.write(report, str(time.perf_counter()).encode())
    os._exit(0)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "out/release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    torva = os.path.abspath(os.path.join(build, "shell", "torva"))
    base = tempfile.mkdtemp(prefix="fix-vs-writer-")
    # How long a fix takes here, so the writer's moments cover it.
    os.chdir(base)
    open("TORVA.CFG", "wb").write(SETTINGS)
    times = []
    for _ in range(20):
        open("MATH.DAT", "wb").write(V1)
        for n in ("MATH.BAK",):
            if os.path.exists(n):
                os.remove(n)
        t = time.perf_counter()
        subprocess.run([torva, "--fix"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    span = sorted(times)[len(times) // 2] * 1.3
    counts = dict(kept=0, kept_other=0, left=0, writer_open=0, read_v2=0, after=0, writer_over_fix=0, untrue=0, lost=0)
    untrue = []
    for run in range(runs):
        folder = os.path.join(base, str(run))
        os.mkdir(folder)
        os.chdir(folder)
        open("TORVA.CFG", "wb").write(SETTINGS)
        open("MATH.DAT", "wb").write(V1)
        r, w = os.pipe()
        delay = random.uniform(0, span)
        child = os.fork()
        if child == 0:
            os.close(r)
            writer(delay, w)
        os.close(w)
        fix = subprocess.run([torva, "--fix"], capture_output=True)
        ended = time.perf_counter()
        os.waitpid(child, 0)
        done = float(os.read(r, 64))
        os.close(r)
        out = fix.stdout.decode(errors="replace")
        line = next((l for l in out.splitlines() if l.startswith("MATH.DAT: ")), "")
        dat, bak = read("MATH.DAT"), read("MATH.BAK")
        after = done > ended
        if after:
            counts["after"] += 1
        elif dat not in (V1, V2, F1, F2):
            # The writer, which does not cut the file, wrote V2 over the longer fixed
            # text after torva had put it in place: F1 with its first bytes replaced.
            if dat == V2 + F1[len(V2):] and bak == V1:
                counts["writer_over_fix"] += 1
            else:
                counts["untrue"] += 1
                untrue.append((run, line, dat, bak))
        elif "the old version is kept as MATH.BAK" in line:
            ok = (dat, bak) in ((F1, V1), (F2, V2))
            counts["kept" if dat == F1 else "read_v2"] += ok
            if not ok:
                counts["untrue"] += 1
                untrue.append((run, line, dat, bak))
        elif "another program saved it meanwhile, and that version is kept as MATH.BAK" in line:
            ok = bak == V2 and dat == F1
            counts["kept_other"] += ok
            if not ok:
                counts["untrue"] += 1
                untrue.append((run, line, dat, bak))
        elif "while it was being fixed: the file is left as it is" in line:
            counts["writer_open"] += "open for writing" in line
            ok = dat in (V1, V2) and bak is None
            counts["left"] += ok
            if not ok:
                counts["untrue"] += 1
                untrue.append((run, line, dat, bak))
        else:
            counts["untrue"] += 1
            untrue.append((run, line, dat, bak))
        # V2 lost: the writer wrote it before torva ended, and it is nowhere.
        if not after and V2 not in (dat, bak) and dat not in (F2,) and not (dat == V2 + F1[len(V2):]):
            counts["lost"] += 1
    print(f"torva --fix against an in-place writer of the same size, {runs} runs "
          f"(writer's moment: 0 to {span * 1000:.1f} ms after the fix starts)")
    print(f"  fixed, the version read kept as MATH.BAK:                {counts['kept'] + counts['read_v2']}"
          f" ({counts['read_v2']} of them had read the writer's version)")
    print(f"  fixed, the writer's version kept as MATH.BAK and said:   {counts['kept_other']}")
    print(f"  left as it was, the writer's change said:                {counts['left']}"
          f" ({counts['writer_open']} of them: the writer had it open, or opened it, for writing)")
    print(f"  the writer wrote over the fixed file itself, later:      {counts['writer_over_fix']}")
    print(f"  the writer finished only after torva had ended:          {counts['after']}")
    print(f"  untrue messages:                                         {counts['untrue']}")
    print(f"  versions lost:                                           {counts['lost']}")
    for run, line, dat, bak in untrue[:10]:
        print(f"    run {run}: {line!r}: MATH.DAT={dat!r} MATH.BAK={bak!r}")
    subprocess.run(["rm", "-rf", base])
    return 0 if counts["untrue"] == 0 and counts["lost"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
