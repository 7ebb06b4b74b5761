#!/usr/bin/env python3
"""The manual page and `dribble --help` name the same options with the same values.

usage: man_matches_help.py DRIBBLE MANPAGE

Each option of --help is a line "  --name VALUE  text" (or "--help, -h");
each of the manual page is the first line after a .TP. Both are turned into
"--name VALUE" entries; any entry found in one and not the other is printed
and the check fails.
"""
import re
import shlex
import subprocess
import sys


def help_entries(dribble):
    text = subprocess.run([dribble, "--help"], check=True, capture_output=True, text=True).stdout
    entries = set()
    for line in text.splitlines():
        m = re.match(r"^  (-[-\w]+(?:, -\w)?)(?: (\S+))?(?:\s|$)", line)
        if not m:
            continue
        names, value = m.group(1), m.group(2)
        for name in names.split(", "):
            entries.add(f"{name} {value}" if value else name)
    return entries


def roff_plain(line):
    """The text of one roff line: an alternating font macro's arguments run
    together as roff prints them, escapes taken out."""
    line = line.replace("\\-", "-")
    line = re.sub(r"\\f[BIRP]", "", line)
    m = re.match(r"^\.(B|I|BI|IB|BR|RB|IR|RI)\s+(.*)$", line)
    if m:
        args = shlex.split(m.group(2))
        line = (" " if m.group(1) in ("B", "I") else "").join(args)
    return " ".join(line.split())


def man_entries(manpage):
    lines = open(manpage, encoding="utf-8").read().splitlines()
    entries = set()
    in_options = False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line.strip() == ".SH OPTIONS"
        if in_options and line.strip() == ".TP" and i + 1 < len(lines):
            tag = roff_plain(lines[i + 1])
            m = re.match(r"^(-[-\w]+(?:, -\w)?)(?: (\S+))?$", tag)
            if not m:
                entries.add(tag)  # an option written some other way: a mismatch
                continue
            for name in m.group(1).split(", "):
                entries.add(f"{name} {m.group(2)}" if m.group(2) else name)
    return entries


def main():
    dribble, manpage = sys.argv[1], sys.argv[2]
    in_help, in_man = help_entries(dribble), man_entries(manpage)
    if not in_help:
        print("man_matches_help: --help listed no options", file=sys.stderr)
        return 1
    only_help = sorted(in_help - in_man)
    only_man = sorted(in_man - in_help)
    for e in only_help:
        print(f"in --help, not in the manual page: {e}", file=sys.stderr)
    for e in only_man:
        print(f"in the manual page, not in --help: {e}", file=sys.stderr)
    return 1 if only_help or only_man else 0


if __name__ == "__main__":
    sys.exit(main())
