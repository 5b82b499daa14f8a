#!/usr/bin/env python3
"""Writes the small JPEG pictures under tests/data/jpeg that the decoder tests read.

Every picture is 40x24: the left half red, the right half blue (gray pictures: dark and light),
so a test can check size, orientation and colour. Needs ImageMagick 6 (convert).
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "data", "jpeg")
CONVERT = os.environ.get("CONVERT", "/usr/bin/convert")

TWO_HALVES = ["-size", "40x24", "xc:#ff0000", "-fill", "#0000ff",
              "-draw", "rectangle 20,0 39,23"]
GRAY_HALVES = ["-size", "40x24", "xc:#282828", "-fill", "#c8c8c8",
               "-draw", "rectangle 20,0 39,23"]

FIXTURES = {
    "baseline_rgb.jpg": TWO_HALVES + ["-quality", "90"],
    "gray.jpg": GRAY_HALVES + ["-colorspace", "Gray", "-quality", "90"],
    "progressive.jpg": TWO_HALVES + ["-interlace", "JPEG", "-quality", "90"],
    "cmyk.jpg": TWO_HALVES + ["-colorspace", "CMYK", "-quality", "90"],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, args in FIXTURES.items():
        path = os.path.join(OUT, name)
        # -strip keeps dates and profiles out, so the bytes depend only on the drawing.
        subprocess.run([CONVERT] + args + ["-strip", "JPEG:" + path], check=True)
        print(name, os.path.getsize(path), "bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
