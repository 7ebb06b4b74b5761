#!/usr/bin/env python3
"""Cuts the game's fonts down to the glyphs its texts can use.

  subset_fonts.py OUT_DIR --texts DIR_OR_FILE ... --fonts FONT.ttf ... [--latin-fonts FONT.ttf ...]

Every character of every string literal in the text sources (the localised
text table and anything else in the given C++ folders) and of every string in
the scene files is kept, and on top of them, so that a text added later does
not lose glyphs unnoticed: printable ASCII with all digits, Latin-1, general
punctuation, the Arabic block with its Arabic-Indic digits, and the Arabic
presentation forms the Arabic shaper can turn letters into (the letter forms
of block A and all of block B; the word ligatures of block A are never made).
Fonts given after --latin-fonts draw the English texts only and keep none of
the Arabic script. Each font keeps what it has of its set. Needs fontTools.
"""
import json
import os
import re
import sys

from fontTools import subset

LATIN_MARGIN = [
    (0x0020, 0x007E),  # basic Latin, all digits
    (0x00A0, 0x00FF),  # Latin-1
    (0x2010, 0x2027),  # dashes, quotes, ellipsis
]
ARABIC_MARGIN = [
    (0x0600, 0x06FF),  # Arabic, with the Arabic-Indic digits
    (0xFB50, 0xFBFF),  # presentation forms A: the letters beyond the basic Arabic ones
    (0xFE70, 0xFEFF),  # presentation forms B (and the zero-width no-break space)
]
ARABIC_SCRIPT = [(0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFC)]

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
    return {ord(c) for c in chars if ord(c) >= 0x20}


def with_ranges(codes, ranges):
    out = set(codes)
    for lo, hi in ranges:
        out.update(range(lo, hi + 1))
    return out


def without_ranges(codes, ranges):
    return {c for c in codes if not any(lo <= c <= hi for lo, hi in ranges)}


def arguments(argv, option):
    """The arguments after `option` up to the next option."""
    if option not in argv:
        return []
    rest = argv[argv.index(option) + 1:]
    ends = [i for i, a in enumerate(rest) if a.startswith("--")]
    return rest[:ends[0]] if ends else rest


def main(argv):
    if len(argv) < 2 or "--texts" not in argv or "--fonts" not in argv:
        sys.exit(__doc__)
    out_dir = argv[1]
    texts = arguments(argv, "--texts")
    text_codes = characters(texts)
    every_script = with_ranges(text_codes, LATIN_MARGIN + ARABIC_MARGIN)
    latin_only = without_ranges(with_ranges(text_codes, LATIN_MARGIN), ARABIC_SCRIPT)
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.name_IDs = ["*"]  # keep the names and the licence
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    for fonts, codes in ((arguments(argv, "--fonts"), every_script), (arguments(argv, "--latin-fonts"), latin_only)):
        for path in fonts:
            font = subset.load_font(path, options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=codes)
            subsetter.subset(font)
            subset.save_font(font, os.path.join(out_dir, os.path.basename(path)), options)


if __name__ == "__main__":
    main(sys.argv)
