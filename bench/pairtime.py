#!/usr/bin/env python3
"""Times a command as a whole process over several runs, after a warm-up.

    bench/pairtime.py [-n RUNS] [--warmup N] [--vs 'COMMAND B'] -- COMMAND [ARG ...]

Prints the minimum, median and maximum of wall time, CPU time (user + sys)
and peak memory of each run (the operating system's own accounting, through
GNU time). With --vs the two commands run in turn, A B A B ..., and the ratio
A/B is taken pair by pair, so a comparison holds while the machine's speed
drifts. The commands' output is discarded.
"""
import argparse
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(argv):
    # GNU time measures the command: a child of this interpreter would carry
    # the interpreter's own memory in its peak until it execs the command.
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        code = subprocess.call(["/usr/bin/time", "-q", "-o", report.name, "-f", "%U %S %M"] + argv,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        user, system, peak_kib = report.read().split()[-3:]
    return {"wall": wall, "cpu": float(user) + float(system), "peak MiB": int(peak_kib) / 1024.0,
            "exit": code}


def summary(values):
    if not values:
        return "-"
    return "%.4f  %.4f  %.4f" % (min(values), statistics.median(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", type=int, default=5, help="counted runs of each command")
    parser.add_argument("--warmup", type=int, default=1, help="runs not counted, first")
    parser.add_argument("--vs", help="a second command, split as a shell splits words")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command or args.n < 1:
        parser.error("a command and at least one run are needed")
    commands = {"A": command}
    if args.vs:
        commands["B"] = shlex.split(args.vs)
    for _ in range(args.warmup):
        for argv in commands.values():
            run_once(argv)
    results = {name: [] for name in commands}
    for _ in range(args.n):
        for name, argv in commands.items():
            results[name].append(run_once(argv))
    print("%d counted runs after %d warm-up; figures: min  median  max" % (args.n, args.warmup))
    for name, runs in results.items():
        codes = sorted({r["exit"] for r in runs})
        print("%s (exit codes %s): %s" % (name, ",".join(map(str, codes)), " ".join(commands[name])[:100]))
        for key in ("wall", "cpu", "peak MiB"):
            print("  %-9s %s" % (key, summary([r[key] for r in runs])))
    if "B" in results:
        print("ratio A/B, pair by pair:")
        for key in ("wall", "cpu", "peak MiB"):
            ratios = [a[key] / b[key] for a, b in zip(results["A"], results["B"]) if b[key] > 0]
            print("  %-9s %s" % (key, summary(ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
