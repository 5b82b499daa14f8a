#!/usr/bin/env python3
"""The same trial tables read with Python's csv module, for comparison with the merge: every
.csv file of the folder, every row, as a researcher's script would read them."""
import csv
import sys
import time
from pathlib import Path

start, cpu = time.perf_counter(), time.process_time()
files = rows = 0
for path in sorted(Path(sys.argv[1]).rglob("*.csv")):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows += sum(1 for _ in csv.reader(f, delimiter=";")) - 1
    files += 1
print(f"{files} {rows} {time.perf_counter() - start:.3f} {time.process_time() - cpu:.3f}")
