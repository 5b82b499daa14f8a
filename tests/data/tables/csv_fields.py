#!/usr/bin/env python3
"""Reads a table with Python's csv module, as a researcher's script would, and prints every
field hex-encoded in UTF-8: one row per line, fields separated by one blank."""
import csv
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for row in csv.reader(f, delimiter=";", strict=True):
        sys.stdout.write(" ".join(field.encode("utf-8").hex() for field in row) + "\n")
