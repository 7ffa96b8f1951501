#!/usr/bin/env python3
"""Draws a top view of every parking level and stunt course from the gameplay scene, for the README
and for anyone laying out a level: docs/maps/parking-N.png and stunt-N.png.

North is up (the scene's -z), one picture per level fitted to the level's own extent. Roads and decks
are grey, lighter the higher they stand; walls, kerbs and barriers red; ramps orange; bays and
markings white; the goal bay green; parked cars blue; cones orange dots; coins yellow dots; the
finish and checkpoints green and blue bands. The autopilot's route (tools/level_routes.json) is the
cyan line, its start a white dot.

  python3 tools/level_maps.py [--out DIR]

The PNG writer is our own (zlib and a CRC per chunk), so the files are the same byte for byte on
every machine and `tools/regen --check` can compare them.
"""
import argparse
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCENE = os.path.join(ROOT, "assets", "scenes", "FreeWorldScene.json")
ROUTES = os.path.join(ROOT, "tools", "level_routes.json")
OUT = os.path.join(ROOT, "docs", "maps")
SIZE = 256  # pixels a side
MARGIN = 6.0  # metres around the level's extent

BACKGROUND = (24, 28, 34)
LOOKS = {  # prefab: (colour, drawn above roads)
    "kit_road": ((120, 122, 130), 0),
    "kit_ramp": ((235, 150, 50), 2),
    "kit_bank": ((140, 130, 150), 0),
    "kit_seesaw": ((200, 120, 60), 2),
    "kit_boost": ((40, 230, 210), 3),
    "kit_pendulum": ((230, 60, 50), 3),
    "kit_kerb": ((210, 60, 55), 3),
    "kit_barrier": ((210, 60, 55), 3),
    "kit_bay": ((235, 235, 230), 1),
    "kit_parked_car": ((70, 120, 220), 3),
    "kit_building": ((95, 90, 110), 3),
    "kit_fuel_station": ((95, 90, 110), 3),
}
DOTS = {"kit_cone": ((245, 140, 40), 0.6), "coin": ((250, 215, 60), 0.5), "kit_tree": ((60, 140, 70), 1.2),
        "kit_lamp": ((200, 200, 200), 0.25)}
VOLUMES = {"LevelComplete": (80, 220, 110), "LevelCompleteStunt": (80, 220, 110), "CheckPoint": (90, 150, 250)}
PARKED_CAR = (1.9, 4.4)  # footprint of the parked car model, m
ROUTE = (70, 220, 230)


def shade(rgb, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


class Canvas:
    def __init__(self, size, bounds):
        self.size = size
        x0, z0, x1, z1 = bounds
        span = max(x1 - x0, z1 - z0, 1.0)
        self.scale = (size - 1) / span
        self.ox = x0 - (span - (x1 - x0)) / 2
        self.oz = z0 - (span - (z1 - z0)) / 2
        self.px = [BACKGROUND] * (size * size)

    def to_px(self, x, z):
        return (x - self.ox) * self.scale, (z - self.oz) * self.scale

    def poly(self, corners, rgb):
        """Fills a convex polygon given in world x, z."""
        pts = [self.to_px(x, z) for x, z in corners]
        ys = [p[1] for p in pts]
        y0, y1 = max(0, int(math.floor(min(ys)))), min(self.size - 1, int(math.ceil(max(ys))))
        n = len(pts)
        for py in range(y0, y1 + 1):
            cy = py + 0.5
            xs = []
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            if len(xs) < 2:
                continue
            lo, hi = min(xs), max(xs)
            for px in range(max(0, int(math.ceil(lo - 0.5))), min(self.size - 1, int(math.floor(hi - 0.5))) + 1):
                self.px[py * self.size + px] = rgb

    def dot(self, x, z, radius_m, rgb):
        cx, cz = self.to_px(x, z)
        r = max(1.0, radius_m * self.scale)
        for py in range(max(0, int(cz - r)), min(self.size - 1, int(cz + r)) + 1):
            for px in range(max(0, int(cx - r)), min(self.size - 1, int(cx + r)) + 1):
                if (px + 0.5 - cx) ** 2 + (py + 0.5 - cz) ** 2 <= r * r:
                    self.px[py * self.size + px] = rgb

    def line(self, a, b, rgb):
        (ax, az), (bx, bz) = self.to_px(*a), self.to_px(*b)
        steps = int(max(abs(bx - ax), abs(bz - az))) + 1
        for i in range(steps + 1):
            t = i / steps
            px, py = int(ax + (bx - ax) * t), int(az + (bz - az) * t)
            if 0 <= px < self.size and 0 <= py < self.size:
                self.px[py * self.size + px] = rgb

    def png(self):
        rows = b"".join(b"\x00" + bytes(c for p in self.px[y * self.size:(y + 1) * self.size] for c in p)
                        for y in range(self.size))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        head = struct.pack(">IIBBBBB", self.size, self.size, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def footprint(obj, size):
    """World x, z corners of a box of `size` (x, z) centred on the object, turned by its yaw."""
    x, _, z = obj.get("position", [0, 0, 0])
    yaw = math.radians(obj.get("rotation", [0, 0, 0])[1])
    c, s = math.cos(yaw), math.sin(yaw)
    hx, hz = size[0] / 2, size[1] / 2
    # Turning by yaw about +y: local x goes to (cos, -sin), local z to (sin, cos) in world x, z.
    return [(x + lx * c + lz * s, z - lx * s + lz * c) for lx, lz in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz))]


