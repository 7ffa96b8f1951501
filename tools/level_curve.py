#!/usr/bin/env python3
"""Measures every stunt course's speed window and writes tools/level_curve.json, which the level check
reads for the stunt curve (tools/check_levels.py --curve).

A course's window is the run of `--speed-scale` values around 1.0, in steps of 0.05 from 0.5 to 2.0,
at which the autopilot still completes it with the hatch; its width is the highest minus the lowest of
the run (0 when 1.0 itself fails). A wide window forgives a driver who comes in too slow or too fast;
the window narrows as the courses get harder. Each run takes about half a second; the search goes
outward from 1.0 on both sides of every course at once, one run per core.

The file keeps a stamp of what the windows depend on in the tree (the stunt routes and the courses'
objects in the gameplay scene): `--check` fails, cheaply and without driving, when the stamp no longer
matches, so a changed course is measured again (tools/regen's "curve" stage) before its curve is trusted.
Changes to the physics or the cars are not in the stamp: they go through the tracks stage, which
measures again in any case.

  python3 tools/level_curve.py [--build DIR] [--jobs N] [--out FILE]
  python3 tools/level_curve.py --check
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
OUT = os.path.join(HERE, "level_curve.json")
SCENE = os.path.join(ROOT, "assets", "scenes", "FreeWorldScene.json")
ROUTES = os.path.join(HERE, "level_routes.json")
STEP = 0.05
LOWEST, HIGHEST = 0.5, 2.0
# Components that say what a course is called or how it is graded, not how it drives.
NOT_DRIVEN = {"LevelGrades", "LevelTitle"}


def scales():
    """Every scale of the sweep, in hundredths, so that steps add up exactly."""
    return list(range(round(LOWEST * 100), round(HIGHEST * 100) + 1, round(STEP * 100)))


def _driven(o):
    o = dict(o)
    if "components" in o:
        o["components"] = [c for c in o["components"] if c.get("type") not in NOT_DRIVEN]
    if "children" in o:
        o["children"] = [_driven(c) for c in o["children"]]
    return o


def stamp(scene_file=SCENE, routes_file=ROUTES):
    """A hash of what the windows depend on: the stunt routes and the stunt courses' objects."""
    with open(scene_file) as f:
        scene = json.load(f)
    with open(routes_file) as f:
        routes = json.load(f)
    modes = next((o for o in scene["objects"] if o.get("name") == "Modes"), {})
    stunt = next((o for o in modes.get("children", []) if o.get("name") == "StuntMode"), {})
    driven = {"routes": [{k: v for k, v in r.items() if k != "title"} for r in routes.get("stunt", [])],
              "courses": _driven(stunt)}
    return hashlib.sha256(json.dumps(driven, sort_keys=True).encode()).hexdigest()[:16]


_runs = threading.BoundedSemaphore(1)  # one autopilot per job at a time; set by sweep()


def completes(pilot, level, hundredths, tmp):
    with _runs:
        return _completes(pilot, level, hundredths, tmp)


def _completes(pilot, level, hundredths, tmp):
    out = os.path.join(tmp, f"stunt-{level}-{hundredths}.json")
    r = subprocess.run([pilot, "--mode", "1", "--level", str(level), "--car", "0", "--speed-scale",
                        f"{hundredths / 100:.2f}", "--out", out, "--assets", os.path.join(ROOT, "assets"),
                        "--routes", ROUTES], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if r.returncode not in (0, 1):
        raise RuntimeError(f"the autopilot cannot run ({r.returncode}): is the build current?")
    return r.returncode == 0


def side(pilot, level, direction, tmp):
    """The last scale, going from 1.0 in `direction` (-1 or +1), at which the course still completes;
    1.0 itself is taken as given."""
    steps = [s for s in scales() if (s - 100) * direction > 0]
    steps.sort(key=lambda s: abs(s - 100))
    last = 100
    for s in steps:
        if not completes(pilot, level, s, tmp):
            break
        last = s
    return last


def window(pilot, level, pool, tmp):
    if not completes(pilot, level, 100, tmp):
        return {"level": level, "low": None, "high": None, "window": 0.0}
    low, high = (pool.submit(side, pilot, level, d, tmp) for d in (-1, 1))
    lo, hi = low.result(), high.result()
    return {"level": level, "low": lo / 100, "high": hi / 100, "window": round((hi - lo) / 100, 2)}


def sweep(pilot, count, jobs):
    global _runs
    _runs = threading.BoundedSemaphore(jobs)
    with tempfile.TemporaryDirectory(prefix="curb-curve-") as tmp:
        # The courses run side by side and each side of a course's window is a chain of its own; the
        # semaphore keeps the autopilots running at once to the jobs.
        with concurrent.futures.ThreadPoolExecutor(2 * count) as sides, \
                concurrent.futures.ThreadPoolExecutor(count) as courses:
            return list(courses.map(lambda n: window(pilot, n, sides, tmp), range(count)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--out", default=OUT)
    ap.add_argument("--check", action="store_true", help="fail when the file's stamp does not match the tree")
    a = ap.parse_args()
    if a.check:
        try:
            with open(a.out) as f:
                kept = json.load(f).get("stamp")
        except (OSError, ValueError) as e:
            print(f"level_curve: cannot read {a.out}: {e}")
            return 1
        if kept != stamp():
            print(f"level_curve: {os.path.relpath(a.out, ROOT)} was measured on other courses: "
                  "run tools/regen --only curve")
            return 1
        return 0
    pilot = os.path.join(a.build, "tools", "curb_autopilot")
    if not os.access(pilot, os.X_OK):
        sys.exit(f"level_curve: no autopilot in {a.build} (cmake --build --preset release)")
    with open(ROUTES) as f:
        count = len(json.load(f)["stunt"])
    try:
        windows = sweep(pilot, count, max(1, a.jobs))
    except RuntimeError as e:
        sys.exit(f"level_curve: {e}")
    doc = {"about": "Each stunt course's speed window: the run of --speed-scale values around 1.0 (steps of "
                    f"{STEP} from {LOWEST} to {HIGHEST}) at which the autopilot completes it with the hatch; "
                    "written by tools/level_curve.py, read by tools/check_levels.py.",
           "stamp": stamp(), "stunt": windows}
    with open(a.out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    for w in windows:
        print(f"level_curve: stunt {w['level']:2d}: {w['low']} to {w['high']}, window {w['window']:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
