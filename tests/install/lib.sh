# Shared by the install tests: play a level from an installed game with the
# folders it must not read hidden, and check what the player got.

# Runs "$@" with the given folders hidden behind empty ones, in a mount
# namespace of its own, so a program that still reached into them finds
# nothing there. Where no namespace can be had (no privilege), says so and
# runs it as it is: the run then still starts far from them.
# usage: run_hiding "DIR1 DIR2" command args...
run_hiding() {
  local hide="$1"
  shift
  if unshare --mount --propagation private true 2>/dev/null; then
    # shellcheck disable=SC2016
    unshare --mount --propagation private bash -c '
      for d in $1; do mount -t tmpfs tmpfs "$d" || exit 97; done
      shift
      exec "$@"' hide "$hide" "$@"
  else
    echo "note: no mount namespace here; the build and source folders stay visible" >&2
    "$@"
  fi
}

# Plays level 1 by the autoplay, headless, with the installed PROGRAM, from
# an empty working folder, with HIDE hidden. Fails unless the run ends well,
# its summary shows the level being played and no scene, sprite, sound or
# font went missing.
# usage: play_installed_level PROGRAM WORK "HIDE"
play_installed_level() {
  local program="$1" work="$2" hide="$3"
  mkdir -p "$work/cwd" "$work/data"
  local status=0
  (cd "$work/cwd" && run_hiding "$hide" "$program" --headless --autoplay --scene 1 --seed 3 \
      --frames 600 --data-dir "$work/data" --summary --screenshot "$work/level.png") \
    >"$work/summary.json" 2>"$work/stderr.txt" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the installed game exited with $status:" >&2
    cat "$work/stderr.txt" >&2
    return 1
  fi
  if grep -E "assets: no |missing (sprite|sound|font)|cannot (open|read)" "$work/stderr.txt" >&2; then
    echo "the installed game did not find all of its data" >&2
    return 1
  fi
  python3 - "$work/summary.json" <<'PY'
import json, sys
s = json.loads(open(sys.argv[1]).read().splitlines()[-1])
level = s.get("level") or {}
problems = []
if s.get("scene") != "1": problems.append(f"scene {s.get('scene')!r}, not '1'")
if s.get("frame") != 600: problems.append(f"{s.get('frame')} frames, not 600")
if not level.get("Score", 0) > 0: problems.append(f"score {level.get('Score')}")
if not s.get("labels", {}).get("HUD/TextScore", "").startswith("Score"): problems.append("no score label")
if problems:
    print("the installed game's level run: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
  [ -s "$work/level.png" ] || { echo "no screenshot from the installed game" >&2; return 1; }
}
