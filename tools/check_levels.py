#!/usr/bin/env python3
"""Checks the levels of the gameplay scene (assets/scenes/FreeWorldScene.json) against their routes
(tools/level_routes.json):

- every entry of the controller's level lists points at a level object of its own, and the start list
  entry at that level's own "Start";
- every level's start stands on the ground (a road surface 0.1 to 1.5 m below it) and faces its route;
- a parking level has its "ParkingPlace" and "LevelComplete" volumes inside one bay's markings, obstacles
  tagged "LevelFail" and a countdown of its own (a kerbside gap: its finish between the rear and the
  front parked car, in line with them, the gap long enough to reverse into), its bay on the ground or
  on a deck of the level (a roof deck's bay is raised); a stunt level has its
  "LevelCompleteStunt" finish, a checkpoint and a "FallDector" volume under every piece of road; free
  drive has the seven speed cameras (in a free level or the free-drive extras);
- every parking and stunt level carries its grade thresholds (LevelGrades, from tools/level_grades.json),
  three stars asking for more than two and no more than the countdown allows.

Prints one line per fault and exits 1 if there is any. `--self-test` breaks copies of the scene on
purpose and fails unless each break is caught.
  python3 tools/check_levels.py [--scene FILE] [--routes FILE] [--self-test]
"""
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "assets", "scenes", "FreeWorldScene.json")
ROUTES = os.path.join(HERE, "level_routes.json")
SOLID = ("kit_road", "kit_ramp")


def find(objects, path):
    names = path.strip("/").split("/")
    found = next((o for o in objects if o.get("name") == names[0]), None)
    for n in names[1:]:
        found = next((c for c in found.get("children", []) if c.get("name") == n), None) if found else None
    return found


def kids(o, prefix=""):
    return [c for c in o.get("children", []) if c.get("name", "").startswith(prefix)]


def yaw(o):
    return (o.get("rotation") or [0, 0, 0])[1]


def local(o, x, z):
    """(x, z) in the frame of an object's footprint."""
    px, _, pz = o["position"]
    r = math.radians(yaw(o))
    dx, dz = x - px, z - pz
    return dx * math.cos(r) - dz * math.sin(r), dx * math.sin(r) + dz * math.cos(r)


def inside(o, x, z, margin=0.0):
    sx, _, sz = o.get("scale", [1, 1, 1])
    lx, lz = local(o, x, z)
    return abs(lx) <= sx / 2 + margin and abs(lz) <= sz / 2 + margin


def surfaces(level, world):
    out = []
    for o in kids(level) + world:
        if o.get("prefab") in SOLID or o.get("name") == "Ground" and o.get("prefab") == "kit_road":
            out.append(o)
    return out


def top(o):
    return o["position"][1] + o.get("scale", [1, 1, 1])[1] / 2


def check_start(errors, name, level, world, route):
    start = next((c for c in level.get("children", []) if c.get("name") == "Start"), None)
    if not start:
        errors.append(f"{name}: no Start marker")
        return
    x, y, z = start["position"]
    under = [top(s) for s in surfaces(level, world) if inside(s, x, z) and 0.1 <= y - top(s) <= 1.5]
    if not under:
        errors.append(f"{name}: the start ({x}, {y}, {z}) is not on the ground")
    if route:
        pts = [p for p in route["points"] if math.dist(p[:2], (x, z)) >= 3]
        if pts:
            dx, dz = pts[0][0] - x, pts[0][1] - z
            want = math.degrees(math.atan2(-dx, -dz))
            diff = (want - yaw(start) + 180) % 360 - 180
            if abs(diff) > 20:
                errors.append(f"{name}: the start faces {yaw(start):.0f} degrees, its route leaves at {want:.0f}")
        else:
            errors.append(f"{name}: its route goes nowhere")


def check_parking(errors, name, level, countdowns, index, route=None):
    place = [c for c in kids(level) if c.get("tag") == "ParkingPlace"]
    finish = [c for c in kids(level) if c.get("tag") == "LevelComplete"]
    if len(place) != 1 or len(finish) != 1:
        errors.append(f"{name}: needs one ParkingPlace and one LevelComplete volume")
        return
    bays = [c for c in kids(level) if c.get("prefab") == "kit_bay"]
    for v in place + finish:
        sx, _, sz = v["scale"]
        corners = [(sx / 2 * a, sz / 2 * b) for a in (-1, 1) for b in (-1, 1)]
        r = math.radians(yaw(v))
        pts = [(v["position"][0] + cx * math.cos(r) + cz * math.sin(r), v["position"][2] - cx * math.sin(r) + cz * math.cos(r))
               for cx, cz in corners]
        if not any(all(inside(b, px, pz, 0.01) for px, pz in pts) for b in bays):
            errors.append(f"{name}: {v['name']} does not fit inside a bay's markings")
    if not any(c.get("tag") == "LevelFail" or c.get("prefab") in ("kit_kerb", "kit_cone", "kit_parked_car")
               for c in kids(level)):
        errors.append(f"{name}: nothing costs a heart")
    if index >= len(countdowns) or not countdowns[index] > 0:
        errors.append(f"{name}: no countdown of its own")
    if route and route.get("kind") == "parrev":
        check_kerbside(errors, name, level, finish[0])
    check_bay_floor(errors, name, level, bays, finish[0])


