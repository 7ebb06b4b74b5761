#!/usr/bin/env python3
"""Compares the PNG pictures of two folders pixel for pixel (8-bit RGB or
RGBA, not interlaced, as the game's screenshots are written), by name:

  scripts/compare_pngs.py BEFORE_DIR AFTER_DIR

For each picture of BEFORE_DIR: "identical", or how many pixels differ, the
largest difference of a channel and the box around them. Exits 1 when any
picture differs or is missing. Needs nothing beyond Python.
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
BYTES_PER_PIXEL = {2: 3, 6: 4}  # colour type: RGB, RGBA


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(line, prev, kind, bpp):
    for x in range(len(line)):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        if kind == 1:
            line[x] = (line[x] + a) & 255
        elif kind == 2:
            line[x] = (line[x] + b) & 255
        elif kind == 3:
            line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            line[x] = (line[x] + paeth(a, b, c)) & 255


def load(path):
    """(width, height, bytes a pixel, the pixels row after row)."""
    data = open(path, "rb").read()
    if data[:8] != SIGNATURE:
        raise SystemExit("compare_pngs: %s is no PNG" % path)
    at, packed, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        at += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or kind not in BYTES_PER_PIXEL or chunk[12] != 0:
                raise SystemExit("compare_pngs: %s is not 8-bit RGB or RGBA, not interlaced" % path)
        elif tag == b"IDAT":
            packed += chunk
    raw = zlib.decompress(packed)
    bpp = BYTES_PER_PIXEL[kind]
    stride = width * bpp
    pixels, prev = bytearray(), bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = bytearray(raw[start + 1:start + 1 + stride])
        unfilter(line, prev, raw[start], bpp)
        pixels += line
        prev = line
    return width, height, bpp, bytes(pixels)


def compare(before, after):
    """A line saying how two pictures differ; True when they do."""
    if open(before, "rb").read() == open(after, "rb").read():
        return "identical (the same file)", False
    wa, ha, ba, pa = load(before)
    wb, hb, bb, pb = load(after)
    if (wa, ha) != (wb, hb):
        return "DIFFERS in size: %dx%d, %dx%d" % (wa, ha, wb, hb), True
    count, largest, box = 0, 0, [wa, ha, -1, -1]
    for i in range(wa * ha):
        x, y = i % wa, i // wa
        a, b = pa[i * ba:i * ba + 3], pb[i * bb:i * bb + 3]
        if a == b:
            continue
        count += 1
        largest = max(largest, max(abs(a[k] - b[k]) for k in range(3)))
        box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    if not count:
        return "identical", False
    return ("DIFFERS: %d pixels, largest channel difference %d, box x %d-%d, y %d-%d"
            % (count, largest, box[0], box[2], box[1], box[3])), True


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    before_dir, after_dir = sys.argv[1], sys.argv[2]
    bad = 0
    for name in sorted(os.listdir(before_dir)):
        if not name.endswith(".png"):
            continue
        after = os.path.join(after_dir, name)
        if not os.path.exists(after):
            print("%-24s missing" % name)
            bad += 1
            continue
        text, differs = compare(os.path.join(before_dir, name), after)
        print("%-24s %s" % (name, text))
        bad += differs
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
