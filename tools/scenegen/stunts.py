"""The twenty stunt courses, built high over an empty drop from kit pieces, in four settings of five.

A course is a list of pieces laid one after another by a cursor that keeps the course's end point,
height and heading: straights, square corners and banked curves, ramps over gaps onto landing decks,
rows of bumps, narrow planks set off to one side and narrow bridges raised over the deck, drops to a
lower deck, boost pads, hammers that swing across the road on a fixed period, seesaws, checkpoints
before the hard parts and the finish arch. A fall volume lies under the whole course, so every drop
sends the car back to the last checkpoint. The hardest courses end a jump on a short deck that takes
the right speed within a tenth: too slow falls into the gap, too fast flies past the deck.

Each setting (courses 0-4, 5-9, 10-14, 15-19) has its own height, scenery and evening sky.

`levels()` returns (objects, routes) as parking.py does.
"""
import math

from . import level_kit as kit
from . import looks as scene_looks

BASE_X, BASE_Z = -2600.0, 0.0
SPACING = 420.0  # between courses, so that no two overlap; a setting is a row of five
CHECK_GLOW = (0.3, 0.6, 1.0, 0.25)
FINISH_GLOW = (0.2, 0.9, 0.3, 0.45)

# The settings: the deck's height over the drop, road and ramp tints, what stands around the courses
# and the sky. The first keeps the mode's own sky (no LevelSky); the others are later in the evening.
SETTINGS = [
    {"name": "Harbour", "y": 20.0, "scenery": "landmarks", "sky": None,
     "roads": [(0.36, 0.37, 0.42, 1), (0.42, 0.33, 0.3, 1), (0.3, 0.38, 0.45, 1), (0.38, 0.4, 0.3, 1),
               (0.45, 0.36, 0.45, 1)],
     "ramps": [(0.9, 0.55, 0.18, 1), (0.2, 0.65, 0.9, 1), (0.9, 0.3, 0.35, 1), (0.5, 0.8, 0.3, 1),
               (0.85, 0.8, 0.2, 1)]},
    {"name": "Sky Docks", "y": 45.0, "scenery": "piers",
     "sky": {"name": "Sunset", "top": [0.3, 0.2, 0.42], "horizon": [1.0, 0.52, 0.24], "ground": [0.26, 0.16, 0.14],
             "sunDirection": [-0.85, -0.35, -0.25], "sunColor": [1.0, 0.74, 0.5], "ambient": 0.42},
     "roads": [(0.4, 0.36, 0.34, 1), (0.34, 0.34, 0.4, 1)],
     "ramps": [(0.95, 0.6, 0.2, 1), (0.95, 0.4, 0.3, 1)]},
    {"name": "Tower Tops", "y": 80.0, "scenery": "towers",
     "sky": {"name": "Twilight", "top": [0.09, 0.09, 0.32], "horizon": [0.62, 0.4, 0.62], "ground": [0.12, 0.09, 0.16],
             "sunDirection": [-0.3, -0.55, 0.75], "sunColor": [0.8, 0.74, 0.98], "ambient": 0.4},
     "roads": [(0.32, 0.33, 0.4, 1), (0.36, 0.32, 0.4, 1)],
     "ramps": [(0.35, 0.7, 0.95, 1), (0.75, 0.45, 0.95, 1)]},
    {"name": "Night Summit", "y": 120.0, "scenery": "peaks",
     "sky": {"name": "Night", "top": [0.03, 0.04, 0.12], "horizon": [0.24, 0.2, 0.42], "ground": [0.05, 0.05, 0.08],
             "sunDirection": [0.35, -0.8, 0.45], "sunColor": [0.62, 0.68, 0.9], "ambient": 0.38},
     "roads": [(0.3, 0.31, 0.36, 1), (0.33, 0.3, 0.36, 1)],
     "ramps": [(0.3, 0.9, 0.75, 1), (0.95, 0.85, 0.3, 1)]},
]
Y = SETTINGS[0]["y"]

