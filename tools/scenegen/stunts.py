"""The twenty stunt courses, built high over an empty drop from kit pieces.

A course is a list of pieces laid one after another by a cursor that keeps the course's end point
and heading: straights, square corners, ramps over gaps onto landing decks, rows of bumps, narrow
planks set off to one side, drops to a lower deck, checkpoints before the hard parts and the finish
arch. A fall volume lies under the whole course, so every drop sends the car back to the last
checkpoint. Later courses have short landing decks that end in a corner: too slow falls into the gap,
too fast flies past the deck.

`levels()` returns (objects, routes) as parking.py does.
"""
import math

from . import level_kit as kit
from . import looks as scene_looks

BASE_X, BASE_Z, Y = -2600.0, 0.0, 20.0
SPACING = 420.0  # between courses, so that no two overlap
ROAD_TINTS = [(0.36, 0.37, 0.42, 1), (0.42, 0.33, 0.3, 1), (0.3, 0.38, 0.45, 1), (0.38, 0.4, 0.3, 1),
              (0.45, 0.36, 0.45, 1)]
RAMP_TINTS = [(0.9, 0.55, 0.18, 1), (0.2, 0.65, 0.9, 1), (0.9, 0.3, 0.35, 1), (0.5, 0.8, 0.3, 1),
              (0.85, 0.8, 0.2, 1)]
CHECK_GLOW = (0.3, 0.6, 1.0, 0.25)
FINISH_GLOW = (0.2, 0.9, 0.3, 0.45)

# The courses. Pieces: ("road", length), ("turn", +1 right / -1 left), ("jump", gap, deck, ramp height),
# ("bumps", count), ("narrow", length, width, shift), ("drop", length, depth), ("cp",), ("finish",).
# Widths: each course has its road width (the third field).
COURSES = [
    ([("road", 50), ("jump", 8, 40, 1.2), ("cp",), ("road", 10), ("turn", -1), ("road", 40), ("finish",)], 12),
    # The checkpoint stands after the corner, not at the ramp: a car put back there at rest has the
    # whole straight to gather speed for the jump.
    ([("road", 40), ("bumps", 3), ("road", 20), ("turn", 1), ("cp",), ("road", 30), ("jump", 10, 40, 1.4), ("road", 10),
      ("finish",)], 12),
    ([("road", 40), ("jump", 10, 36, 1.4), ("cp",), ("road", 15), ("narrow", 30, 6, 3), ("road", 20), ("turn", -1),
      ("road", 30), ("finish",)], 12),
    ([("road", 30), ("turn", 1), ("road", 40), ("jump", 12, 36, 1.5), ("cp",), ("road", 15), ("turn", -1),
      ("bumps", 4), ("road", 30), ("finish",)], 11),
    ([("road", 40), ("drop", 30, 4), ("cp",), ("road", 10), ("turn", 1), ("narrow", 35, 5.5, -2.5), ("road", 20),
      ("turn", 1), ("road", 30), ("finish",)], 11),
    ([("road", 50), ("jump", 12, 30, 1.5), ("cp",), ("road", 5), ("turn", -1), ("road", 25), ("jump", 10, 30, 1.4),
      ("road", 10), ("finish",)], 11),
    ([("road", 40), ("bumps", 5), ("cp",), ("road", 15), ("turn", 1), ("road", 20), ("turn", -1),
      ("narrow", 40, 5, 2.5), ("road", 20), ("finish",)], 10),
    ([("road", 50), ("jump", 14, 28, 1.6), ("cp",), ("turn", 1), ("road", 30), ("drop", 20, 5), ("cp",),
      ("road", 15), ("turn", 1), ("road", 25), ("finish",)], 10),
    ([("road", 30), ("turn", -1), ("road", 20), ("narrow", 30, 5, -2), ("road", 45), ("jump", 12, 26, 1.5), ("cp",), ("road", 5),
      ("turn", 1), ("bumps", 4), ("road", 25), ("finish",)], 10),
    ([("road", 50), ("jump", 14, 24, 1.6), ("cp",), ("turn", -1), ("road", 30), ("jump", 12, 24, 1.5), ("cp",),
      ("turn", 1), ("road", 30), ("finish",)], 10),
    ([("road", 40), ("narrow", 30, 4.6, 2.5), ("road", 25), ("turn", 1), ("road", 20), ("drop", 25, 5), ("cp",),
      ("road", 10), ("turn", -1), ("narrow", 30, 4.6, -2), ("road", 20), ("finish",)], 9),
    ([("road", 50), ("jump", 16, 22, 1.7), ("cp",), ("turn", 1), ("bumps", 5), ("road", 10), ("turn", 1),
      ("road", 25), ("finish",)], 9),
    ([("road", 40), ("turn", -1), ("road", 30), ("jump", 14, 20, 1.6), ("cp",), ("turn", -1), ("road", 25),
      ("narrow", 30, 4.5, 2), ("road", 15), ("turn", 1), ("road", 25), ("finish",)], 9),
    ([("road", 50), ("jump", 16, 20, 1.7), ("cp",), ("turn", 1), ("road", 30), ("jump", 14, 20, 1.6), ("cp",),
      ("turn", -1), ("road", 30), ("finish",)], 9),
    ([("road", 40), ("bumps", 6), ("cp",), ("road", 10), ("turn", 1), ("narrow", 35, 4.4, -2), ("road", 15),
      ("drop", 25, 6), ("cp",), ("road", 10), ("turn", 1), ("road", 25), ("finish",)], 8.5),
    ([("road", 50), ("jump", 18, 20, 1.8), ("cp",), ("turn", -1), ("road", 25), ("narrow", 30, 4.4, 2),
      ("road", 15), ("turn", -1), ("road", 25), ("finish",)], 8.5),
    ([("road", 40), ("turn", 1), ("road", 35), ("jump", 16, 18, 1.7), ("cp",), ("turn", 1), ("road", 30),
      ("jump", 14, 18, 1.6), ("cp",), ("turn", -1), ("road", 25), ("finish",)], 8.5),
    ([("road", 50), ("jump", 18, 18, 1.8), ("cp",), ("turn", 1), ("bumps", 6), ("road", 10), ("turn", -1),
      ("narrow", 35, 4.2, 2), ("road", 15), ("finish",)], 8),
    ([("road", 45), ("turn", 1), ("road", 55), ("jump", 14, 22, 1.6), ("cp",), ("turn", -1),
      ("road", 30), ("drop", 25, 6), ("cp",), ("road", 10), ("turn", 1), ("road", 25), ("finish",)], 8),
    ([("road", 90), ("jump", 17, 28, 1.8), ("cp",), ("turn", 1), ("road", 60), ("jump", 16, 16, 1.8), ("cp",),
      ("turn", -1), ("road", 20), ("narrow", 30, 4.2, 2), ("road", 15), ("turn", 1), ("road", 25), ("finish",)], 8),
]