def outline(corners, width):
    """Thin quads along the edges of a rectangle, `width` m wide, inside it."""
    quads = []
    for i in range(4):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % 4]
        (cx, cz) = corners[(i + 2) % 4]
        # Inward: toward the corner across, off the edge's line.
        ex, ez = bx - ax, bz - az
        length = math.hypot(ex, ez) or 1.0
        nx, nz = -ez / length, ex / length
        if (cx - ax) * nx + (cz - az) * nz < 0:
            nx, nz = -nx, -nz
        quads.append([(ax, az), (bx, bz), (bx + nx * width, bz + nz * width), (ax + nx * width, az + nz * width)])
    return quads


def mesh_colour(obj):
    for comp in obj.get("components", []):
        if comp.get("type") == "MeshRenderer" and "color" in comp:
            return tuple(int(255 * v) for v in comp["color"][:3])
    return None


def shapes(level):
    """(layer, height, draw) for each piece of the level, drawn lowest layer and height first."""
    out = []
    for obj in level.get("children", []):
        prefab, name = obj.get("prefab"), obj.get("name", "")
        pos = obj.get("position", [0, 0, 0])
        scale = obj.get("scale", [1, 1, 1])
        if prefab in LOOKS:
            rgb, layer = LOOKS[prefab]
            tint = mesh_colour(obj)
            if prefab == "kit_road" and tint:
                rgb = tint
            size = PARKED_CAR if prefab == "kit_parked_car" else (scale[0], scale[2])
            if prefab == "kit_bay":  # painted lines, not a slab
                for edge in outline(footprint(obj, size), 0.3):
                    out.append((layer, pos[1], ("poly", edge, rgb)))
                continue
            out.append((layer, pos[1], ("poly", footprint(obj, size), rgb)))
        elif prefab in DOTS:
            rgb, r = DOTS[prefab]
            out.append((4, pos[1], ("dot", (pos[0], pos[2]), r, rgb)))
        elif prefab == "volume" and obj.get("tag") in VOLUMES:
            out.append((2, pos[1], ("poly", footprint(obj, (scale[0], scale[2])), VOLUMES[obj["tag"]])))
        elif prefab is None and mesh_colour(obj) and name != "Start":
            # Painted ground, markings and the goal bay; tall boxes (landmarks) are scenery.
            if scale[1] <= 0.05:
                layer = 1 if name != "Ground" else -1
                rgb = (80, 220, 110) if name == "GoalBay" else mesh_colour(obj)
                out.append((layer, pos[1], ("poly", footprint(obj, (scale[0], scale[2])), rgb)))
    return out


def bounds_of(items, route):
    xs, zs = [], []
    for _, _, d in items:
        if d[0] == "poly":
            xs += [p[0] for p in d[1]]
            zs += [p[1] for p in d[1]]
    for x, z, *_ in route:
        xs.append(x)
        zs.append(z)
    if not xs:
        return (-10, -10, 10, 10)
    return (min(xs) - MARGIN, min(zs) - MARGIN, max(xs) + MARGIN, max(zs) + MARGIN)


def draw(level, route):
    items = shapes(level)
    canvas = Canvas(SIZE, bounds_of(items, route))
    heights = [h for layer, h, _ in items if layer == 0]
    lo, hi = (min(heights), max(heights)) if heights else (0, 0)
    for layer, h, d in sorted(items, key=lambda i: (i[0], i[1])):
        if d[0] == "poly":
            rgb = d[2]
            if layer == 0 and hi > lo:  # higher decks lighter, so drops and jumps read
                rgb = shade(rgb, 0.8 + 0.45 * (h - lo) / (hi - lo))
            canvas.poly(d[1], rgb)
        else:
            canvas.dot(d[1][0], d[1][1], d[2], d[3])
    for a, b in zip(route, route[1:]):
        canvas.line(a[:2], b[:2], ROUTE)
    if route:
        canvas.dot(route[0][0], route[0][1], 1.0, (255, 255, 255))
    return canvas.png()


def levels(scene):
    modes = next(o for o in scene["objects"] if o.get("name") == "Modes")
    kinds = {"ParkingMode": ("parking", "ParkingLevel"), "StuntMode": ("stunt", "StuntLevel")}
    for mode in modes.get("children", []):
        kind, prefix = kinds.get(mode.get("name"), (None, None))
        if not kind:
            continue
        # The mode's own helpers (its camera switch and such) sit beside the levels.
        for level in mode.get("children", []):
            number = level.get("name", "")[len(prefix):]
            if level.get("name", "").startswith(prefix) and number.isdigit():
                yield kind, int(number), level


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default=OUT)
    args = ap.parse_args(argv)
    with open(SCENE) as f:
        scene = json.load(f)
    with open(ROUTES) as f:
        routes = json.load(f)
    route_of = {(k, r["index"]): r["points"] for k in ("parking", "stunt") for r in routes.get(k, [])}
    os.makedirs(args.out, exist_ok=True)
    count = 0
    for kind, i, level in levels(scene):
        data = draw(level, route_of.get((kind, i), []))
        with open(os.path.join(args.out, f"{kind}-{i}.png"), "wb") as f:
            f.write(data)
        count += 1
    if count == 0:
        print("level_maps: the scene has no levels", file=sys.stderr)
        return 1
    print(f"wrote {count} level maps to {os.path.relpath(args.out, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
