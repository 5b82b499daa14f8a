#!/usr/bin/env python3
"""Reads a merge's output folder as a researcher's script would: the three tables with the csv
module, the workbook as the zip of XML files it is. Prints what it found, one fact a line."""
import csv
from datetime import datetime, timedelta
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
    # The first row's age and start: a number, and a number shown with a date-time format.
    styles = book.read("xl/styles.xml").decode("utf-8")
    formats = dict(re.findall(r'<numFmt numFmtId="(\d+)" formatCode="([^"]*)"', styles))
    cell_formats = re.findall(r'<xf [^>]*numFmtId="(\d+)"',
                              re.search(r"<cellXfs[^>]*>(.*?)</cellXfs>", styles, re.S).group(1))
    header = dict((text, ref) for ref, text in re.findall(
        r'<c r="([A-Z]+)1"[^>]*><is><t[^>]*>([^<]*)</t>', sheet))
    for name in ("age", "start"):
        c = re.search(r'<c r="%s2"([^>]*)>(.*?)</c>' % header[name], sheet)
        attributes, content = c.group(1), c.group(2)
        kind = re.search(r' t="([^"]+)"', attributes)
        style = re.search(r' s="(\d+)"', attributes)
        shown = formats.get(cell_formats[int(style.group(1))], "") if style else ""
        value = re.sub(r"<[^>]+>", "", content)
        if "yy" in shown:  # days since 1899-12-30, to the second
            moment = datetime(1899, 12, 30) + timedelta(seconds=round(float(value) * 86400))
            value = moment.isoformat(" ")
        print(name, kind.group(1) if kind else "n", value, shown)