class Course:
    def __init__(self, n, frame, width):
        self.n, self.frame, self.width = n, frame, width
        self.lat = self.lon = 0.0
        self.yaw = 0.0  # local heading, multiples of 90
        self.y = Y
        self.kids, self.points = [], []
        self.count = {}
        self.tint = ROAD_TINTS[n % len(ROAD_TINTS)]
        self.ramp_tint = RAMP_TINTS[n % len(RAMP_TINTS)]
        self.extent = []

    def name(self, base):
        k = self.count.get(base, 0)
        self.count[base] = k + 1
        return f"{base}{k}" if k or base not in ("Start", "Finish", "FinishArch") else base

    def dirs(self):
        f = kit.forward(self.yaw)
        d = (f[0], -f[1])
        return d, (d[1], -d[0])

    def local(self, a, b=0.0):
        d, r = self.dirs()
        return self.lat + d[0] * a + r[0] * b, self.lon + d[1] * a + r[1] * b

    def world(self, a, b=0.0):
        return self.frame.at(*self.local(a, b))

    def heading(self):
        return self.frame.heading(self.yaw)

    def slab(self, base, a0, a1, width, shift=0.0, y=None):
        y = self.y if y is None else y
        cx, cz = self.world((a0 + a1) / 2, shift)
        self.kids.append(kit.road(self.name(base), (cx, y, cz), (width, 1.0, a1 - a0), self.heading(), self.tint))
        for a in (a0, a1):
            for b in (-width / 2, width / 2):
                self.extent.append(self.world(a, shift + b))

    def advance(self, length, speed, shift=0.0, step=2.0):
        n = max(1, int(math.ceil(length / step)))
        for i in range(1, n + 1):
            x, z = self.world(length * i / n, shift)
            self.points.append((round(x, 3), round(z, 3), speed))
        self.lat, self.lon = self.local(length, shift)

    def road(self, length, speed):
        self.slab("Road", 0, length, self.width)
        self.advance(length, speed)

    def turn(self, side, speed):
        w = self.width
        self.slab("Corner", 0, w, w)
        # Barriers on the outside of the corner, where a player expects them.
        cx, cz = self.world(w + 0.3, 0)
        self.kids.append(kit.barrier(self.name("Barrier"), (cx, self.y, cz), (w + 1.2, 1.0, 0.5), self.heading()))
        ox, oz = self.world(w / 2, -side * (w / 2 + 0.3))
        self.kids.append(kit.barrier(self.name("Barrier"), (ox, self.y, oz), (0.5, 1.0, w), self.heading()))
        self.advance(w / 2, speed)
        self.yaw -= 90 * side
        self.advance(w / 2, speed)

    def jump(self, gap, deck, height, speed):
        ramp_len = 9.0
        rx, rz = self.world(-ramp_len / 2)
        self.kids.append(kit.ramp(self.name("Ramp"), (rx, self.y, rz), (self.width - 1, height, ramp_len), self.heading(),
                                  self.ramp_tint))
        self.advance(gap, speed)
        self.slab("Landing", 0, deck, self.width)
        self.advance(deck, max(25, speed * 0.55))

    def bumps(self, count, speed):
        length = count * 6 + 4
        self.slab("Road", 0, length, self.width)
        for i in range(count):
            a = 4 + i * 6
            for k, (off, yaw) in enumerate(((1.5, 0), (4.5, 180))):
                bx, bz = self.world(a + off)
                self.kids.append(kit.ramp(self.name("Bump"), (bx, self.y, bz), (self.width, 0.35, 3.0),
                                          self.heading() + yaw, self.ramp_tint))
        self.advance(length, speed)

    def narrow(self, length, width, shift, speed):
        self.slab("Plank", 0, length, width, shift)
        # Steer onto the plank's line over the road before it.
        wr = kit.right(self.heading())
        lead = self.points[-10:]
        for i, (x, z, v) in enumerate(lead):
            k = (i + 1) / len(lead)
            self.points[len(self.points) - len(lead) + i] = (round(x + wr[0] * shift * k, 3),
                                                             round(z + wr[1] * shift * k, 3), min(v, speed))
        # Lead in from the full road to the plank's line.
        self.advance(length, speed, shift)

    def drop(self, length, depth, speed):
        self.y -= depth
        self.advance(6, speed)  # flying off the edge
        self.slab("Deck", -6, length, self.width)
        self.advance(length - 6, speed)

    def checkpoint(self):
        cx, cz = self.world(0)
        self.kids.append(kit.volume(self.name("CheckPoint"), "CheckPoint", (cx, self.y + 2, cz), (self.width, 4, 1.0),
                                    self.heading(), CHECK_GLOW))
        self.kids.append(kit.gate(self.name("Gate"), (cx, self.y, cz), self.heading()))

    def finish(self):
        cx, cz = self.world(8)
        self.slab("Road", 0, 40, self.width)
        self.kids.append(kit.volume("Finish", "LevelCompleteStunt", (cx, self.y + 2, cz), (self.width, 4, 2),
                                    self.heading(), FINISH_GLOW))
        self.kids.append(kit.arch("FinishArch", (cx, self.y, cz), self.heading()))
        ex, ez = self.world(40.3)
        self.kids.append(kit.barrier("EndWall", (ex, self.y, ez), (self.width, 1.6, 0.6), self.heading()))
        self.advance(12, 30)
        return cx, cz


