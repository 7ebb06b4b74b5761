#!/usr/bin/env bash
# Installs the built game under a scratch prefix, moves the prefix, and plays
# a level from the moved install alone: the build and source folders hidden,
# started from an empty folder. Also checks that every file a desktop looks
# for is where it looks.
# usage: install_prefix.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)" source="$(cd "$2" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/lib.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >"$work/install.log"
id="$(basename "$(ls "$work/first/share/applications/"*.desktop)" .desktop)"
missing=0
for f in bin/dribble share/dribbledash/scenes/1.json share/dribbledash/scenes/prefabs/Managers.json \
         share/dribbledash/assets/sprites/ball.svgz share/dribbledash/assets/fonts/DejaVuSans.ttf \
         share/dribbledash/assets/sounds/Music1.ogg share/dribbledash/assets/sounds/Jump.wav \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
         "share/icons/hicolor/512x512/apps/$id.png" share/man/man6/dribble.6; do
  [ -e "$work/first/$f" ] || { echo "install_prefix: $f not installed" >&2; missing=1; }
done
[ "$missing" -eq 0 ]

# A prefix moved after the install still plays.
mkdir -p "$work/elsewhere"
mv "$work/first" "$work/elsewhere/prefix"
play_installed_level "$work/elsewhere/prefix/bin/dribble" "$work/run" "$build $source"
echo "install_prefix: the moved install played level 1: $(tail -n 1 "$work/run/summary.json" | cut -c1-160)"
