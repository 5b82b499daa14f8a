#!/usr/bin/env python3
"""Reads a merge's workbook beside its three tables, as a researcher's tools would.

workbook_cells.py OUT parts   prints every part of dados.xlsx but the moment it was made
                              (docProps/core.xml) as "name sha256", then every value of a sheet's
                              cell that is no plain number with a full stop ("bad sheetN.xml V").
workbook_cells.py OUT cells   opens the workbook with openpyxl and compares every cell with the
                              field of its table: per sheet its rows, and for the starts and
                              every column of date-times how many of its filled fields are
                              date-times; then each cell that differs. Prints
                              "openpyxl: ..." and exits 3 when openpyxl is not installed."""
import csv
import hashlib
import importlib.util
import re
import sys
import zipfile
from datetime import datetime
from pathlib import Path

out = Path(sys.argv[1])
book_path = out / "dados.xlsx"

if sys.argv[2] == "parts":
    with zipfile.ZipFile(book_path) as book:
        names = sorted(n for n in book.namelist() if n != "docProps/core.xml")
        for name in names:
            print(name, hashlib.sha256(book.read(name)).hexdigest())
        number = re.compile(r"-?[0-9]+(\.[0-9]+)?(E[-+][0-9]+)?")
        for name in names:
            if not name.startswith("xl/worksheets/"):
                continue
            for value in re.findall(r"<v>([^<]*)</v>", book.read(name).decode("utf-8")):
                if not number.fullmatch(value):
                    print("bad", name.rsplit("/", 1)[1], value)
    sys.exit(0)

if importlib.util.find_spec("openpyxl") is None:
    print("openpyxl: not installed for " + sys.executable)
    sys.exit(3)
import openpyxl  # noqa: E402

book = openpyxl.load_workbook(book_path, read_only=True)
for sheet in book.worksheets:
    with open(out / (sheet.title + ".csv"), encoding="utf-8-sig", newline="") as f:
        table = list(csv.reader(f, delimiter=";", strict=True))
    moments = {}
    differ = []
    rows = list(sheet.iter_rows(values_only=True))
    for r, (row, fields) in enumerate(zip(rows, table), start=1):
        for k, field in enumerate(fields):
            value = row[k] if k < len(row) else None
            if isinstance(value, datetime):
                moments[table[0][k]] = moments.get(table[0][k], 0) + 1
                same = value == datetime.fromisoformat(field[:19])
            elif isinstance(value, (int, float)):
                same = str(value) == field
            else:
                same = (value or "") == field
            if not same:
                differ.append("%s row %d %s: %r, the table has %r" % (
                    sheet.title, r, table[0][k], value, field))
    # A column of date-times, and the starts in any case: how many of its filled fields are.
    shown = []
    for k, name in enumerate(table[0]):
        if name in moments or name == "start":
            filled = sum(1 for fields in table[1:] if k < len(fields) and fields[k])
            shown.append("%s %d/%d" % (name, moments.get(name, 0), filled))
    print(sheet.title, "rows", len(rows), "of", len(table), "date-times:",
          " ".join(shown) or "none")
    for d in differ:
        print(d)
