#!/usr/bin/env python3
"""Winnable by every car: the autopilot must complete one level with each of the six cars, a car
winning at the first speed scale that works of 1.0, 0.95, 1.05, 0.9 and 1.1. The ctest tests
LevelWins.EveryCarWins/ParkingN and /StuntN run it, one level each, so that ctest spreads the levels
over the cores.

  python3 tools/level_wins.py --pilot FILE --mode 0|1 --level N [--routes FILE] [--assets DIR] [--all]

Prints the scale each car won at and exits 1, naming them, when a car wins at none. --all drives the
known losses too and names those that win now, to be taken off the list.
"""
import argparse
import os
import subprocess
import sys
import tempfile

SCALES = ("1.0", "0.95", "1.05", "0.9", "1.1")
CARS = ("hatch", "coupe", "rally", "super", "pickup", "roadster")  # garage order: --car 0 to 5

# Cars that cannot win a level: (mode, level) -> car indices. Empty: every car wins every level, and
# an entry is a debt (`--all` names the ones that win again). A car on it is not driven.
KNOWN_LOSSES = {}


def wins_at(pilot, mode, level, car, extra, out):
    """The first scale of SCALES at which the car completes the level, or None."""
    for s in SCALES:
        try:
            r = subprocess.run([pilot, "--mode", str(mode), "--level", str(level), "--car", str(car), "--speed-scale",
                                s, "--out", out, *extra], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as e:
            sys.exit(f"level_wins: cannot run the autopilot: {e}")
        if r.returncode == 0:
            return s
        if r.returncode != 1:
            sys.exit(f"level_wins: the autopilot cannot run ({r.returncode}): is the build current?")
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pilot", required=True)
    ap.add_argument("--mode", type=int, choices=(0, 1), required=True)
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--routes")
    ap.add_argument("--assets")
    ap.add_argument("--all", action="store_true", help="drive the known losses too")
    a = ap.parse_args()
    extra = (["--routes", a.routes] if a.routes else []) + (["--assets", a.assets] if a.assets else [])
    where = f"{('parking', 'stunt')[a.mode]} {a.level}"
    lost, now_won = [], []
    with tempfile.TemporaryDirectory(prefix="curb-wins-") as tmp:
        for car, name in enumerate(CARS):
            known = car in KNOWN_LOSSES.get((a.mode, a.level), ())
            if known and not a.all:
                print(f"level_wins: {where}: the {name} is not driven (a known loss, on the list until the level "
                      "is rebuilt)")
                continue
            s = wins_at(a.pilot, a.mode, a.level, car, extra, os.path.join(tmp, "drive.json"))
            print(f"level_wins: {where}: the {name} " + (f"wins at {s}" if s else "wins at no scale"))
            if known and s:
                now_won.append(name)
            elif not s and not known:
                lost.append(name)
    if now_won:
        print(f"level_wins: {where} is won now by the known loss(es) {', '.join(now_won)}: take them off KNOWN_LOSSES")
    if lost:
        print(f"level_wins: {where} is not won by the {', the '.join(lost)}")
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