# The courses: a title, the road width and the pieces. Pieces: ("road", length), ("turn", +1 right /
# -1 left), ("bank", side, radius), ("jump", gap, deck, ramp height), ("land", gap, deck, ramp height,
# side[, reach]: a short deck that ends in a corner over the drop; the flight is `reach` gaps long), ("bumps", count), ("narrow", length, width,
# shift), ("bridge", length, width, rise), ("drop", length, depth), ("boost",), ("swing", period,
# phase), ("seesaw",), ("cp",), ("finish",).
COURSES = [
    # Harbour: wide roads, long decks; the first hammer and seesaw.
    ("First Leap", 12, [("road", 50), ("jump", 8, 40, 1.2), ("cp",), ("road", 10), ("turn", -1), ("road", 40),
                        ("finish",)]),
    ("Harbour Bend", 12, [("road", 40), ("bumps", 3), ("road", 20), ("bank", 1, 22), ("cp",), ("road", 30),
                          ("jump", 10, 40, 1.4), ("road", 10), ("finish",)]),
    ("Plank Walk", 12, [("road", 40), ("jump", 10, 36, 1.4), ("cp",), ("road", 15), ("narrow", 30, 6, 3), ("road", 20),
                        ("turn", -1), ("road", 30), ("finish",)]),
    ("Hammer Lane", 11, [("road", 40), ("drop", 30, 4), ("cp",), ("road", 25), ("swing", 8.0, 0.0), ("road", 20),
                         ("bank", 1, 20), ("road", 30), ("finish",)]),
    ("Seesaw Dock", 11, [("road", 50), ("jump", 12, 30, 1.5), ("cp",), ("road", 20), ("seesaw",), ("road", 20),
                         ("turn", -1), ("road", 30), ("finish",)]),
    # Sky Docks: higher, narrower, bridges and the first speed landings, on long decks.
    ("Boost Run", 11, [("road", 30), ("turn", 1), ("road", 25), ("boost",), ("road", 30), ("jump", 14, 34, 1.5),
                       ("cp",), ("road", 15), ("bank", -1, 20), ("bumps", 4), ("road", 30), ("finish",)]),
    ("Pier Leap", 9, [("road", 60), ("land", 12, 21, 2.0, 1), ("cp",), ("road", 25), ("seesaw",), ("road", 20),
                       ("bank", 1, 18), ("road", 25), ("finish",)]),
    ("High Wire", 10, [("road", 40), ("bumps", 5), ("cp",), ("road", 15), ("bridge", 40, 5, 3), ("road", 20),
                       ("bank", -1, 20), ("road", 60), ("land", 12, 26, 2.0, 1), ("road", 25), ("finish",)]),
    ("Twin Hammers", 10, [("road", 40), ("swing", 8.0, 0.25), ("road", 15), ("swing", 8.0, 0.6), ("cp",),
                          ("bank", 1, 18), ("road", 60), ("land", 12, 24, 2.0, -1), ("road", 20), ("finish",)]),
    ("Dock Drop", 10, [("road", 30), ("bank", -1, 18), ("road", 20), ("narrow", 30, 5, -2), ("road", 60),
                       ("land", 12, 21, 2.0, 1), ("cp",), ("road", 20), ("drop", 25, 5), ("road", 20), ("finish",)]),
    # Tower Tops: shorter landing decks, a seesaw after a landing, hammers on a quicker swing.
    ("Boost Bridge", 10, [("road", 30), ("boost",), ("road", 40), ("land", 12, 20, 2.0, -1), ("cp",), ("road", 20),
                          ("bank", -1, 18), ("road", 20), ("bridge", 35, 4.6, 3), ("road", 20), ("finish",)]),
    ("Swing Bank", 9, [("road", 40), ("bank", -1, 18), ("road", 25), ("swing", 7.0, 0.1), ("cp",), ("road", 60),
                       ("land", 12, 20, 2.0, 1), ("road", 25), ("finish",)]),
    ("Bump and Bridge", 9, [("road", 40), ("bumps", 5), ("cp",), ("road", 10), ("bank", 1, 18), ("road", 10),
                            ("bridge", 40, 4.4, 4), ("road", 60), ("land", 12, 17, 2.0, -1), ("cp",), ("road", 20),
                            ("finish",)]),
    ("Rooftop Boost", 8.5, [("road", 40), ("boost",), ("road", 40), ("land", 12, 17, 2.0, -1), ("cp",), ("road", 20),
                            ("narrow", 30, 4.4, 2), ("road", 15), ("bank", -1, 18), ("road", 25), ("finish",)]),
    ("Sky Seesaw", 8.5, [("road", 30), ("turn", 1), ("road", 60), ("land", 12, 16, 2.0, -1), ("cp",), ("road", 25),
                         ("seesaw",), ("road", 25), ("finish",)]),
    # Night Summit: the highest, the shortest landing decks: the speed within a tenth.
    ("Moon Landing", 8.5, [("road", 70), ("land", 12, 15, 2.0, 1), ("cp",), ("road", 30), ("bank", 1, 18),
                           ("road", 25), ("finish",)]),
    ("Midnight Hammer", 8, [("road", 40), ("swing", 7.0, 0.4), ("cp",), ("road", 70), ("land", 12, 15, 2.0, -1),
                            ("cp",), ("road", 20), ("bank", -1, 18), ("road", 20), ("finish",)]),
    ("Narrow Night", 8, [("road", 40), ("bridge", 35, 4.2, 4), ("road", 20), ("bank", 1, 18), ("cp",), ("road", 70),
                         ("land", 12, 14, 2.0, 1), ("road", 20), ("finish",)]),
    ("Star Seesaw", 8, [("road", 40), ("seesaw",), ("cp",), ("road", 30), ("boost",), ("road", 40),
                        ("land", 12, 13, 2.0, -1), ("cp",), ("road", 20), ("turn", 1), ("road", 20), ("finish",)]),
    ("Summit Run", 8, [("road", 80), ("jump", 17, 28, 1.8), ("cp",), ("bank", 1, 18), ("road", 35),
                       ("swing", 7.0, 0.3), ("cp",), ("road", 70), ("land", 14, 11, 2.8, 1, 1.25), ("cp",), ("road", 20),
                       ("bridge", 30, 4.2, 3), ("road", 15), ("finish",)]),
]


