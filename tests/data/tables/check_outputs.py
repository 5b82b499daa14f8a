#!/usr/bin/env python3
"""Reads a merge's output folder as a researcher's script would: the three tables with the csv
module, the workbook as the zip of XML files it is. Prints what it found, one fact a line."""
import csv
import re
import sys
import zipfile
from pathlib import Path

out = Path(sys.argv[1])
for name in ("itens.csv", "sessoes.csv", "avaliacoes.csv"):
    with open(out / name, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=";", strict=True))
    widths = {len(r) for r in rows}
    assert len(widths) == 1, (name, widths)
    print(name, len(rows) - 1, widths.pop())

with zipfile.ZipFile(out / "dados.xlsx") as book:
    workbook = book.read("xl/workbook.xml").decode("utf-8")
    print("sheets", " ".join(re.findall(r'<sheet name="([^"]+)"', workbook)))
    sheet = book.read("xl/worksheets/sheet1.xml").decode("utf-8")
    print("itens rows", len(re.findall(r"<row ", sheet)))
    cell = re.search(r'<c r="C2"[^>]*><is><t[^>]*>([^<]*)</t>', sheet)
    print("first participant", cell.group(1) if cell else None)
