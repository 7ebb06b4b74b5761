#!/usr/bin/env bash
# Builds the Debian package and the source tarball from the built tree
# (scripts/package), then checks them as a packager and a player would: the
# package names every library the game needs, lintian finds no error, its
# files sit where Debian and the desktop look, and the game unpacked from it
# (dpkg -x) plays a level with the build and source folders hidden. The
# tarball holds exactly the tracked files.
# usage: debian_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "debian_package: $*" >&2; failed=1; }

"$source/scripts/package" --out "$work/out" "$build"
deb="$(ls "$work/out"/dribbledash_*.deb)"
version="$("$build/dribble" --version | awk '{print $2}')"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the program's $version"

# The libraries the game links, and the ones it opens itself when first
# needed: each must come with the package.
depends="$(dpkg-deb -f "$deb" Depends)"
for need in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
            libfribidi0 libvorbisfile3 libbox2d2 libstdc++6 libc6; do
  echo "$depends" | tr ',|' '\n\n' | awk -v need="$need" '$1 == need {found = 1} END {exit !found}' ||
    fail "Depends lacks $need: $depends"
done

if grep -E '^E: ' "$work/out/lintian.log"; then fail "lintian reported errors"; fi

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's,^\./,,' >"$work/contents"
id="$(sed -n 's,^usr/share/applications/\(.*\)\.desktop$,\1,p' "$work/contents")"
[ -n "$id" ] || fail "no desktop entry in the package"
for f in usr/games/dribble usr/share/dribbledash/scenes/1.json usr/share/dribbledash/assets/sounds/Music1.ogg \
         "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/256x256/apps/$id.png" \
         "usr/share/icons/hicolor/scalable/apps/$id.svg" usr/share/man/man6/dribble.6.gz \
         usr/share/doc/dribbledash/copyright usr/share/doc/dribbledash/changelog.gz; do
  grep -qx "$f" "$work/contents" || fail "$f is not in the package"
done
if grep -E '^usr/local/|^usr/bin/|/build/' "$work/contents"; then fail "files outside Debian's places"; fi
zcat <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man6/dribble.6.gz) | grep -q '/usr/share/dribbledash/' ||
  fail "the packaged manual page does not name /usr/share/dribbledash"

dpkg -x "$deb" "$work/unpacked"
play_installed_level "$work/unpacked/usr/games/dribble" "$work/run" "$build $source" ||
  fail "the unpacked package did not play"

tarball="$work/out/dribbledash-$version.tar.gz"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  tar -tzf "$tarball" | sed "s,^dribbledash-$version/,," | grep -v '/$' | sort >"$work/in-tarball"
  git -C "$source" ls-files | sort >"$work/tracked"
  diff "$work/tracked" "$work/in-tarball" >&2 || fail "the tarball's files are not the tracked ones"
fi

[ "$failed" -eq 0 ] && echo "debian_package: $(basename "$deb"): $depends"
exit "$failed"
