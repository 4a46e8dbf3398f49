"""Whole-process figures of the command-line companion, as a user of it pays them: start-up,
work and teardown, with peak memory, against Python's csv module merely splitting the same
file (in-process, no interpreter start), all in one run so the ratios compare like with like.

usage: process_bench.py COMPANION SURVEY ONE_LOGGER_SURVEY [RUNS]"""
import csv
import os
import statistics
import subprocess
import sys
import time

companion, survey, one = sys.argv[1:4]
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 9


def run(args):
    """Wall time in ms and peak resident memory in MiB of one process."""
    start = time.perf_counter()
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(args)}")
    # The peak from a run of its own under time(1): a child forked from this interpreter
    # would count the interpreter's pages as its own.
    measured = subprocess.run(["/usr/bin/time", "-f", "%M", *args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    return elapsed, int(measured.stderr.strip().splitlines()[-1]) / 1024


def python_split():
    start = time.perf_counter()
    with open(survey, newline="", encoding="cp1252") as f:
        list(csv.reader(f))
    return (time.perf_counter() - start) * 1000


def median_of(fn):
    results = [fn() for _ in range(runs)]
    if isinstance(results[0], tuple):
        return statistics.median(r[0] for r in results), max(r[1] for r in results)
    return statistics.median(results), None


size_mib = os.path.getsize(survey) / 2**20
split, _ = median_of(python_split)
print(f"survey file: {size_mib:.1f} MiB; python csv split: {split:.1f} ms (median of {runs})")
written = os.path.join(os.path.dirname(survey), "process-bench-out.pdb")
for name, args in [
    ("dupes", [companion, "dupes", survey]),
    ("dump", [companion, "dump", survey]),
    ("dupes, one logger", [companion, "dupes", one]),
    ("write", [companion, "write", survey, written, "--form", "program"]),
]:
    ms, peak = median_of(lambda: run(args))
    print(f"{name:18} {ms:7.1f} ms  {ms / split:5.2f} of the split  peak {peak:5.1f} MiB"
          f"  ({peak / size_mib:.1f}x the file)")
if os.path.exists(written):
    os.remove(written)