def check_bay_floor(errors, name, level, bays, finish):
    """The bay that counts lies on the ground or on a deck (a road slab of the level under it, its
    markings on the slab's top), and its volume stands on the same floor."""
    x, y, z = finish["position"]
    bay = next((b for b in bays if inside(b, x, z)), None)
    if not bay:
        return
    floor = bay["position"][1] - 0.012
    decks = [top(s) for s in kids(level) if s.get("prefab") in SOLID and inside(s, x, z)]
    if abs(floor) > 0.05 and not any(abs(floor - t) < 0.05 for t in decks):
        errors.append(f"{name}: its bay floats {floor:.2f} m up, on no deck")
    if abs(y - finish["scale"][1] / 2 - floor + 0.1) > 0.15:
        errors.append(f"{name}: its finish volume does not stand on the bay's floor")


# A kerbside gap needs room for the longest car plus the swing of its nose as it goes in.
LONGEST_CAR = 4.5
SWING = 1.4


def check_kerbside(errors, name, level, finish):
    """The finish lies in the gap between the rear and the front parked car, along their line, and the
    gap is long enough to reverse into."""
    rear = next((c for c in kids(level) if c.get("name") == "ParkedRear"), None)
    front = next((c for c in kids(level) if c.get("name") == "ParkedFront"), None)
    if not rear or not front:
        errors.append(f"{name}: a kerbside gap needs a ParkedRear and a ParkedFront car")
        return
    (rx, rz), (fx, fz) = (local(finish, c["position"][0], c["position"][2]) for c in (rear, front))
    half = finish["scale"][2] / 2
    if abs(rx) > 0.3 or abs(fx) > 0.3 or abs(yaw(rear) - yaw(finish)) > 1 or abs(yaw(front) - yaw(finish)) > 1:
        errors.append(f"{name}: the parked cars are not in line with the kerbside gap")
    # The parked car is 4.3 m long; its near end must not reach into the finish.
    near = sorted((abs(rz), abs(fz)))
    if rz * fz >= 0 or near[0] - 2.15 < half:
        errors.append(f"{name}: a parked car reaches into the kerbside finish")
    if abs(rz - fz) - 4.3 < LONGEST_CAR + SWING:
        errors.append(f"{name}: the kerbside gap of {abs(rz - fz) - 4.3:.1f} m is too short to reverse into")


def check_stunt(errors, name, level):
    if not [c for c in kids(level) if c.get("tag") == "LevelCompleteStunt"]:
        errors.append(f"{name}: no LevelCompleteStunt finish")
    if not [c for c in kids(level) if c.get("tag") == "CheckPoint"]:
        errors.append(f"{name}: no checkpoint")
    falls = [c for c in kids(level) if c.get("tag") == "FallDector"]
    for road in [c for c in kids(level) if c.get("prefab") in SOLID]:
        x, y, z = road["position"]
        if not any(inside(f, x, z) and f["position"][1] < y - 2 for f in falls):
            errors.append(f"{name}: no fall volume under {road['name']}")


def check_grades(errors, name, level, mode, countdown):
    grades = [c for c in level.get("components", []) if c.get("type") == "LevelGrades"]
    if len(grades) != 1:
        errors.append(f"{name}: no grade thresholds (run curb_autopilot --grades, then the scenes)")
        return
    g = grades[0]
    if mode == 0:
        three, two = g.get("threeStarTimeLeft", 0), g.get("twoStarTimeLeft", 0)
        p3, p2 = g.get("threeStarPrecision", 0), g.get("twoStarPrecision", 0)
        if not (0 <= two <= three < countdown) or not (0 <= p2 < p3 <= 100):
            errors.append(f"{name}: grade thresholds {g} do not rise from two to three stars within the countdown")
    elif not 0 < g.get("par", 0) < g.get("twoStarTime", 0):
        errors.append(f"{name}: a par of {g.get('par')} s and two stars at {g.get('twoStarTime')} s")


