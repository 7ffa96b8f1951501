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
  three stars asking for more than two and no more than the countdown allows;
- every parking and stunt level has a name (its route's "title" and the LevelTitle on its object),
  unique within its mode.

It prints the curve: each level's slack, one line per mode. For parking the slack is the countdown
minus the seconds of the autopilot's shipped drive (tools/level_grades.json); for stunt it is the width
of the course's speed window (tools/level_curve.json, measured by tools/level_curve.py). Two rules
follow (`--warn-curve` reports their faults as warnings, for a level set being rebuilt):
- distinct: no two parking levels share the route's turns (left or right, mirrored as one) and the
  manoeuvre, no two stunt courses the kinds of their pieces in order;
- the curve: the slack falls from the first level to the last within each mode, with at most two
  steps where a level is easier than the one before, and the last level's slack is below the first's.

Prints one line per fault and exits 1 if there is any. `--self-test` breaks copies of the scene and
small made-up level sets on purpose and fails unless each break is caught.
  python3 tools/check_levels.py [--scene FILE] [--routes FILE] [--grades FILE] [--windows FILE] [--warn-curve]
  python3 tools/check_levels.py --self-test
"""
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "assets", "scenes", "FreeWorldScene.json")
ROUTES = os.path.join(HERE, "level_routes.json")
GRADES = os.path.join(HERE, "level_grades.json")
WINDOWS = os.path.join(HERE, "level_curve.json")
MODES = (("parking", "ParkingMode"), ("stunt", "StuntMode"))
SOLID = ("kit_road", "kit_ramp", "kit_bank", "kit_seesaw")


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


def controller(doc):
    """The GameManager component of the scene: the level lists."""
    return next(c for c in find(doc["objects"], "/GameManager")["components"] if c["type"] == "GameManager")


def countdowns_of(doc):
    """Each parking level's countdown seconds, from the timer panel's TimerScript."""
    timer = find(doc["objects"], "/Canvas/TimerPanel")
    return next((c.get("levelTimes", []) for c in (timer or {}).get("components", [])
                 if c.get("type") == "TimerScript"), [])


def check(doc, routes):
    errors = []
    objects = doc["objects"]
    gm = controller(doc)
    countdowns = countdowns_of(doc)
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


# --------------------------------------------------------------------------------------------------
# Names, distinctness and the curve.

TITLE_LENGTH = 20
CORNER = 60  # degrees a route turns between two straight stretches to make a corner of its shape
STRAIGHT = 2  # degrees per step of route under which it runs straight
EASIER_STEPS = 2  # steps of a mode's curve where a level may be easier than the one before


def level_paths(doc):
    """The level objects' paths of each mode, in level order, from the controller's lists."""
    gm = controller(doc)
    return {"parking": gm.get("ParkingLevels", []), "stunt": gm.get("StuntLevel", [])}


def title_faults(doc, routes):
    """Every level's route names it, within the length, once in its mode; its object carries the name."""
    faults = []
    for mode, paths in level_paths(doc).items():
        by_level = {r["level"]: r for r in routes.get(mode, [])}
        seen = {}
        for path in paths:
            level = find(doc["objects"], path)
            if not level:
                continue  # check() names it
            name = level["name"]
            title = (by_level.get(name) or {}).get("title")
            if not title:
                faults.append(f"{name}: its route has no title")
                continue
            if len(title) > TITLE_LENGTH:
                faults.append(f"{name}: the title {title!r} is longer than {TITLE_LENGTH} characters")
            if title.lower() in seen:
                faults.append(f"{name}: the title {title!r} is {seen[title.lower()]}'s too")
            seen.setdefault(title.lower(), name)
            shown = [c.get("title") for c in level.get("components", []) if c.get("type") == "LevelTitle"]
            if shown != [title]:
                faults.append(f"{name}: its LevelTitle {shown} is not its route's title {title!r}")
    return faults


def turns(points):
    """A route's shape as the driver meets it: its corners (L or R and the angle, to 45 degrees) and
    every change between driving forward ("fwd") and reversing ("rev"), from its points (x, z, km/h,
    negative reversing). Bends under CORNER degrees, such as the swing into a kerbside gap, are not
    corners: they belong to the manoeuvre."""
    out, bend, heading, gear, last = [], 0.0, None, None, None

    def corner():
        nonlocal bend
        if abs(bend) >= CORNER:
            out.append(("L" if bend > 0 else "R") + str(int(round(abs(bend) / 45) * 45)))
        bend = 0.0

    for p in points:
        g = "rev" if p[2] < 0 else "fwd"
        if last is not None:
            dx, dz = p[0] - last[0], p[1] - last[1]
            if math.hypot(dx, dz) < 0.2:
                continue
            h = math.degrees(math.atan2(dz, dx))
            if g != gear:
                corner()
                if gear is not None or g == "rev":
                    out.append(g)
                heading = None  # the way of travel turns round with the gear
            if heading is not None:
                d = (h - heading + 180) % 360 - 180
                if abs(d) < STRAIGHT:
                    corner()
                else:
                    bend += d
            heading, gear = h, g
        last = p
    corner()
    return out


def parking_shape(route):
    """Turns and manoeuvre; a route and its mirror image are one shape (the bay on the other side)."""
    seq = turns(route["points"])
    mirror = [t.translate(str.maketrans("LR", "RL")) for t in seq]
    return tuple(min(seq, mirror)), route.get("manoeuvre") or route.get("kind")


def distinct_faults(routes):
    """A level whose route repeats an earlier level's of its mode, naming both."""
    faults = []
    for mode in ("parking", "stunt"):
        seen = {}
        for r in routes.get(mode, []):
            if mode == "parking":
                key = parking_shape(r)
                what = f"turns {' '.join(key[0]) or 'none'}, manoeuvre {key[1]}"
            else:
                if not r.get("pieces"):
                    faults.append(f"{r['level']}: its route names no pieces")
                    continue
                key = tuple(r["pieces"])
                what = "pieces " + " ".join(key)
            if key in seen:
                faults.append(f"{r['level']} repeats {seen[key]} ({what})")
            else:
                seen[key] = r["level"]
    return faults


def slacks(doc, grades, windows):
    """Each mode's slack per level in order; None where nothing was measured."""
    countdowns = countdowns_of(doc)
    drives = {g.get("level"): (g.get("autopilot") or {}).get("seconds") for g in grades.get("parking", [])}
    count = {mode: len(paths) for mode, paths in level_paths(doc).items()}
    park = [countdowns[i] - drives[i] if i < len(countdowns) and drives.get(i) is not None else None
            for i in range(count["parking"])]
    width = {w.get("level"): w.get("window") for w in windows.get("stunt", [])}
    return {"parking": park, "stunt": [width.get(i) for i in range(count["stunt"])]}


def curve_faults(mode, slack):
    """A level whose slack breaks the climb: the third (or later) step easier than the level before,
    or a last level no harder than the first; a level without a measurement."""
    faults = [f"{mode} level {i}: no slack measured" for i, v in enumerate(slack) if v is None]
    easier = 0
    for i in range(1, len(slack)):
        a, b = slack[i - 1], slack[i]
        if a is None or b is None or b <= a:
            continue
        easier += 1
        if easier > EASIER_STEPS:
            faults.append(f"{mode} level {i}: slack {b:g} above level {i - 1}'s {a:g}, easier step {easier} of the "
                          f"curve ({EASIER_STEPS} at most)")
    if len(slack) > 1 and slack[0] is not None and slack[-1] is not None and slack[-1] >= slack[0]:
        faults.append(f"{mode} level {len(slack) - 1}: slack {slack[-1]:g} is not below level 0's {slack[0]:g}")
    return faults


def curve_lines(slack):
    units = {"parking": "s left", "stunt": "speed window"}
    return [f"curve {mode} ({units[mode]}): " + ", ".join(f"{i} {'-' if v is None else f'{v:.2f}'}"
                                                          for i, v in enumerate(values))
            for mode, values in slack.items()]


def rule_faults(doc, routes, grades, windows):
    """The faults of distinctness and the curve."""
    slack = slacks(doc, grades, windows)
    return distinct_faults(routes) + [f for mode, v in slack.items() for f in curve_faults(mode, v)]


def fixture_route(name, moves, manoeuvre):
    """A made-up parking route: 10 m straights, a corner of 90 degrees ("L" or "R") or a change of
    gear ("rev", "fwd") between them."""
    x = z = 0.0
    heading, speed, pts = 0.0, 10.0, [[0.0, 0.0, 10.0]]

    def ahead(metres, steps):
        nonlocal x, z
        for _ in range(steps):
            x += metres / steps * math.cos(math.radians(heading))
            z += metres / steps * math.sin(math.radians(heading))
            pts.append([x, z, speed])

    ahead(10, 5)
    for m in moves:
        if m in ("rev", "fwd"):
            speed, heading = (-3.0 if m == "rev" else 10.0), heading + 180
        else:
            for _ in range(9):
                heading += 10 if m == "L" else -10
                ahead(0.8, 1)
        ahead(10, 5)
    return {"level": name, "points": pts, "manoeuvre": manoeuvre}


def self_test_rules(doc, routes):
    """The new rules on made-up level sets and on broken copies of the real names: each break caught,
    nothing reported of the sound sets."""
    park = [fixture_route("P0", ["L"], "fwd"), fixture_route("P1", ["L", "R"], "fwd"),
            fixture_route("P2", ["rev", "L"], "rev"), fixture_route("P3", ["L"], "angled")]
    stunt = [{"level": "S0", "pieces": ["road", "jump", "cp", "finish"]},
             {"level": "S1", "pieces": ["road", "bank", "cp", "finish"]}]

    def with_routes(p=(), s=()):
        return distinct_faults({"parking": park + list(p), "stunt": stunt + list(s)})

    def retitled(fn, objects_follow=True):
        """The names' faults once fn has renamed routes; the level objects follow the routes (as the
        generator makes them) unless told not to."""
        r, d = copy.deepcopy(routes), copy.deepcopy(doc)
        fn(r)
        for mode, root in MODES:
            for route in r[mode] if objects_follow else ():
                level = find(d["objects"], f"/Modes/{root}/{route['level']}")
                for c in level.get("components", []):
                    if c.get("type") == "LevelTitle" and "title" in route:
                        c["title"] = route["title"]
        return title_faults(d, r)

    def set_title(r, mode, i, title):
        r[mode][i]["title"] = title

    falling = [20 - i for i in range(20)]
    bumpy = falling[:]
    for i in (4, 9, 14):
        bumpy[i] = bumpy[i - 1] + 0.5
    # what, faults found, a text every fault must hold (None: no fault)
    cases = [
        ("distinct routes and pieces", with_routes(), None),
        ("the mirror image of a route, same manoeuvre", with_routes([fixture_route("P4", ["R"], "fwd")]),
         "P4 repeats P0"),
        ("one route reversed into", with_routes([fixture_route("P4", ["rev", "R"], "rev")]), "P4 repeats P2"),
        ("a route turning the other way second", with_routes([fixture_route("P4", ["L", "L"], "fwd")]), None),
        ("a course of the same pieces", with_routes(s=[dict(stunt[0], level="S2")]), "S2 repeats S0"),
        ("a course naming no pieces", with_routes(s=[{"level": "S2"}]), "S2: its route names no pieces"),
        ("a falling curve", curve_faults("parking", falling), None),
        ("two easier steps", curve_faults("stunt", bumpy[:10] + falling[10:]), None),
        ("a third easier step", curve_faults("stunt", bumpy), "stunt level 14:"),
        ("the last level no harder than the first", curve_faults("stunt", falling[:19] + [20]), "stunt level 19:"),
        ("a level not measured", curve_faults("parking", falling[:5] + [None] + falling[6:]), "parking level 5:"),
        ("a level without a title", retitled(lambda r: r["parking"][3].pop("title")), "ParkingLevel3:"),
        ("two courses of one title", retitled(lambda r: set_title(r, "stunt", 7, r["stunt"][2]["title"].upper())),
         "StuntLevel7:"),
        ("a title too long", retitled(lambda r: set_title(r, "parking", 1, "A Very Long Level Name")),
         "ParkingLevel1:"),
        ("a renamed route, its level object not remade",
         retitled(lambda r: set_title(r, "stunt", 4, "Renamed"), objects_follow=False), "StuntLevel4:"),
    ]
    missed = 0
    for what, faults, want in cases:
        if (want is None and faults) or (want is not None and (not faults or any(want not in f for f in faults))):
            print(f"check_levels: self-test: {what}: found {faults}, expected {want or 'nothing'}")
            missed += 1
    return not missed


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
        gm = controller(d)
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


def load(path):
    with open(path) as f:
        return json.load(f)


def option(args, name, default):
    return args[args.index(name) + 1] if name in args else default


def main():
    args = sys.argv[1:]
    doc = load(option(args, "--scene", SCENE))
    routes = load(option(args, "--routes", ROUTES))
    if "--self-test" in args:
        sound = not check(doc, routes) and not title_faults(doc, routes)
        return 0 if self_test(doc, routes) and self_test_rules(doc, routes) and sound else 1
    errors = check(doc, routes) + title_faults(doc, routes)
    measured = []
    for flag, default in (("--grades", GRADES), ("--windows", WINDOWS)):
        try:
            measured.append(load(option(args, flag, default)))
        except (OSError, ValueError) as e:
            errors.append(f"cannot read {flag[2:]}: {e}")
            measured.append({})
    for line in curve_lines(slacks(doc, *measured)):
        print("check_levels:", line)
    strict = "--warn-curve" not in args
    rules = rule_faults(doc, routes, *measured)
    for e in errors:
        print("check_levels:", e)
    for r in rules:
        print("check_levels:" if strict else "check_levels: warning:", r)
    return 1 if errors or (strict and rules) else 0


if __name__ == "__main__":
    sys.exit(main())
