#!/usr/bin/env python3
"""Draws the application icon and writes src/programs/Velmora/Velmora.ico: 16x16
and 32x32,
each in 256 colours and in 24-bit colour. Run it again after changing the
drawing; the icon is a product of this script, not a hand-edited binary."""
import math
import struct
import sys
from pathlib import Path


def draw(size):
    """RGBA pixels, rows top first: a blue rounded tile with a gold crosshair."""
    px = []
    r_corner = size * 0.22
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            # Rounded-square mask.
            dx = max(r_corner - x, 0, x - (size - 1 - r_corner))
            dy = max(r_corner - y, 0, y - (size - 1 - r_corner))
            if dx * dx + dy * dy > r_corner * r_corner:
                row.append((0, 0, 0, 0))
                continue
            t = (x + y) / (2.0 * (size - 1))
            rgb = (int(20 + 30 * t), int(60 + 90 * t), int(150 + 80 * t))
            d = math.hypot(x - c, y - c)
            ring = abs(d - size * 0.30) < max(0.9, size * 0.045)
            cross = (abs(x - c) < max(0.6, size * 0.03) or abs(y - c) < max(0.6, size * 0.03)) and \
                d < size * 0.44 and d > size * 0.12
            dot = d < max(1.0, size * 0.06)
            if ring or cross or dot:
                rgb = (250, 200, 60)
            row.append(rgb + (255,))
        px.append(row)
    return px


def palette256():
    pal = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    pal += [(int(i * 255 / 39), int(i * 255 / 39), int(i * 255 / 39)) for i in range(40)]
    return pal[:256]


def nearest(pal, rgb):
    return min(range(len(pal)), key=lambda i: sum((a - b) ** 2 for a, b in zip(pal[i], rgb)))


def entry(size, bits):
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0,
                         256 if bits == 8 else 0, 0)
    data = bytearray(header)
    pal = palette256()
    if bits == 8:
        for r, g, b in pal:
            data += bytes((b, g, r, 0))
    row_bytes = ((size * bits + 31) // 32) * 4
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b, a = px[y][x]
            if bits == 8:
                row.append(nearest(pal, (r, g, b)) if a else 0)
            else:
                row += bytes((b, g, r) if a else (0, 0, 0))
        row += bytes(row_bytes - len(row))
        data += row
    mask_bytes = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        bits_row = 0
        row = bytearray(mask_bytes)
        for x in range(size):
            if px[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    return bytes(data)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'src/programs/Velmora/Velmora.ico'
    images = [(32, 8), (16, 8), (32, 24), (16, 24)]
    blobs = [entry(s, b) for s, b in images]
    ico = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (s, b), blob in zip(images, blobs):
        ico += struct.pack('<BBBBHHII', s, s, 0 if b != 8 else 0, 0, 1, b, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        ico += blob
    out.write_bytes(ico)


if __name__ == '__main__':
    main()
