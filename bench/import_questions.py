#!/usr/bin/env python3
"""Imports a file of many questions (10,000 by default) in each format into a copy of
the demo folder, and measures each whole run of torva (wall time, CPU time, peak
memory, by GNU time) beside torva --check on the result and the export of it. The questions carry
characters code page 437 has (é, ü) and some it lacks (’, œ, ×), as a French file would: the
topic file becomes UTF-8.
The CSV is imported twice: in UTF-8, and as a spreadsheet on a Western system saves
it, in Windows-1252 without a byte-order mark (read by the guess).

  bench/import_questions.py TORVA [QUESTIONS] [RUNS]    e.g. bench/import_questions.py out/release/shell/torva
"""
import os, shutil, statistics, subprocess, sys, tempfile, time

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo")


def questions(n):
    for i in range(1, n + 1):
        # Every tenth question has characters code page 437 lacks, the rest
        # mostly letters it holds.
        q = f"Question numéro {i} : combien font {i} × 2 ?" if i % 10 else f"L’œuvre numéro {i} est-elle de Zürich ?"
        yield q, [str(i * 2 - 1), str(i * 2), str(i * 2 + 1), f"aucune réponse, ni {i}"], "B"


def aiken(n):
    return "".join(f"{q}\nA) {a[0]}\nB) {a[1]}\nC) {a[2]}\nD) {a[3]}\nANSWER: {r}\n\n" for q, a, r in questions(n))


def gift(n):
    esc = lambda s: "".join("\\" + c if c in "~=#{}:\\" else c for c in s)
    return "".join(
        f"::Q{k}::{esc(q)} {{\n" + "".join(f"\t{'=' if j == 1 else '~'}{esc(x)}\n" for j, x in enumerate(a)) + "}\n\n"
        for k, (q, a, r) in enumerate(questions(n), 1))


def csv(n):
    cell = lambda s: '"' + s.replace('"', '""') + '"' if any(c in s for c in ',;"') else s
    return "\ufeffQuestion;A;B;C;D;Correct\r\n" + "".join(
        ";".join([cell(q)] + [cell(x) for x in a] + [r]) + "\r\n" for q, a, r in questions(n))


def run(args, cwd):
    """Wall seconds, CPU seconds and peak resident KiB of one run (by GNU time, whose own
    small process is what the program starts from); its status."""
    report = os.path.join(cwd, ".time")
    start = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%U %S %M", *args], cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    user, system, peak = open(report).read().split()[-3:]
    os.remove(report)
    return wall, float(user) + float(system), int(peak), p.returncode


def main():
    torva = os.path.abspath(sys.argv[1])
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print(f"{n} questions, median of {runs} runs; peak memory: the largest resident size of the run")
    print(f"{'format':7} {'file KiB':>8} {'command':28} {'wall ms':>8} {'cpu ms':>8} {'peak KiB':>9} status")
    with tempfile.TemporaryDirectory() as tmp:
        for name, make, encoding, kind in (("Aiken", aiken, "utf-8", "aiken"), ("GIFT", gift, "utf-8", "gift"),
                                           ("CSV", csv, "utf-8", "csv"), ("CSV1252", csv, "cp1252", "csv")):
            source = os.path.join(tmp, "questions." + name.lower())
            with open(source, "w", encoding=encoding, newline="") as f:
                f.write(make(n) if encoding == "utf-8" else make(n).lstrip("\ufeff"))
            size = os.path.getsize(source) // 1024
            folder = os.path.join(tmp, name)
            rows = {"--import": [], "--check": [], "--export": []}
            for _ in range(runs):
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(DEMO, folder)
                rows["--import"].append(run([torva, "--import", source, "MATH"], folder))
                rows["--check"].append(run([torva, "--check"], folder))
                rows["--export"].append(run([torva, "--export", "MATH", "--format", kind], folder))
            for command, results in rows.items():
                wall = statistics.median(r[0] for r in results) * 1000
                cpu = statistics.median(r[1] for r in results) * 1000
                peak = statistics.median(r[2] for r in results)
                status = sorted({r[3] for r in results})
                print(f"{name:7} {size:8} {'torva ' + command:28} {wall:8.1f} {cpu:8.1f} {peak:9} {status}")


if __name__ == "__main__":
    main()
