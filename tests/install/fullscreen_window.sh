#!/usr/bin/env bash
# The installed game in a real window on a virtual screen (Xvfb), under a
# window manager (openbox) and without one: F11 twice must bring back the
# window it was, with the whole frame drawn at the window's size again, and
# the last choice is remembered; --fullscreen under the window manager fills
# the screen; a gamecontrollerdb.txt in the data folder is read when the pads
# start. Pictures of the screen go to $DD_SHOTS when it is set.
# usage: fullscreen_window.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
for tool in Xvfb openbox xdotool xwininfo xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "fullscreen_window: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
shots="${DD_SHOTS:-$work/shots}"
mkdir -p "$shots"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "fullscreen_window: $*" >&2; failed=1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
game="$work/prefix/bin/dribble"
# One mapping for this system and one for another: SDL adds only the first.
cat >"$work/prefix/share/dribbledash/gamecontrollerdb.txt" <<'DB'
# a pad of the tests' own
03000000de2800000000000000000000,Test Pad,a:b0,b:b1,back:b6,start:b7,rightx:a3,righty:a4,righttrigger:a5,platform:Linux,
03000000de2800000100000000000000,Other Pad,a:b0,b:b1,platform:Windows,
DB
unset WAYLAND_DISPLAY

# A virtual screen of its own: Xvfb picks a free display and tells it.
start_screen() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
}

# The screen as a PPM (for the checks) and a PNG (to look at).
picture() {
  xwd -root -silent | xwdtopnm 2>/dev/null >"$work/$1.ppm"
  pnmtopng <"$work/$1.ppm" >"$shots/$1.png"
}

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'; }

# How far apart two pictures are inside the window's rectangle: the mean
# difference of 16x16 blocks' averages, 0 to 255. The menu moves only a
# little (the runner, the stars), a frame drawn at another size moves all.
apart() {
  python3 - "$work/$1.ppm" "$work/$2.ppm" $3 <<'PY'
import sys
def read(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        end = at
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[at:end]); at = end
    return int(fields[1]), data[at + 1:]
w, a = read(sys.argv[1]); _, b = read(sys.argv[2])
x0, y0, ww, wh = map(int, sys.argv[3:7])
total, blocks = 0.0, 0
for by in range(y0, y0 + wh - 15, 16):
    for bx in range(x0, x0 + ww - 15, 16):
        sa = sb = 0
        for y in range(by, by + 16, 4):
            row = (y * w + bx) * 3
            sa += sum(a[row:row + 48]); sb += sum(b[row:row + 48])
        total += abs(sa - sb) / (4 * 48); blocks += 1
print(f"{total / blocks:.1f}")
PY
}

run_window() {
  local wm="$1"
  start_screen
  if [ "$wm" = openbox ]; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
  fi
  rm -rf "$work/data"
  SDL_AUDIODRIVER=dummy "$game" --scene MainMenu --seed 1 --lang en --data-dir "$work/data" --frames 1500 \
    >"$work/game-$wm.log" 2>&1 &
  local game_pid=$!
  pids+=("$game_pid")
  local wid
  wid="$(timeout 20 xdotool search --sync --onlyvisible --class dribble | head -n 1)" || { fail "$wm: no window"; return; }
  sleep 1.5
  local before
  before="$(geometry "$wid")"
  picture "$wm-1-window"
  xdotool key --window "$wid" F11
  sleep 1.5
  picture "$wm-2-fullscreen"
  grep -q '"fullscreen": true' "$work/data/Settings" || fail "$wm: the fullscreen choice was not remembered"
  xdotool key --window "$wid" F11
  sleep 1.5
  picture "$wm-3-window-again"
  local after
  after="$(geometry "$wid")"
  [ "$after" = "$before" ] || fail "$wm: the window was $before before F11 twice, $after after"
  local distance
  # shellcheck disable=SC2086
  distance="$(apart "$wm-1-window" "$wm-3-window-again" "$before")"
  echo "fullscreen_window: $wm: window $before, after F11 twice $after, pictures $distance apart"
  python3 -c "import sys; sys.exit(float('$distance') > 12)" || fail "$wm: the frame after F11 twice is not the frame before ($distance apart)"
  grep -q '"fullscreen": false' "$work/data/Settings" || fail "$wm: the window choice was not remembered"
  grep -q "controllers: 1 mappings from $work/prefix/share/dribbledash/gamecontrollerdb.txt" "$work/data/dribble.log" ||
    fail "$wm: the pad mappings beside the data were not read: $(grep controllers "$work/data/dribble.log" || true)"
  if [ "$wm" = openbox ]; then
    # Remembered: the next start opens fullscreen, filling the screen.
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    SDL_AUDIODRIVER=dummy "$game" --scene MainMenu --data-dir "$work/data" --fullscreen --frames 600 >/dev/null 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
    wid="$(timeout 20 xdotool search --sync --onlyvisible --class dribble | head -n 1)" || { fail "no fullscreen window"; return; }
    sleep 1.5
    picture "$wm-4-started-fullscreen"
    local full
    full="$(geometry "$wid")"
    [ "$full" = "0 0 1600 900" ] || fail "--fullscreen opened a window at $full, not the whole 1600x900 screen"
  fi
  kill "$game_pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}

run_window none
run_window openbox
exit "$failed"
