"""Reference figure for the survey reader: Python's csv module merely splitting a survey
file into fields (no record building, no checks). Prints the best and median of N runs."""
import csv
import statistics
import sys
import time

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
times = []
for _ in range(runs):
    start = time.perf_counter()
    with open(path, newline="", encoding="cp1252") as f:
        rows = list(csv.reader(f))
    times.append(time.perf_counter() - start)
print(f"python csv split: {len(rows)} lines, best {min(times) * 1000:.1f} ms, "
      f"median {statistics.median(times) * 1000:.1f} ms over {runs} runs")
