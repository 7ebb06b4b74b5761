#!/usr/bin/env python3
"""Stops the browser build when a function named in catching.json is defined
nowhere in the given objects and archives (renamed, retyped, moved or
inlined): there it would silently lose its catch.

usage: check_catching.py LIST NM FILE...
"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    names, nm, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(names) as f:
        wanted = [n for n in json.load(f) if n.startswith("_Z")]  # main goes by several names
    out = subprocess.run([nm, "--defined-only", "--no-sort"] + files, check=True, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    defined = {parts[2] for parts in (line.split() for line in out.splitlines())
               if len(parts) == 3 and parts[1] in "Tt"}
    missing = [n for n in wanted if n not in defined]
    if missing:
        raise SystemExit("check_catching: %s names functions no object defines (rename them there, keep them "
                         "DD_CATCHES):\n  %s" % (names, "\n  ".join(missing)))


if __name__ == "__main__":
    main()