def check(doc, routes):
    errors = []
    objects = doc["objects"]
    gm = next(c for c in find(objects, "/GameManager")["components"] if c["type"] == "GameManager")
    timer = find(objects, "/Canvas/TimerPanel")
    countdowns = next((c.get("levelTimes", []) for c in (timer or {}).get("components", [])
                       if c.get("type") == "TimerScript"), [])
    world = kids(find(objects, "/Modes/FreeWorld") or {})
    by_level = {r["level"]: r for r in routes.get("parking", []) + routes.get("stunt", [])}
    for list_name, starts_name, mode in (("ParkingLevels", "ParkingStartPositions", 0),
                                         ("StuntLevel", "StuntStartingPositions", 1),
                                         ("FreeModeLevels", "FreeModePosition", 2)):
        paths, starts = gm.get(list_name, []), gm.get(starts_name, [])
        if len(set(paths)) != len(paths):
            errors.append(f"{list_name}: two entries point at the same level")
        if mode < 2 and len(paths) != 20:
            errors.append(f"{list_name}: {len(paths)} levels, the saved index reaches 19")
        if len(starts) != len(paths):
            errors.append(f"{starts_name}: {len(starts)} starts for {len(paths)} levels")
        for i, path in enumerate(paths):
            level = find(objects, path)
            if not level:
                errors.append(f"{list_name}[{i}]: {path} is not in the scene")
                continue
            if i < len(starts) and starts[i] != path + "/Start":
                errors.append(f"{starts_name}[{i}]: {starts[i]} is not the start of {path}")
            name = level["name"]
            check_start(errors, name, level, world, by_level.get(name) if mode < 2 else None)
            if mode == 0:
                check_parking(errors, name, level, countdowns, i, by_level.get(name))
                check_grades(errors, name, level, 0, countdowns[i] if i < len(countdowns) else 0)
            elif mode == 1:
                check_stunt(errors, name, level)
                check_grades(errors, name, level, 1, 0)
    cameras = set()
    items = gm.get("FreeModeCityItem")
    for path in gm.get("FreeModeLevels", []) + ([items] if isinstance(items, str) else []):
        level = find(objects, path) or {}
        cameras |= {c.get("tag") for c in kids(level) if str(c.get("tag", "")).startswith("SpeedCamera_")}
    if cameras != {f"SpeedCamera_{i}" for i in range(1, 8)}:
        errors.append(f"free drive: speed cameras {sorted(cameras)}, want SpeedCamera_1 to SpeedCamera_7")
    return errors


def self_test(doc, routes):
    """Each break must be caught."""
    def broken(fn):
        d = copy.deepcopy(doc)
        fn(d)
        return check(d, routes)

    def lift_start(d):
        find(d["objects"], "/Modes/ParkingMode/ParkingLevel3/Start")["position"][1] += 5

    def turn_start(d):
        find(d["objects"], "/Modes/StuntMode/StuntLevel2/Start")["rotation"][1] += 90

    def share_level(d):
        gm = next(c for c in find(d["objects"], "/GameManager")["components"] if c["type"] == "GameManager")
        gm["ParkingLevels"][5] = gm["ParkingLevels"][4]

    def widen_bay_volume(d):
        find(d["objects"], "/Modes/ParkingMode/ParkingLevel7/LevelComplete")["scale"][0] += 2

    def drop_fall_zone(d):
        level = find(d["objects"], "/Modes/StuntMode/StuntLevel9")
        level["children"] = [c for c in level["children"] if c.get("tag") != "FallDector"]

    def close_gap(d):
        kerbside = next(r["level"] for r in routes["parking"] if r.get("kind") == "parrev")
        car = find(d["objects"], f"/Modes/ParkingMode/{kerbside}/ParkedFront")
        rear = find(d["objects"], f"/Modes/ParkingMode/{kerbside}/ParkedRear")
        car["position"] = [(a * 2 + b) / 3 for a, b in zip(car["position"], rear["position"])]

    def drop_grades(d):
        level = find(d["objects"], "/Modes/ParkingMode/ParkingLevel6")
        level["components"] = [c for c in level.get("components", []) if c.get("type") != "LevelGrades"]

    def loosen_three_stars(d):
        level = find(d["objects"], "/Modes/StuntMode/StuntLevel4")
        next(c for c in level["components"] if c.get("type") == "LevelGrades")["par"] = 1000

    def drop_deck(d):
        raised = next(r["level"] for r in routes["parking"] if r.get("manoeuvre") == "roof")
        level = find(d["objects"], f"/Modes/ParkingMode/{raised}")
        level["children"] = [c for c in level["children"] if c.get("name") != "Deck"]

    cases = [lift_start, turn_start, share_level, widen_bay_volume, drop_fall_zone, close_gap, drop_grades,
             loosen_three_stars, drop_deck]
    missed = [f.__name__ for f in cases if not broken(f)]
    for m in missed:
        print(f"check_levels: self-test: {m} was not caught")
    return not missed


def main():
    args = sys.argv[1:]
    scene = args[args.index("--scene") + 1] if "--scene" in args else SCENE
    routes_file = args[args.index("--routes") + 1] if "--routes" in args else ROUTES
    with open(scene) as f:
        doc = json.load(f)
    with open(routes_file) as f:
        routes = json.load(f)
    if "--self-test" in args:
        return 0 if self_test(doc, routes) and not check(doc, routes) else 1
    errors = check(doc, routes)
    for e in errors:
        print("check_levels:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
