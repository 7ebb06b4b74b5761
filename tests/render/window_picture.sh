#!/usr/bin/env bash
# The game in a real window on a virtual screen (Xvfb), its frames taking a
# fixed time (--dt): a run plays as the same run headless does, and the
# window's own picture (read back by --screenshot) is drawn alike whether
# SDL's OpenGL renderer runs with its shaders or with GL's fixed pipeline
# (what it falls back to where GL has no shaders), and is no blank screen.
# usage: window_picture.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
command -v Xvfb >/dev/null || { echo "window_picture: Xvfb is missing (scripts/setup installs it)" >&2; exit 1; }
work="$(mktemp -d)"
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "window_picture: $*" >&2; failed=1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "window_picture: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

trained='{"HighScore":0,"coinCount":0,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,"level":1}'
# run NAME ARGS...: one run on a fresh record past the training; its summary
# in NAME.json, anything it said in NAME.err.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  printf '%s' "$trained" >"$work/$name/Data"
  timeout 60 "$build/dribble" --data-dir "$work/$name" --summary "$@" >"$work/$name.json" 2>"$work/$name.err" ||
    fail "$name exited with $?: $(cat "$work/$name.err")"
}

level=(--scene 1 --autoplay --seed 3 --frames 200)
run headless --headless "${level[@]}"
run window "${level[@]}" --dt 0.016666668 --size 1280x720
cmp -s "$work/headless.json" "$work/window.json" ||
  fail "the window's run with --dt did not play as the headless one: $(cat "$work/headless.json") against $(cat "$work/window.json")"

for scene in MainMenu 1; do
  for shaders in 1 0; do
    mkdir -p "$work/shots-$shaders"
    SDL_RENDER_DRIVER=opengl SDL_RENDER_OPENGL_SHADERS=$shaders \
      run "$scene-$shaders" --scene "$scene" --autoplay --seed 3 --frames 90 --dt 0.016666668 --size 1280x720 \
      --screenshot "$work/shots-$shaders/$scene.png"
  done
done
# A drawn screen has thousands of colours; a screen of plain copies has one.
python3 - "$work"/shots-1/*.png <<'PY' || failed=1
import struct, sys, zlib
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    at, idat, w, h = 8, b"", 0, 0
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            w, h = struct.unpack(">II", data[at + 8:at + 16])
        elif kind == b"IDAT":
            idat += data[at + 8:at + 8 + size]
        at += 12 + size
    raw = zlib.decompress(idat)
    stride = len(raw) // h
    # Unfiltered or not, the bytes of a picture of a few colours are few.
    kinds = len(set(raw[y * stride + 1:(y + 1) * stride] for y in range(0, h, 8)))
    if kinds < h // 16:
        print("window_picture: %s looks blank (%d different rows of %d)" % (path, kinds, h // 8))
        sys.exit(1)
PY
python3 "$source_dir/scripts/compare_pngs.py" "$work/shots-1" "$work/shots-0" >"$work/compare.txt" ||
  fail "the fixed pipeline drew another picture than the shaders: $(cat "$work/compare.txt")"
exit "$failed"