def jump_speed(gap, deck, height):
    """km/h that carries a car off a ramp of `height` over 9 m to a third of the way down the deck."""
    theta = math.atan(height / 9.0)
    target = gap + min(deck / 3, 8) + 1.5
    g = 9.81
    # Ballistic, from the ramp's lip height back to deck level: target = v^2 / g * (sin 2θ / 2 + ...)
    v = 5.0
    while v < 60:
        vx, vy = v * math.cos(theta), v * math.sin(theta)
        t = (vy + math.sqrt(vy * vy + 2 * g * height)) / g
        if vx * t >= target:
            break
        v += 0.1
    return round(v * 3.6, 1)


def stunt_level(n):
    pieces, width = COURSES[n]
    frame = kit.Frame(BASE_X + (n % 5) * SPACING, BASE_Z + (n // 5) * SPACING, 0)
    c = Course(n, frame, width)
    sx, sz = frame.at(0, 6)
    c.kids.append(kit.marker("Start", (sx, Y + 1.2, sz), frame.yaw))
    c.lon = 10
    c.slab("Road", -12, 0, width)
    c.points.append((round(sx, 3), round(sz, 3), 40))
    goal = None
    coins = 0
    for piece in pieces:
        kind = piece[0]
        if kind == "road":
            length = piece[1]
            # The cursor's road leads to the next piece; coins ride along it.
            start_pts = len(c.points)
            c.road(length, 55)
            for k in range(start_pts + 3, len(c.points) - 2, 5):
                x, z, _ = c.points[k]
                c.kids.append(kit.coin(f"Coin{coins}", (x, c.y + 1.0, z)))
                coins += 1
        elif kind == "turn":
            # Slow down on the straight before the corner: the last points before it.
            for k in range(max(0, len(c.points) - 9), len(c.points)):
                x, z, v = c.points[k]
                c.points[k] = (x, z, min(v, 30))
            c.turn(piece[1], 28)
        elif kind == "jump":
            v = jump_speed(*piece[1:4])
            # Up to the jump's speed over the last 40 m, where the run-up allows.
            for k in range(max(0, len(c.points) - 20), len(c.points)):
                x, z, _ = c.points[k]
                c.points[k] = (x, z, v)
            c.jump(*piece[1:4], v)
        elif kind == "bumps":
            for k in range(max(0, len(c.points) - 8), len(c.points)):
                x, z, v = c.points[k]
                c.points[k] = (x, z, min(v, 30))
            c.bumps(piece[1], 30)
        elif kind == "narrow":
            c.narrow(*piece[1:4], 30)
            c.lat, c.lon = c.local(0, -piece[3])  # back on the road's centre line after the plank
            c.points.append((*[round(v, 3) for v in c.world(2)], 30))
        elif kind == "drop":
            c.drop(piece[1], piece[2], 35)
        elif kind == "cp":
            c.checkpoint()
        elif kind == "finish":
            goal = c.finish()
    looks(c, n, sx, sz, width)
    xs = [p[0] for p in c.extent]
    zs = [p[1] for p in c.extent]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = (max(xs) - min(xs) + 80, 2, max(zs) - min(zs) + 80)
    c.kids.append(kit.volume("FallDetector", "FallDector", (cx, Y - 18, cz), size))
    route = {"level": f"StuntLevel{n}", "mode": 1, "index": n, "points": [list(p) for p in c.points],
             "goal": [round(goal[0], 3), round(goal[1], 3)]}
    return {"name": f"StuntLevel{n}", "shown": False, "children": c.kids}, route


def clear_of_road(c, x, z, radius):
    """True when nothing of the course's road lies within `radius` of (x, z)."""
    for o in c.kids:
        if o.get("prefab") not in ("kit_road", "kit_ramp", "kit_barrier"):
            continue
        px, _, pz = o["position"]
        sx_, _, sz_ = o.get("scale", [1, 1, 1])
        r = math.radians((o.get("rotation") or [0, 0, 0])[1])
        dx, dz = x - px, z - pz
        lx, lz = dx * math.cos(r) - dz * math.sin(r), dx * math.sin(r) + dz * math.cos(r)
        ex, ez = max(abs(lx) - sx_ / 2, 0), max(abs(lz) - sz_ / 2, 0)
        if math.hypot(ex, ez) < radius:
            return False
    return True


def looks(c, n, sx, sz, width):
    """The course's landmark on a pillar off the road, ahead of the start camera where no later piece
    of the course runs, and its marking on the start road (the first piece of every course is a
    straight of 30 m or more)."""
    yaw = c.frame.yaw
    f, r = kit.forward(yaw), kit.right(yaw)
    first = 1 if n % 2 else -1
    # About 40 degrees off the way ahead, clear of the start panel.
    spots = [(side, width / 2 + out, (width / 2 + out) * 1.2) for out in (22, 28, 34) for side in (first, -first)]
    side, out, ahead = next((sp for sp in spots if clear_of_road(c, sx + f[0] * sp[2] + r[0] * sp[0] * sp[1],
                                                                 sz + f[1] * sp[2] + r[1] * sp[0] * sp[1], 11)),
                            spots[-1])
    x, z = sx + f[0] * ahead + r[0] * side * out, sz + f[1] * ahead + r[1] * side * out
    tint = RAMP_TINTS[(n + 2) % len(RAMP_TINTS)]
    kind = n + len(scene_looks.KINDS) // 2
    c.kids.append({"name": "LandmarkPillar", "position": [round(x, 3), Y - 32, round(z, 3)], "scale": [5, 60, 5],
                   "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.3, 0.3, 0.34, 1],
                                   "castShadows": False}]})
    c.kids += scene_looks.landmark("Landmark", kind, n + 1, x, Y - 2, z, yaw, tint, board_up=5.5)
    pattern = n + 3 + n // len(scene_looks.KINDS)
    c.kids += scene_looks.ground_marks("Marking", pattern, sx, Y, sz, yaw, 3, 15, width / 2)


def levels():
    objects, routes = [], []
    for n in range(len(COURSES)):
        o, r = stunt_level(n)
        objects.append(o)
        routes.append(r)
    return objects, routes


if __name__ == "__main__":
    for o, r in zip(*levels()):
        print(r["level"], len(o["children"]), len(r["points"]))
