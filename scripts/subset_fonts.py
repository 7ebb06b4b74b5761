#!/usr/bin/env python3
"""Cuts the game's fonts down to the glyphs its texts can use.

  subset_fonts.py OUT_DIR --texts DIR_OR_FILE ... --fonts FONT.ttf ...

Every character of every string literal in the text sources (the localised
text table and anything else in the given C++ folders) and of every string in
the scene files is kept, and on top of them, so that a text added later does
not lose glyphs unnoticed: printable ASCII with all digits, Latin-1, general
punctuation, the Arabic block with its Arabic-Indic digits, and both blocks of
Arabic presentation forms, which is everything the Arabic shaper can turn the
game's texts into. Each font keeps what it has of that set. Needs fontTools.
"""
import json
import os
import re
import sys

from fontTools import subset

MARGIN = [
    (0x0020, 0x007E),  # basic Latin, all digits
    (0x00A0, 0x00FF),  # Latin-1
    (0x2010, 0x2027),  # dashes, quotes, ellipsis
    (0x0600, 0x06FF),  # Arabic, with the Arabic-Indic digits
    (0xFB50, 0xFDFF),  # Arabic presentation forms A
    (0xFE70, 0xFEFF),  # Arabic presentation forms B (and the zero-width no-break space)
]

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strings_in_json(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_in_json(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_in_json(v)


def text_files(paths):
    for p in paths:
        if os.path.isdir(p):
            for base, _, files in os.walk(p):
                for f in sorted(files):
                    if f.endswith((".cpp", ".h", ".json")):
                        yield os.path.join(base, f)
        else:
            yield p


def characters(paths):
    chars = set()
    for path in text_files(paths):
        with open(path, encoding="utf-8") as f:
            content = f.read()
        if path.endswith(".json"):
            for s in strings_in_json(json.loads(content)):
                chars.update(s)
        else:
            for s in LITERAL.findall(content):
                chars.update(s)
    codes = {ord(c) for c in chars if ord(c) >= 0x20}
    for lo, hi in MARGIN:
        codes.update(range(lo, hi + 1))
    return codes


def main(argv):
    if len(argv) < 2 or "--texts" not in argv or "--fonts" not in argv:
        sys.exit(__doc__)
    out_dir = argv[1]
    texts = argv[argv.index("--texts") + 1:argv.index("--fonts")]
    fonts = argv[argv.index("--fonts") + 1:]
    codes = characters(texts)
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.name_IDs = ["*"]  # keep the names and the licence
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    for path in fonts:
        font = subset.load_font(path, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=codes)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out_dir, os.path.basename(path)), options)


if __name__ == "__main__":
    main(sys.argv)
