#!/usr/bin/env python3
"""Copies the assets folder into a build, its vector sprites compressed.

  pack_assets.py SOURCE_DIR OUT_DIR [--plain] [--keep NAME ...]

Every file of SOURCE_DIR goes to the same place under OUT_DIR, except that an
SVG picture under sprites/ goes as NAME.svgz, gzip at its best compression
(the game reads it back to the same text, and the text is what it
rasterises, so it draws the same). The text up to the end of its root tag is
stored as it is, in a first block of the stream, and the rest compressed
after it: the game reads a picture's size from that tag when the scene
loads, and finds it there without inflating anything (any gzip reader reads
the file as usual). Pictures named by --keep stay plain: they
are read by path elsewhere (the window's icon). With --plain every picture
stays plain (the browser build: its data is compressed on the way anyway).
The other form of each picture left in OUT_DIR by an earlier build is taken
out, so a build never ships both. A file whose bytes would not change is not
written again. Each run writes the same bytes for the same sources.
"""
import gzip
import os
import struct
import sys
import zlib


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)


def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def compressed(data):
    root = data.find(b"<svg")
    end = data.find(b">", root) + 1 if root >= 0 else 0
    if end <= 0 or end > 0xFFFF:
        return gzip.compress(data, compresslevel=9, mtime=0)
    head, rest = data[:end], data[end:]
    # No name and no time in the header: the same source makes the same file.
    # Extra flags 2 (best compression), system 255 (unknown), as gzip writes them.
    header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"
    # A stored block that is not the last: three zero bits, padded to the byte.
    stored = b"\x00" + struct.pack("<HH", len(head), len(head) ^ 0xFFFF) + head
    # The rest may refer back into the stored text, as a reader holds it.
    deflate = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS, 9, zlib.Z_DEFAULT_STRATEGY, zdict=head)
    body = deflate.compress(rest) + deflate.flush()
    trailer = struct.pack("<II", zlib.crc32(data), len(data) & 0xFFFFFFFF)
    return header + stored + body + trailer


def main(argv):
    args = argv[1:]
    plain = "--plain" in args
    keep = set()
    if "--keep" in args:
        at = args.index("--keep")
        keep = set(args[at + 1:])
        args = args[:at]
    args = [a for a in args if a != "--plain"]
    if len(args) != 2:
        sys.exit(__doc__)
    source, out = args
    for base, _, files in os.walk(source):
        relative = os.path.relpath(base, source)
        in_sprites = relative.split(os.sep)[0] == "sprites"
        for name in sorted(files):
            with open(os.path.join(base, name), "rb") as f:
                data = f.read()
            target = os.path.normpath(os.path.join(out, relative, name))
            if in_sprites and name.endswith(".svg") and not plain and name not in keep:
                write_if_changed(target + "z", compressed(data))
                remove(target)
            else:
                write_if_changed(target, data)
                if in_sprites and name.endswith(".svg"):
                    remove(target + "z")


if __name__ == "__main__":
    main(sys.argv)
