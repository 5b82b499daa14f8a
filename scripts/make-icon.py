#!/usr/bin/env python3
"""Draws the programs' icon, a dew drop, and writes it as a Windows icon file.

usage: make-icon.py OUTPUT.ico

The drop is blue with a light reflection, on a transparent ground, drawn at each size the
system asks for (16 to 256 pixels), every pixel's cover sampled 4 x 4 times so that the edge is
smooth. The small sizes are stored as bitmaps, the largest as PNG, as Windows Vista and later
read them.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4
BLUE_TOP = (0x5A, 0xB4, 0xF0)
BLUE_BOTTOM = (0x0B, 0x4F, 0x9C)
RIM = (0x08, 0x36, 0x6E)
SHINE = (0xFF, 0xFF, 0xFF)


def inside_drop(x, y):
    """Whether the point (0..1 across, 0..1 down) lies in the drop: a round belly with a point
    at the top, the two joined by tangents."""
    cx, cy, r = 0.5, 0.64, 0.31
    apex_y = 0.06
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    if y < apex_y or y > cy:
        return False
    # The tangents from the apex to the circle.
    d = cy - apex_y
    half = math.asin(r / d)
    tangent_y = apex_y + math.cos(half) ** 2 * d
    if y > tangent_y:
        return False
    return abs(x - cx) <= (y - apex_y) * math.tan(half)


def inside_shine(x, y):
    """The reflection: a small tilted ellipse on the upper left of the belly."""
    u, v = x - 0.39, y - 0.55
    a = math.radians(-35)
    ru = u * math.cos(a) - v * math.sin(a)
    rv = u * math.sin(a) + v * math.cos(a)
    return (ru / 0.055) ** 2 + (rv / 0.11) ** 2 <= 1


def pixels(size):
    """Rows of (r, g, b, a), top to bottom."""
    rows = []
    rim = max(1.0, size / 32) / size
    for py in range(size):
        row = []
        for px in range(size):
            cover = shine = edge = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if not inside_drop(x, y):
                        continue
                    cover += 1
                    if not all(inside_drop(x + dx, y + dy)
                               for dx, dy in ((rim, 0), (-rim, 0), (0, rim), (0, -rim))):
                        edge += 1
                    elif inside_shine(x, y):
                        shine += 1
            n = SAMPLES * SAMPLES
            if cover == 0:
                row.append((0, 0, 0, 0))
                continue
            t = py / (size - 1)
            body = [round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM)]
            colour = [(c * (cover - shine - edge) + s * shine + e * edge) / cover
                      for c, s, e in zip(body, SHINE, RIM)]
            row.append(tuple(round(c) for c in colour) + (round(255 * cover / n),))
        rows.append(row)
    return rows


def bitmap(size, rows):
    """A 32-bit bitmap as an icon holds it: the header with twice the height, the rows bottom
    up in blue, green, red, alpha, then the one-bit mask (all shown: the alpha decides)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def png(size, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[2])
    images = []
    for size in SIZES:
        rows = pixels(size)
        images.append((size, png(size, rows) if size >= 256 else bitmap(size, rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
