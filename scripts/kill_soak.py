#!/usr/bin/env python3
"""Kill soak of the saved record: the real game saving in a loop, killed with
SIGKILL at random moments, again and again. After every kill the record on
disk must be a whole, valid record (the one before or the one after; the game
writes the same record each time here, so it is that one), and a damaged
record the run started with must still be on disk, as the record or kept
aside as Data.damaged*. Prints the figures; exits 1 on the first loss.

Usage: kill_soak.py BINARY KILLS [SEED]
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MEMBERS = [("HighScore", int), ("coinCount", int), ("isMusic", bool), ("isSound", bool),
           ("isFirstTime", bool), ("isArabic", bool), ("level", int)]
# Every tenth run starts from a damaged record, which must never be lost.
DAMAGED = '{"HighScore":77,"coinCount":"lots","isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,"level":2}'


def is_whole_record(text):
    try:
        value = json.loads(text, object_pairs_hook=list)
    except ValueError:
        return False
    if not isinstance(value, list) or [k for k, _ in value] != [m for m, _ in MEMBERS]:
        return False
    for (_, v), (_, kind) in zip(value, MEMBERS):
        if type(v) is not kind:
            return False
    return text == json.dumps(dict(value), separators=(",", ":"))


def record_text(n):
    return ('{"HighScore":%d,"coinCount":%d,"isMusic":true,"isSound":true,"isFirstTime":false,'
            '"isArabic":false,"level":%d}' % (n % 1000, n, 1 + n % 5))


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def main():
    binary, kills = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261223)
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None  # a fsync on a busy disk can hold a kill
    root = tempfile.mkdtemp(prefix="dribble-soak-", dir=base)
    script = os.path.join(root, "lose-every-other-frame.txt")
    with open(script, "w") as f:
        # A loss on every other frame: each one saves the record.
        f.write("".join("%d key escape\n" % frame for frame in range(0, 100000, 2)))
    data = os.path.join(root, "data")
    checked = lost = damaged_runs = 0
    began = time.monotonic()
    try:
        for k in range(kills):
            shutil.rmtree(data, ignore_errors=True)
            os.makedirs(data)
            start = DAMAGED if k % 10 == 9 else record_text(k)
            damaged_runs += start == DAMAGED
            with open(os.path.join(data, "Data"), "w") as f:
                f.write(start)
            child = subprocess.Popen([binary, "--headless", "--scene", "1", "--frames", "100000", "--seed", str(k),
                                      "--input", script, "--data-dir", data],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.03, 0.3))
            child.send_signal(signal.SIGKILL)
            child.wait()
            names = os.listdir(data)
            record = read(os.path.join(data, "Data")) if "Data" in names else None
            kept = [read(os.path.join(data, n)) for n in names if n.startswith("Data.damaged")]
            checked += 1
            if start == DAMAGED:
                ok = (record == DAMAGED or DAMAGED in kept) and (record is None or record == DAMAGED or is_whole_record(record))
            else:
                ok = record is not None and is_whole_record(record)
            if not ok:
                lost += 1
                print("soak: kill %d left %r (kept: %r) in %s" % (k, record, kept, data), file=sys.stderr)
                return 1
    finally:
        if not lost:
            shutil.rmtree(root, ignore_errors=True)
    print("soak: %d kills, %d records checked (%d starting damaged), %d lost, %.0f s"
          % (kills, checked, damaged_runs, lost, time.monotonic() - began))
    return 0


if __name__ == "__main__":
    sys.exit(main())