LAND_REACH = 1.35  # a speed landing's flight, in gaps


def setting_of(n):
    return SETTINGS[n // 5]


class Course:
    def __init__(self, n, frame, width):
        self.n, self.frame, self.width = n, frame, width
        self.lat = self.lon = 0.0
        self.yaw = 0.0  # local heading, multiples of 90
        setting = setting_of(n)
        self.base_y = self.y = setting["y"]
        self.kids, self.points = [], []
        self.count = {}
        self.tint = setting["roads"][n % len(setting["roads"])]
        self.ramp_tint = setting["ramps"][n % len(setting["ramps"])]
        self.extent = []
        self.gates = []  # the swinging hammers the route passes: where and how to time them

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

    def cap(self, count, speed):
        """No faster than `speed` over the last `count` points: the lead-in to a slow piece."""
        for k in range(max(0, len(self.points) - count), len(self.points)):
            x, z, v = self.points[k]
            self.points[k] = (x, z, min(v, speed))

    def road(self, length, speed):
        self.slab("Road", 0, length, self.width)
        self.advance(length, speed)

    def turn(self, side, speed, walls=True):
        w = self.width
        self.slab("Corner", 0, w, w)
        if walls:
            # Barriers on the outside of the corner, where a player expects them.
            cx, cz = self.world(w + 0.3, 0)
            self.kids.append(kit.barrier(self.name("Barrier"), (cx, self.y, cz), (w + 1.2, 1.0, 0.5), self.heading()))
            ox, oz = self.world(w / 2, -side * (w / 2 + 0.3))
            self.kids.append(kit.barrier(self.name("Barrier"), (ox, self.y, oz), (0.5, 1.0, w), self.heading()))
        self.advance(w / 2, speed)
        self.yaw -= 90 * side
        self.advance(w / 2, speed)

    def bank(self, side, radius, speed, steps=9, tilt=14.0):
        """A quarter circle of tilted slabs, the outside raised; the tilt builds up and eases off over
        the first and last slabs so that the road meets the flat pieces either end."""
        w = self.width
        dtheta = math.pi / 2 / steps
        # Each slab reaches a little past its neighbours so that the outside edge has no gaps.
        length = 2 * (radius + w / 2) * math.tan(dtheta / 2) * 1.15
        ramp = [0.3, 0.65] + [1.0] * (steps - 4) + [0.65, 0.3]
        for i in range(steps):
            th = dtheta * (i + 0.5)
            a, b = radius * math.sin(th), side * radius * (1 - math.cos(th))
            cx, cz = self.world(a, b)
            yaw = self.heading() - side * math.degrees(th)
            # The outside is to the left of a right-hand curve: a positive roll raises the right edge.
            roll = side * -tilt * ramp[i]
            self.kids.append(kit.bank(self.name("Bank"), (cx, self.y, cz), (w, 1.0, length), yaw, roll, self.tint))
            for da in (-length / 2, length / 2):
                for db in (-w / 2, w / 2):
                    self.extent.append(self.world(a + da, b + db))
        n = 12
        for i in range(1, n + 1):
            th = math.pi / 2 * i / n
            x, z = self.world(radius * math.sin(th), side * radius * (1 - math.cos(th)))
            self.points.append((round(x, 3), round(z, 3), speed))
        self.lat, self.lon = self.local(radius, side * radius)
        self.yaw -= 90 * side

    def ramp(self, height, length=9.0):
        rx, rz = self.world(-length / 2)
        self.kids.append(kit.ramp(self.name("Ramp"), (rx, self.y, rz), (self.width - 1, height, length), self.heading(),
                                  self.ramp_tint))

    def jump(self, gap, deck, height, speed):
        self.ramp(height)
        self.advance(gap, speed)
        self.slab("Landing", 0, deck, self.width)
        self.advance(deck, max(25, speed * 0.55))

    def land(self, gap, deck, height, side, speed, corner):
        """A jump onto a short deck that ends in a corner with nothing round it: the deck's far end is
        the corner's square, and past it is the drop."""
        self.ramp(height)
        self.advance(gap, speed)
        w = self.width
        self.slab("Landing", 0, deck, w)
        self.advance(deck - w / 2, corner)
        self.yaw -= 90 * side
        self.advance(w / 2, corner)  # out of the corner square's side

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

    def bridge(self, length, width, rise, speed):
        """A narrow span `rise` metres over the deck, up and down ramps as narrow as it, on posts."""
        up = 12.0
        ux, uz = self.world(up / 2)
        self.kids.append(kit.ramp(self.name("BridgeRamp"), (ux, self.y, uz), (width, rise, up), self.heading(),
                                  self.ramp_tint))
        self.slab("Bridge", up, up + length, width, y=self.y + rise)
        dx, dz = self.world(up + length + up / 2)
        self.kids.append(kit.ramp(self.name("BridgeRamp"), (dx, self.y, dz), (width, rise, up), self.heading() + 180,
                                  self.ramp_tint))
        for a in range(int(up + 6), int(up + length), 12):
            px, pz = self.world(a)
            self.kids.append({"name": self.name("BridgePost"), "position": [round(px, 3), round(self.y - 20, 3), round(pz, 3)],
                              "scale": [1.2, 40 + 2 * rise - 2, 1.2],
                              "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.32, 0.32, 0.36, 1],
                                              "castShadows": False}]})
        for a in (0, 2 * up + length):
            for b in (-width / 2, width / 2):
                self.extent.append(self.world(a, b))
        self.advance(2 * up + length, speed)

    def boost(self, speed):
        """A pad on a short straight: the speed after it is the route's next piece's."""
        length = 16.0
        self.slab("Road", 0, length, self.width)
        bx, bz = self.world(length / 2)
        self.kids.append(kit.boost(self.name("Boost"), (bx, self.y, bz), self.width - 2, 4.0, self.heading()))
        self.advance(length, speed)

    def swing(self, period, phase, speed, level_path):
        """A hammer swinging across a straight from a gantry over it."""
        length = 24.0
        w = self.width
        self.slab("Road", 0, length, w)
        gx, gz = self.world(length / 2)
        name = self.name("Hammer")
        self.kids.append(kit.pendulum(name, (gx, self.y, gz), self.heading(), period=period, amplitude=72, phase=phase))
        steel = [0.3, 0.3, 0.34, 1]
        top = kit.PENDULUM_PIVOT + 0.6
        for b in (-(w / 2 + 0.6), w / 2 + 0.6):
            px, pz = self.world(length / 2, b)
            self.kids.append({"name": self.name("GantryPost"), "position": [round(px, 3), round(self.y + top / 2, 3), round(pz, 3)],
                              "rotation": [0, round(self.heading(), 2), 0], "scale": [0.6, top, 0.6],
                              "components": [{"type": "MeshRenderer", "mesh": "box", "color": steel}]})
        self.kids.append({"name": self.name("GantryBeam"), "position": [round(gx, 3), round(self.y + top, 3), round(gz, 3)],
                          "rotation": [0, round(self.heading(), 2), 0], "scale": [w + 1.8, 0.6, 0.6],
                          "components": [{"type": "MeshRenderer", "mesh": "box", "color": steel}]})
        # The hammer's bottom is 2.6 m wide and swings 72 degrees either side; a car on the middle
        # line is clear of it while it is more than 34 degrees out.
        self.gates.append({"barrier": f"{level_path}/{name}", "at": [round(gx, 3), round(gz, 3)], "clear": 34})
        self.advance(length, speed)

    def seesaw(self, speed):
        """A ramp up to a plank on a pivot: the plank takes the car level off the ramp, tips over as it
        passes the pivot, and lets it down onto the deck beyond."""
        plank, tilt, width = 16.0, 9.0, min(self.width, 7.0)
        rise = plank / 2 * math.sin(math.radians(tilt))
        up = 9.0
        rx, rz = self.world(up / 2)
        self.kids.append(kit.ramp(self.name("SeesawRamp"), (rx, self.y, rz), (width, rise, up), self.heading(),
                                  self.ramp_tint))
        px, pz = self.world(up + plank / 2)
        # The plank reaches a little over the ramp's top and the deck's end, just above them, so that a
        # wheel rolls onto it without a gap or a step even from a standstill; resting on the ramp, its
        # near end cannot dip, and it tips forward once the car is past the pivot.
        self.kids.append(kit.seesaw(self.name("Seesaw"), (px, self.y + rise + 0.02, pz), (width, 0.4, plank + 0.6),
                                    self.heading(), tilt, self.ramp_tint))
        for a in (0, up + plank):
            for b in (-width / 2, width / 2):
                self.extent.append(self.world(a, b))
        # The pivot's post, drawn only.
        self.kids.append({"name": self.name("SeesawPost"), "position": [round(px, 3), round(self.y + rise / 2 - 0.6, 3), round(pz, 3)],
                          "scale": [width * 0.6, rise, 0.8],
                          "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.3, 0.3, 0.34, 1]}]})
        self.advance(up + plank, speed)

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


def jump_speed(gap, deck, height, aim=None):
    """km/h that carries a car off a ramp of `height` over 9 m to `aim` metres past the gap (by
    default a third of the way down the deck, at most 8 m in)."""
    theta = math.atan(height / 9.0)
    target = gap + (min(deck / 3, 8) if aim is None else aim) + 1.5
    g = 9.81
    v = 5.0
    while v < 60:
        vx, vy = v * math.cos(theta), v * math.sin(theta)
        t = (vy + math.sqrt(vy * vy + 2 * g * height)) / g
        if vx * t >= target:
            break
        v += 0.1
    return round(v * 3.6, 1)


def stunt_level(n):
    title, width, pieces = COURSES[n]
    setting = setting_of(n)
    y0 = setting["y"]
    frame = kit.Frame(BASE_X + (n % 5) * SPACING, BASE_Z + (n // 5) * SPACING, 0)
    path = f"/Modes/StuntMode/StuntLevel{n}"
    c = Course(n, frame, width)
    sx, sz = frame.at(0, 6)
    c.kids.append(kit.marker("Start", (sx, y0 + 1.2, sz), frame.yaw))
    c.lon = 10
    c.slab("Road", -12, 0, width)
    c.points.append((round(sx, 3), round(sz, 3), 40))
    goal = None
    coins = 0
    kinds = []
    for piece in pieces:
        kind = piece[0]
        kinds.append(kind)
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
            c.cap(9, 30)
            c.turn(piece[1], 28)
        elif kind == "bank":
            c.cap(6, 48)
            c.bank(piece[1], piece[2], 45)
        elif kind in ("jump", "land"):
            gap, deck, height = piece[1:4]
            # A landing asks for a flight a little past the gap: a tenth slower falls short of the deck.
            reach = piece[5] if kind == "land" and len(piece) > 5 else LAND_REACH
            v = jump_speed(gap, deck, height, gap * (reach - 1) - 1.5 if kind == "land" else None)
            # Up to the jump's speed over the last 40 m, where the run-up allows.
            for k in range(max(0, len(c.points) - 20), len(c.points)):
                x, z, _ = c.points[k]
                c.points[k] = (x, z, v)
            if kind == "jump":
                c.jump(gap, deck, height, v)
            else:
                c.land(gap, deck, height, piece[4], v, 22)
        elif kind == "bumps":
            c.cap(8, 30)
            c.bumps(piece[1], 30)
        elif kind == "narrow":
            c.narrow(*piece[1:4], 30)
            c.lat, c.lon = c.local(0, -piece[3])  # back on the road's centre line after the plank
            c.points.append((*[round(v, 3) for v in c.world(2)], 30))
        elif kind == "bridge":
            c.cap(8, 32)
            c.bridge(*piece[1:4], 32)
        elif kind == "boost":
            c.boost(55)
        elif kind == "swing":
            c.cap(8, 32)
            c.swing(piece[1], piece[2], 32, path)
        elif kind == "seesaw":
            c.cap(10, 18)
            c.seesaw(18)
        elif kind == "drop":
            c.drop(piece[1], piece[2], 35)
        elif kind == "cp":
            c.checkpoint()
        elif kind == "finish":
            goal = c.finish()
    scenery(c, n, sx, sz, width)
    xs = [p[0] for p in c.extent]
    zs = [p[1] for p in c.extent]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = (max(xs) - min(xs) + 80, 2, max(zs) - min(zs) + 80)
    lowest = min([y0] + [o["position"][1] for o in c.kids if o.get("prefab") in ("kit_road", "kit_bank")])
    c.kids.append(kit.volume("FallDetector", "FallDector", (cx, lowest - 18, cz), size))
    route = {"level": f"StuntLevel{n}", "mode": 1, "index": n, "title": title, "pieces": kinds,
             "setting": setting["name"], "points": [list(p) for p in c.points],
             "goal": [round(goal[0], 3), round(goal[1], 3)]}
    if c.gates:
        route["gates"] = c.gates
    level = {"name": f"StuntLevel{n}", "shown": False, "children": c.kids}
    if setting["sky"]:
        level["components"] = [{"type": "LevelSky", "sky": setting["sky"]}]
    return level, route


def clear_of_road(c, x, z, radius):
    """True when nothing of the course's road lies within `radius` of (x, z)."""
    for o in c.kids:
        if o.get("prefab") not in ("kit_road", "kit_ramp", "kit_barrier", "kit_bank", "kit_seesaw"):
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


def scenery(c, n, sx, sz, width):
    """The course's landmark on a pillar off the road, ahead of the start camera where no later piece
    of the course runs, its marking on the start road (the first piece of every course is a straight
    of 30 m or more), and what stands around the setting, all drawn only and well under the deck or
    clear of it, so nothing of it catches a falling car above the fall volume."""
    setting = setting_of(n)
    y0 = setting["y"]
    yaw = c.frame.yaw
    f, r = kit.forward(yaw), kit.right(yaw)
    first = 1 if n % 2 else -1
    # About 40 degrees off the way ahead, clear of the start panel.
    spots = [(side, width / 2 + out, (width / 2 + out) * 1.2) for out in (22, 28, 34) for side in (first, -first)]
    side, out, ahead = next((sp for sp in spots if clear_of_road(c, sx + f[0] * sp[2] + r[0] * sp[0] * sp[1],
                                                                 sz + f[1] * sp[2] + r[1] * sp[0] * sp[1], 11)),
                            spots[-1])
    x, z = sx + f[0] * ahead + r[0] * side * out, sz + f[1] * ahead + r[1] * side * out
    ramps = SETTINGS[0]["ramps"]
    tint = ramps[(n + 2) % len(ramps)]
    kind = n + len(scene_looks.KINDS) // 2
    pillar = y0 + 40
    c.kids.append({"name": "LandmarkPillar", "position": [round(x, 3), y0 - 2 - pillar / 2, round(z, 3)],
                   "scale": [5, pillar, 5],
                   "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.3, 0.3, 0.34, 1],
                                   "castShadows": False}]})
    c.kids += scene_looks.landmark("Landmark", kind, n + 1, x, y0 - 2, z, yaw, tint, board_up=5.5)
    pattern = n + 3 + n // len(scene_looks.KINDS)
    c.kids += scene_looks.ground_marks("Marking", pattern, sx, y0, sz, yaw, 3, 15, width / 2)
    around(c, n, setting)


def around(c, n, setting):
    """The setting's scenery round the course: sea piers, towers or rock peaks, on a ring of spots
    clear of the road, their tops 25 m or more under the deck."""
    look = setting["scenery"]
    if look == "landmarks":
        return
    xs = [p[0] for p in c.extent]
    zs = [p[1] for p in c.extent]
    x0, x1, z0, z1 = min(xs) - 40, max(xs) + 40, min(zs) - 40, max(zs) + 40
    y0 = setting["y"]
    k = 0
    for i in range(36):
        # A fixed scatter: the same course always has the same scenery.
        u = ((i * 0.618034 + n * 0.137) % 1.0)
        v = ((i * 0.414214 + n * 0.291) % 1.0)
        x, z = x0 + u * (x1 - x0), z0 + v * (z1 - z0)
        if not clear_of_road(c, x, z, 16):
            continue
        h = y0 - 25 - (i * 7 % 30)  # the top, under the fall volume
        name = f"Scenery{k}"
        k += 1
        if look == "piers":
            c.kids.append({"name": name, "position": [round(x, 3), round(h / 2 - 6, 3), round(z, 3)],
                           "scale": [4, h + 12, 4],
                           "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                           "color": [0.42, 0.34, 0.3, 1], "castShadows": False}]})
            c.kids.append({"name": name + "Light", "position": [round(x, 3), round(h + 0.6, 3), round(z, 3)],
                           "scale": [1.6, 1.2, 1.6],
                           "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [1.0, 0.75, 0.35, 1],
                                           "castShadows": False}]})
        elif look == "towers":
            w = 10 + (i * 5 % 9)
            c.kids.append({"name": name, "position": [round(x, 3), round(h / 2 - 6, 3), round(z, 3)],
                           "scale": [w, h + 12, w * 0.8],
                           "components": [{"type": "MeshRenderer", "mesh": "box",
                                           "color": [0.22 + 0.02 * (i % 4), 0.22, 0.3 + 0.03 * (i % 3), 1],
                                           "castShadows": False}]})
            for row in range(3):
                c.kids.append({"name": f"{name}Window{row}", "position": [round(x, 3), round(h - 3 - row * 6, 3),
                                                                          round(z, 3)],
                               "scale": [w + 0.2, 1.0, w * 0.8 + 0.2],
                               "components": [{"type": "MeshRenderer", "mesh": "box", "color": [1.0, 0.85, 0.5, 1],
                                               "castShadows": False}]})
        else:  # peaks
            w = 14 + (i * 7 % 12)
            c.kids.append({"name": name, "position": [round(x, 3), round(h / 2 - 6, 3), round(z, 3)],
                           "rotation": [0, (i * 37) % 90, 0], "scale": [w, h + 12, w],
                           "components": [{"type": "MeshRenderer", "mesh": "box",
                                           "color": [0.3, 0.31, 0.36, 1], "castShadows": False}]})
            c.kids.append({"name": name + "Snow", "position": [round(x, 3), round(h + 1.5, 3), round(z, 3)],
                           "rotation": [0, (i * 37) % 90, 0], "scale": [w * 0.7, 3, w * 0.7],
                           "components": [{"type": "MeshRenderer", "mesh": "box",
                                           "color": [0.85, 0.88, 0.95, 1], "castShadows": False}]})


def levels():
    objects, routes = [], []
    for n in range(len(COURSES)):
        o, r = stunt_level(n)
        objects.append(o)
        routes.append(r)
    return objects, routes


if __name__ == "__main__":
    for o, r in zip(*levels()):
        print(r["level"], r["title"], len(o["children"]), len(r["points"]), r["pieces"])
