#!/usr/bin/env bash
# The files a desktop reads about the game, as the build made them: the
# desktop entry and the software-centre metadata pass their validators, the
# metadata names the program's own version as its newest release, every
# icon is a PNG of its folder's size, and the manual page renders without a
# warning and lists exactly the options of --help.
# usage: desktop_files.sh BUILD_DIR APP_ID "SIZES"
set -euo pipefail
build="$1" id="$2" sizes="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dist="$build/dist"
failed=0
fail() { echo "desktop_files: $*" >&2; failed=1; }

desktop-file-validate "$dist/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$dist/$id.metainfo.xml" || fail "the metadata is not valid"

version="$("$build/dribble" --version | awk '{print $2}')"
newest="$(python3 - "$dist/$id.metainfo.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
releases = ET.parse(sys.argv[1]).getroot().find("releases")
print(releases[0].get("version") if releases is not None and len(releases) else "")
PY
)"
[ "$newest" = "$version" ] || fail "the metadata's newest release is '$newest', the program is '$version'"
grep -qx "Icon=$id" "$dist/$id.desktop" || fail "the desktop entry does not name the icon $id"

for size in $sizes; do
  png="$dist/icons/${size}x${size}/$id.png"
  got="$(python3 - "$png" <<'PY'
import struct, sys
try:
    head = open(sys.argv[1], "rb").read(33)
except OSError as e:
    print(f"unreadable ({e.strerror})"); sys.exit()
if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
    print("not a PNG"); sys.exit()
w, h = struct.unpack(">II", head[16:24])
print(f"{w}x{h}")
PY
)"
  [ "$got" = "${size}x${size}" ] || fail "icon $png: $got, not ${size}x${size}"
done

warnings="$(groff -man -ww -z "$dist/dribble.6" 2>&1)"
[ -z "$warnings" ] || fail "the manual page has roff warnings: $warnings"
python3 "$here/man_matches_help.py" "$build/dribble" "$dist/dribble.6" || fail "the manual page and --help differ"

exit "$failed"
