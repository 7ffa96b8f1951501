"""The twenty parking levels, laid out in the car parks of the free-drive city from kit pieces.

Each level is its own problem with a name: a pen of walls that cost a heart, a short route marked by
cones, and then one of ten manoeuvres, each on two different routes: forward or reverse into a bay at
right angles, reversing into a gap along a kerb, forward into a row of angled bays, up a ramp onto a
walled roof deck and into a bay there, a three-point turn in a walled dead end and back past the start
into a bay behind it, into a narrow garage through its door frame, back into a loading bay between
pillars, across a lot where a car shuttles to and fro on a timed loop, and two bays in turn (stand still
in the first, then park in the second). The levels are in the order of their difficulty and their
countdowns leave less time to spare as they go on. The finish volumes are the bay inside its lines;
the car only counts when its whole footprint stands inside.

`levels()` returns (objects, routes, countdowns): the level objects, the route of each level for the
autopilot and the level check (points x, z, km/h; negative = reversing; its title and manoeuvre), and
the countdown seconds.
"""
import math

from . import level_kit as kit
from . import looks as scene_looks

# Where the levels are: the city's four car parks (block centres), several levels share one car park
# since only one level is shown at a time. Each gets its own heading so that they look different.
LOTS = [(570, 570, 0), (-570, 570, 90), (570, -570, 180), (-570, -570, 270)]

ASPHALT_TINTS = [(0.24, 0.25, 0.28, 1), (0.3, 0.27, 0.24, 1), (0.22, 0.27, 0.3, 1), (0.28, 0.28, 0.22, 1),
                 (0.26, 0.22, 0.28, 1)]
WALL_TINTS = [(0.85, 0.85, 0.8, 1), (0.9, 0.75, 0.3, 1), (0.55, 0.75, 0.9, 1), (0.9, 0.55, 0.5, 1),
              (0.7, 0.85, 0.6, 1)]
CAR_TINTS = [(0.75, 0.2, 0.2, 1), (0.2, 0.45, 0.8, 1), (0.9, 0.9, 0.9, 1), (0.25, 0.6, 0.3, 1),
             (0.6, 0.6, 0.62, 1), (0.85, 0.6, 0.15, 1)]
BAY_GLOW = (0.2, 0.75, 0.35, 0.35)

# One row per level, in the order of their difficulty: title, route before the manoeuvre, manoeuvre,
# side (+1 right, -1 left), bay width and length (parrev: the gap between the cars; twostage: the
# second bay's), neighbours parked (0 none, 1 one, 2 both), countdown s. The countdowns leave the hatch's
# recorded drive (tools/level_grades.json) from 30 s to spare on the first level to 6 s on the last, and
# every car's drive a few seconds at least.
# Routes: "" straight, "L"/"R" one turn, "S" two opposite turns, "U" two turns the same way.
# Manoeuvres: fwd and rev into a bay at right angles; parrev back into a kerbside gap; angled forward
# into a row at 55 degrees; roof up a ramp onto a walled deck and into a bay there; threepoint: turn
# round in a walled dead end too narrow for the long cars' U-turn and park behind the start; garage:
# into a narrow garage through its door frame;
# loading: back into a loading bay between pillars; crossing: a car shuttles across the lane on a
# timed loop; twostage: stand still in a first bay, then park in a second.
# The roof and garage levels entered reversing (the others go in forward), and the two-stage level whose
# first bay is.
REVERSED = ("Garage Reverse", "Upper Deck", "Double Shift")
TABLE = [
    ("First Bay", "", "fwd", +1, 3.4, 6.0, 0, 50),
    ("Back In", "", "rev", +1, 3.3, 6.0, 1, 56),
    ("Angled Row", "L", "angled", -1, 3.2, 5.8, 2, 54),
    ("Corner Bay", "R", "fwd", +1, 3.1, 5.6, 2, 54),
    ("Kerbside Gap", "", "parrev", +1, 2.6, 7.6, 2, 56),
    ("Garage", "", "garage", +1, 2.9, 5.8, 0, 46),
    ("Reverse Chicane", "S", "rev", -1, 3.1, 5.6, 2, 64),
    ("Loading Dock", "L", "loading", +1, 3.6, 8.0, 2, 59),
    ("Herringbone", "U", "angled", +1, 3.0, 5.6, 2, 54),
    ("Roof Deck", "", "roof", +1, 3.2, 5.8, 1, 47),
    ("Crossing Traffic", "", "crossing", -1, 3.1, 5.6, 2, 41),
    ("Tight Kerb", "L", "parrev", -1, 2.5, 7.2, 2, 54),
    ("Three-Point Turn", "", "threepoint", +1, 3.2, 5.8, 1, 80),
    ("Garage Reverse", "R", "garage", +1, 3.0, 5.8, 0, 56),
    ("Two Bays", "", "twostage", -1, 3.1, 5.6, 2, 64),
    ("Dock Chicane", "S", "loading", -1, 3.5, 7.8, 2, 55),
    ("Alley Turnaround", "L", "threepoint", -1, 3.0, 5.6, 2, 91),
    ("Upper Deck", "L", "roof", +1, 3.0, 5.6, 2, 51),
    ("Rush Hour", "R", "crossing", +1, 3.0, 5.5, 2, 38),
    ("Double Shift", "S", "twostage", +1, 3.0, 5.5, 2, 72),
]

LANE = 4.2      # half width of the coned lane
TURN_R = 9.0    # route corners
BAY_R = 6.0     # the turn into or out of a bay
MOUTH = 7.0     # lateral distance from the lane's centre to the bays' mouth
KERB_OFF = 2.8  # lateral distance from the lane's centre to the centre of a kerbside gap
PARKED_LENGTH = 4.3


class Level:
    def __init__(self, n, frame):
        self.n, self.frame, self.kids, self.cones = n, frame, [], 0

    def add(self, o):
        self.kids.append(o)

    def world(self, lat, lon):
        return self.frame.at(lat, lon)


def cone_lane(lv, turtle, segments, cones=True):
    """Runs the route segments on the turtle, lining each straight with cones on both sides."""
    for kind, arg in segments:
        if kind == "S" and not cones:
            turtle.straight(arg, 12)
        elif kind == "S":
            lat0, lon0, yaw = turtle.lat, turtle.lon, turtle.yaw
            turtle.straight(arg, 14)
            f = kit.forward(yaw)
            d_lat, d_lon = f[0], -f[1]
            r_lat, r_lon = d_lon, -d_lat  # local right of the heading
            for i in range(1, int(arg // 4)):
                for side in (-1, 1):
                    lat = lat0 + d_lat * i * 4 + r_lat * side * LANE
                    lon = lon0 + d_lon * i * 4 + r_lon * side * LANE
                    x, z = lv.world(lat, lon)
                    name = "ConeGate" + ("L" if side < 0 else "R") if (lv.cones < 2 and i == 1) else f"Cone{lv.cones}"
                    lv.add(kit.cone(name, (x, 0, z)))
                    lv.cones += 1
        else:
            turtle.turn(1 if kind == "R" else -1, TURN_R, 11)


def route_segments(code):
    segs = [("S", 16)]
    for c in code:
        if c in "LR":
            segs += [(c, None), ("S", 12)]
        elif c == "S":
            segs += [("L", None), ("S", 8), ("R", None), ("S", 12)]
        elif c == "U":
            segs += [("R", None), ("S", 10), ("R", None), ("S", 12)]
    return segs


class Lane:
    """Where the route is now, as a frame: a metres along the heading, b to its right."""

    def __init__(self, lv, turtle):
        self.lv, self.lat0, self.lon0, self.yaw = lv, turtle.lat, turtle.lon, turtle.yaw
        f = kit.forward(self.yaw)
        self.d = (f[0], -f[1])            # ahead, local
        self.r = (self.d[1], -self.d[0])  # right of the heading, local
        self.heading = lv.frame.heading(self.yaw)

    def loc(self, a, b):
        return self.lat0 + self.d[0] * a + self.r[0] * b, self.lon0 + self.d[1] * a + self.r[1] * b

    def w(self, a, b):
        return self.lv.world(*self.loc(a, b))

    def ab(self, x, z):
        """A world point in this frame."""
        x0, z0 = self.w(0, 0)
        (dx, dz), (rx, rz) = [(p[0] - x0, p[1] - z0) for p in (self.w(1, 0), self.w(0, 1))]
        return (x - x0) * dx + (z - z0) * dz, (x - x0) * rx + (z - z0) * rz

    def put(self, turtle, a, b=0.0, local_yaw=0.0):
        turtle.lat, turtle.lon = self.loc(a, b)
        turtle.yaw = self.yaw + local_yaw


def bay_row(lv, turtle, kind, side, width, length, neighbours, y=0.0, prefix="", mouth=MOUTH, pitch=None, arc_kmh=6,
            wall=True):
    """The bays beside the lane after the route, the player's bay among parked cars, the wall behind
    them, and the route into the bay. Returns the bay's centre and yaw. `y` raises the row onto a
    deck; `mouth` is how far from the lane the bays begin; `pitch` the spacing of the bays."""
    lane = Lane(lv, turtle)
    w = lane.w
    heading = lane.heading
    pitch = pitch or width
    run = 5.0  # straight before the bay manoeuvre
    if kind in ("fwd", "rev"):
        along = run + BAY_R
        across = side * (mouth + length / 2)
        bay_yaw = heading - 90 * side   # the stop end (-z of the bay) away from the lane
        for k in (-1, 0, 1):
            cx, cz = w(along + k * pitch, across)
            lv.add(kit.bay(f"{prefix}Bay{k + 1}", (cx, y, cz), width, length, bay_yaw))
            if k and (neighbours == 2 or (neighbours == 1 and k == 1)):
                tint = kit_tint(CAR_TINTS, lv.n * 3 + k + len(prefix))
                lv.add(kit.parked_car(f"{prefix}Parked{k + 1}", (cx, y, cz), bay_yaw + (180 if (k + lv.n) % 2 else 0), tint))
        # The wall behind the row, 0.4 m past the stop line, and the row's ends.
        wx, wz = w(along, side * (mouth + length + 0.55))
        if wall:
            lv.add(kit.kerb(f"{prefix}BayWall", (wx, y, wz), (0.3, 0.9, pitch * 3 + 6), heading))
        bx, bz = w(along, across)
        if kind == "fwd":
            turtle.straight(run, 10)
            turtle.turn(side, BAY_R, 7)
            turtle.straight(length / 2 + mouth - BAY_R, 4)
        else:
            turtle.straight(run + BAY_R * 2, 10)
            turtle.turn(side, BAY_R, arc_kmh, reverse=True)
            turtle.straight(length / 2 + mouth - BAY_R, 4, reverse=True)
        return (bx, bz), bay_yaw, (width, length)
    # Alongside the kerb: the gap between two parked cars, KERB_OFF off the lane's centre line. The
    # player drives past, stops beside the front car and reverses in: lock toward the kerb, counter-lock,
    # straighten. The route ends with that S (the way in for the ramming run and the level check).
    gap = length
    off = side * KERB_OFF
    centre_along = run + 12 + gap / 2
    half_car = PARKED_LENGTH / 2
    for k, a in (("Rear", centre_along - gap / 2 - half_car), ("Front", centre_along + gap / 2 + half_car)):
        cx, cz = w(a, off)
        lv.add(kit.parked_car(f"Parked{k}", (cx, 0, cz), heading, kit_tint(CAR_TINTS, lv.n + len(k))))
    # More cars along the kerb behind and ahead, so the street reads as one.
    for i, a in enumerate((centre_along - gap / 2 - half_car * 3 - 1.2, centre_along + gap / 2 + half_car * 3 + 1.2)):
        cx, cz = w(a, off)
        lv.add(kit.parked_car(f"ParkedRow{i}", (cx, 0, cz), heading, kit_tint(CAR_TINTS, lv.n + 3 + i)))
    kx, kz = w(centre_along, off + side * (width / 2 + 0.5))
    kerb_len = gap + PARKED_LENGTH * 4 + 6
    lv.add(kit.kerb("Kerb", (kx, 0, kz), (0.35, 0.18, kerb_len), heading, color=(0.85, 0.85, 0.82, 1)))
    wx, wz = w(centre_along, off + side * (width / 2 + 2.4))
    lv.add(kit.kerb("BayWall", (wx, 0, wz), (0.3, 0.9, kerb_len), heading))
    bx, bz = w(centre_along, off)
    lv.add(kit.bay("Bay1", (bx, 0, bz), width, gap - 0.5, heading))
    # Beside the front car, then back in.
    stop = centre_along + gap / 2 + 1.8
    turtle.straight(stop, 9)
    s_len = stop - centre_along
    s_curve(turtle, off, s_len, 3, reverse=True)
    return (bx, bz), heading, (width, gap - 0.5)


def s_curve(turtle, shift, length, speed, reverse=False, n=12):
    """A smooth sideways move of `shift` metres (to the heading's right) over `length` metres."""
    lat0, lon0, yaw = turtle.lat, turtle.lon, turtle.yaw
    f = kit.forward(yaw)
    d = (f[0], -f[1])
    r = (d[1], -d[0])
    sign = -1 if reverse else 1
    for i in range(1, n + 1):
        u = i / n
        s = shift * (3 * u * u - 2 * u * u * u)
        a = sign * length * u
        turtle.lat = lat0 + d[0] * a + r[0] * s
        turtle.lon = lon0 + d[1] * a + r[1] * s
        turtle._emit(-speed if reverse else speed)


def kit_tint(tints, i):
    return tints[i % len(tints)]


def pen(lv, points):
    """Walls that cost a heart around everything the level uses, and the level's own ground tint."""
    xs = [p[0] for p in points]
    zs = [p[1] for p in points]
    x0, x1, z0, z1 = min(xs) - 9, max(xs) + 9, min(zs) - 9, max(zs) + 9
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    lv.add(kit.paint("Ground", (cx, 0.008, cz), (sx, 0.01, sz), kit_tint(ASPHALT_TINTS, lv.n)))
    wall = kit_tint(WALL_TINTS, lv.n)
    lv.add(kit.kerb("WallN", (cx, 0, z0), (sx, 0.9, 0.4), color=wall))
    lv.add(kit.kerb("WallS", (cx, 0, z1), (sx, 0.9, 0.4), color=wall))
    lv.add(kit.kerb("WallW", (x0, 0, cz), (0.4, 0.9, sz), color=wall))
    lv.add(kit.kerb("WallE", (x1, 0, cz), (0.4, 0.9, sz), color=wall))
    # Lamps at the corners, just outside.
    for i, (x, z) in enumerate(((x0 - 1, z0 - 1), (x1 + 1, z0 - 1), (x0 - 1, z1 + 1), (x1 + 1, z1 + 1))):
        lv.add(kit.lamp(f"Lamp{i}", (x, 0, z)))
    return x0, x1, z0, z1


GOAL_FILL = (0.3, 0.95, 0.45, 1)  # far lighter than the asphalt and the bays' dark fill: it reads by contrast


def goal_mark(centre, yaw, size):
    """The bay that counts, painted on the ground inside its lines (drawn only, no collider), so that it
    stands out from its plain neighbours from the start camera on."""
    (x, z), (w, length) = centre, size
    return {"name": "GoalBay", "position": [round(x, 3), 0.02, round(z, 3)], "rotation": [0, round(yaw, 2), 0],
            "scale": [round(w - 0.5, 3), 0.01, round(length - 0.4, 3)],
            "components": [{"type": "MeshRenderer", "mesh": "box", "color": list(GOAL_FILL), "castShadows": False}]}


def looks(lv, frame, bounds):
    """The level's landmark outside the pen, ahead and to the side of the start camera on the nearer
    wall's side, and its ground marking between the start and the first cones."""
    n = lv.n
    sx, sz = frame.at(0, 0)
    f, r = kit.forward(frame.yaw), kit.right(frame.yaw)
    x0, x1, z0, z1 = bounds

    def to_wall(dx, dz):  # distance from the start to the pen's wall along an axis direction
        if abs(dx) > 0.5:
            return (x1 - sx) if dx > 0 else (sx - x0)
        return (z1 - sz) if dz > 0 else (sz - z0)

    right, left = to_wall(*r), to_wall(-r[0], -r[1])
    side, d = (1, right) if right <= left else (-1, left)
    out = d + 7
    ahead = max(26.0, out * 1.25)  # about 40 degrees off the way ahead: clear of the start panel
    x, z = sx + f[0] * ahead + r[0] * side * out, sz + f[1] * ahead + r[1] * side * out
    tint = kit_tint(scene_looks.LANDMARK_TINTS, n)
    for o in scene_looks.landmark("Landmark", n, n + 1, x, 0, z, frame.yaw, tint, board_up=3.2, size=0.65):
        lv.add(o)
    pattern = n + n // len(scene_looks.KINDS)
    for o in scene_looks.ground_marks("Marking", pattern, sx, 0, sz, frame.yaw, 3, 14, LANE):
        lv.add(o)


def angled_row(lv, turtle, side, width, length, neighbours, angle=55.0):
    """A row of bays at `angle` degrees to the lane, leaning the way the car drives, so that it turns
    in by that much instead of a right angle."""
    lane = Lane(lv, turtle)
    run, s = 4.0, 2.5 + length / 2
    t = math.radians(angle)
    a_c = run + BAY_R * math.sin(t) + s * math.cos(t)
    b_c = side * (BAY_R * (1 - math.cos(t)) + s * math.sin(t))
    turtle.straight(run, 10)
    turtle.turn(side, BAY_R, 7, angle=angle)
    turtle.straight(s, 4)
    bay_yaw = lv.frame.heading(turtle.yaw)
    step = width / math.sin(t)
    for k in (-1, 0, 1):
        cx, cz = lane.w(a_c + k * step, b_c)
        lv.add(kit.bay(f"Bay{k + 1}", (cx, 0, cz), width, length, bay_yaw))
        if k and (neighbours == 2 or (neighbours == 1 and k == 1)):
            lv.add(kit.parked_car(f"Parked{k + 1}", (cx, 0, cz), bay_yaw, kit_tint(CAR_TINTS, lv.n * 3 + k)))
    back = b_c + side * (length / 2 * math.sin(t) + width / 2 * math.cos(t) + 0.7)
    wx, wz = lane.w(a_c, back)
    lv.add(kit.kerb("BayWall", (wx, 0, wz), (0.3, 0.9, step * 3 + 6), lane.heading))
    return lane.w(a_c, b_c), bay_yaw, (width, length)


DECK = 1.8  # the roof deck's height


def roof_deck(lv, turtle, kind, side, width, length, neighbours):
    """A ramp up to a deck walled at its edges, and the bay row on the deck."""
    lane = Lane(lv, turtle)
    gap, ramp_len, deck_len = 2.0, 13.0, 24.0
    x, z = lane.w(gap + ramp_len / 2, 0)
    lv.add(kit.ramp("Ramp", (x, 0, z), (5.0, DECK, ramp_len), lane.heading, color=(0.55, 0.56, 0.6, 1)))
    for i, b in enumerate((-2.75, 2.75)):
        x, z = lane.w(gap + ramp_len / 2, b)
        lv.add(kit.kerb(f"RampWall{i}", (x, 0, z), (0.3, DECK + 0.9, ramp_len), lane.heading))
    a0 = gap + ramp_len
    b_lo, b_hi = sorted((-side * 4.5, side * (MOUTH + length + 1.2)))
    x, z = lane.w(a0 + deck_len / 2, (b_lo + b_hi) / 2)
    lv.add(kit.road("Deck", (x, DECK, z), (b_hi - b_lo, DECK, deck_len), lane.heading, color=(0.42, 0.42, 0.45, 1)))
    edge = (0.9, 0.9, 0.86, 1)
    for name, a, b, size, yaw in (
            ("DeckEdgeFar", a0 + deck_len - 0.15, (b_lo + b_hi) / 2, b_hi - b_lo, lane.heading + 90),
            ("DeckEdgeL", a0 + deck_len / 2, b_lo + 0.15, deck_len, lane.heading),
            ("DeckEdgeR", a0 + deck_len / 2, b_hi - 0.15, deck_len, lane.heading),
            ("DeckEdgeNearL", a0 + 0.15, (b_lo - 2.6) / 2, -2.6 - b_lo, lane.heading + 90),
            ("DeckEdgeNearR", a0 + 0.15, (b_hi + 2.6) / 2, b_hi - 2.6, lane.heading + 90)):
        x, z = lane.w(a, b)
        lv.add(kit.kerb(name, (x, DECK, z), (0.3, 0.9, size), yaw, color=edge))
    turtle.straight(a0 + 1.0, 8)
    return bay_row(lv, turtle, kind, side, width, length, neighbours, y=DECK)


THREE_R = (6.8, 6.0)  # the three-point turn's arcs: forward across, back round


def three_point(lv, turtle, side, width, length, neighbours, segs):
    """A walled dead end too narrow to turn round in one go: forward across it on one lock, back on
    the other until facing the way the car came, then back along the route, past the start, into a
    bay behind it."""
    lane = Lane(lv, turtle)
    td = -side  # the first arc turns away from the bay's side
    entry, (r, r2) = 6.0, THREE_R
    end = entry + r + r2 + 3.6
    near, far = -td * 3.6, td * (r + 3.4)
    for name, b in (("YardWallNear", near), ("YardWallFar", far)):
        x, z = lane.w(end / 2, b)
        lv.add(kit.kerb(name, (x, 0, z), (0.3, 1.0, end), lane.heading))
    x, z = lane.w(end, (near + far) / 2)
    lv.add(kit.kerb("YardWallEnd", (x, 0, z), (0.3, 1.0, abs(far - near) + 0.3), lane.heading + 90))
    turtle.straight(entry, 8)
    turtle.turn(td, r, 4)
    turtle.turn(-td, r2, 3, reverse=True)
    # Back the way it came: the route's segments in reverse, every turn the other way.
    back = [("R" if k == "L" else "L" if k == "R" else k, arg) for k, arg in reversed(segs)]
    back[0] = ("S", back[0][1] + entry + r + r2)
    back[-1] = ("S", back[-1][1] + 4)
    cone_lane(lv, turtle, back, cones=False)
    return bay_row(lv, turtle, "fwd", side, width, length, neighbours)


def garage(lv, turtle, kind, side, width, length):
    """A narrow garage: walls along both sides and the back, and a door frame (two posts and a
    lintel) that costs a heart, driven or reversed into."""
    lane = Lane(lv, turtle)
    mouth = 9.5 if kind == "fwd" else 10.5
    centre, bay_yaw, size = bay_row(lv, turtle, kind, side, width, length, 0, mouth=mouth, arc_kmh=3.5,
                                    wall=False)
    along = 5.0 + BAY_R
    tint = kit_tint(WALL_TINTS, lv.n + 2)
    for i, k in enumerate((-1, 1)):
        a = along + k * (width / 2 + 0.15)
        x, z = lane.w(a, side * (mouth + length / 2 + 0.9))
        lv.add(kit.kerb(f"GarageWall{i}", (x, 0, z), (0.3, 2.4, length + 1.8), lane.heading + 90, color=tint))
        x, z = lane.w(along + k * (width / 2 + 0.22), side * (mouth - 0.2))
        lv.add(kit.kerb(f"DoorPost{i}", (x, 0, z), (0.45, 2.6, 0.45), lane.heading, color=(0.3, 0.3, 0.32, 1)))
    x, z = lane.w(along, side * (mouth - 0.2))
    lv.add(kit.kerb("DoorLintel", (x, 2.25, z), (0.45, 0.35, width + 0.9), lane.heading, color=(0.3, 0.3, 0.32, 1)))
    # The back wall stands well behind the bay's end: a car rammed into it is not parked.
    x, z = lane.w(along, side * (mouth + length + 1.8))
    lv.add(kit.kerb("GarageBack", (x, 0, z), (0.3, 2.4, width + 0.9), lane.heading, color=tint))
    return centre, bay_yaw, size


def loading_bay(lv, turtle, side, width, length, neighbours):
    """Loading bays at a dock: reversed into between pillars that hold a beam, the dock wall behind."""
    lane = Lane(lv, turtle)
    mouth, pitch = 8.5, width + 0.6
    centre, bay_yaw, size = bay_row(lv, turtle, "rev", side, width, length, neighbours, mouth=mouth, pitch=pitch)
    along = 5.0 + BAY_R
    grey = (0.45, 0.47, 0.5, 1)
    i = 0
    for k in (-1.5, -0.5, 0.5, 1.5):
        for b in (mouth + 0.3, mouth + length - 0.3):
            x, z = lane.w(along + k * pitch, side * b)
            lv.add(kit.kerb(f"Pillar{i}", (x, 0, z), (0.5, 3.4, 0.5), lane.heading, color=grey))
            i += 1
    for name, b in (("DockBeam", mouth + 0.3), ("DockBeamBack", mouth + length - 0.3)):
        x, z = lane.w(along, side * b)
        lv.add(kit.kerb(name, (x, 3.4, z), (0.5, 0.35, pitch * 3 + 0.5), lane.heading, color=grey))
    x, z = lane.w(along, side * (mouth + length + 0.35))
    lv.add(kit.kerb("DockWall", (x, 0, z), (0.4, 1.3, pitch * 3 + 2), lane.heading, color=(0.6, 0.5, 0.35, 1)))
    return centre, bay_yaw, size


CROSS_HALF = 12.0   # how far each side of the lane a crossing car waits
CROSS_PERIOD = 20.0


def crossing_car(lv, i, lane, a, phase):
    """A car that shuttles across the lane at `a` metres along it on a timed loop; touching it costs
    a heart."""
    (fx, fz), (tx, tz) = lane.w(a, -CROSS_HALF), lane.w(a, CROSS_HALF)
    o = kit.parked_car(f"CrossingCar{i}", (fx, 0, fz), kit.yaw_of(tx - fx, tz - fz), kit_tint(CAR_TINTS, lv.n + 2 + i))
    o["components"] += [{"type": "RigidBody", "isKinematic": True, "mass": 1400, "useGravity": False},
                        {"type": "CrossingCar", "from": [round(fx, 3), 0, round(fz, 3)], "to": [round(tx, 3), 0, round(tz, 3)],
                         "period": CROSS_PERIOD, "wait": 0.3, "phase": phase}]
    lv.add(o)
    return (fx, fz), (tx, tz)


def two_stage(lv, turtle, side, width, length, neighbours, first):
    """Two bays: the first (on `side`, `first` kind) to stand still in, then out of it the way the
    car went in and on to the second across the lane, which completes the level."""
    lane = Lane(lv, turtle)
    k0 = len(turtle.points)
    (ax, az), a_yaw, (aw, al) = bay_row(lv, turtle, first, side, width + 0.2, length + 0.2, neighbours, prefix="A")
    hold = len(turtle.points) - 1
    # Out the way it went in, back to the lane.
    way = turtle.points[k0:]
    out = []
    for x, z, v in reversed(way[:-1]):
        out.append((x, z, -v))
        if abs(lane.ab(x, z)[1]) < 0.05:
            break
    turtle.points += out
    lane.put(turtle, lane.ab(out[-1][0], out[-1][1])[0])
    inner = (aw - 0.12, 2.0, al - 0.1)
    lv.add(kit.volume("StageBay", "StageBay", (ax, 0.9, az), inner, a_yaw, BAY_GLOW))
    mark = goal_mark((ax, az), a_yaw, (aw, al))
    mark["name"] = "StageMark"
    lv.add(mark)
    lv.add({"name": "Stages", "components": [{"type": "ParkingStages", "first": "StageBay",
                                              "later": ["ParkingPlace", "LevelComplete"], "firstMark": "StageMark",
                                              "laterMark": "GoalBay", "holdSeconds": 0.5}]})
    turtle.straight(6, 10)
    second = "rev" if first == "fwd" else "fwd"
    return bay_row(lv, turtle, second, -side, width, length, neighbours), hold


def parking_level(n):
    title, code, kind, side, width, length, neighbours, seconds = TABLE[n]
    lx, lz, lyaw = LOTS[n % len(LOTS)]
    # The start sits near one side of the car park so that the route fits inside the block.
    frame = kit.Frame(lx, lz, lyaw)
    f, r = kit.forward(lyaw), kit.right(lyaw)
    back = 40 if kind not in ("threepoint", "roof") else 28
    frame.x -= f[0] * back + r[0] * 8 * side
    frame.z -= f[1] * back + r[1] * 8 * side
    if code.count("R") + code.count("U") * 2 > code.count("L"):
        frame.x -= r[0] * 16
        frame.z -= r[1] * 16
    elif "L" in code:
        frame.x += r[0] * 16
        frame.z += r[1] * 16
    lv = Level(n, frame)
    sx, sz = frame.at(0, 0)
    lv.add(kit.marker("Start", (sx, 1.0, sz), frame.yaw))
    turtle = kit.Turtle(frame)
    turtle.points.append((round(sx, 3), round(sz, 3), 10))
    segs = route_segments(code)
    cone_lane(lv, turtle, segs)
    y, holds, flat = 0.0, [], len(turtle.points)
    if kind in ("fwd", "rev", "parrev", "crossing"):
        if kind == "crossing":
            start = Lane(lv, kit.Turtle(frame))
            ends = [crossing_car(lv, 0, start, 10.0, 0.15)]
            if code:
                ends.append(crossing_car(lv, 1, Lane(lv, turtle), -6.0, 0.45))
        (bx, bz), bay_yaw, (bw, bl) = bay_row(lv, turtle, "fwd" if kind == "crossing" else kind, side, width, length,
                                              neighbours)
    elif kind == "angled":
        (bx, bz), bay_yaw, (bw, bl) = angled_row(lv, turtle, side, width, length, neighbours)
    elif kind == "roof":
        (bx, bz), bay_yaw, (bw, bl) = roof_deck(lv, turtle, "rev" if title in REVERSED else "fwd", side, width, length, neighbours)
        y = DECK
    elif kind == "threepoint":
        (bx, bz), bay_yaw, (bw, bl) = three_point(lv, turtle, side, width, length, neighbours, segs)
    elif kind == "garage":
        (bx, bz), bay_yaw, (bw, bl) = garage(lv, turtle, "rev" if title in REVERSED else "fwd", side, width, length)
    elif kind == "loading":
        (bx, bz), bay_yaw, (bw, bl) = loading_bay(lv, turtle, side, width, length, neighbours)
    elif kind == "twostage":
        ((bx, bz), bay_yaw, (bw, bl)), hold = two_stage(lv, turtle, side, width, length, neighbours,
                                                        "rev" if title in REVERSED else "fwd")
        holds.append([hold, 1.2])
    else:
        raise ValueError(kind)
    inner = (bw - 0.12, 2.0, bl - 0.1)
    lv.add(kit.volume("ParkingPlace", "ParkingPlace", (bx, y + 0.9, bz), inner, bay_yaw, BAY_GLOW))
    lv.add(kit.volume("LevelComplete", "LevelComplete", (bx, y + 0.9, bz), inner, bay_yaw))
    mark = goal_mark((bx, bz), bay_yaw, (bw, bl))
    mark["position"][1] += y
    lv.add(mark)
    # Coins on the lane, two each (on the ground: none on a ramp).
    pts = turtle.points
    for i, k in enumerate(range(4, min(len(pts) - 8, 40, flat if kind == "roof" else 40), 6)):
        x, z, _ = pts[k]
        lv.add(kit.coin(f"Coin{i}", (x, 1.0, z)))
    extent = [(p[0], p[1]) for p in pts]
    for o in lv.kids:
        if o.get("prefab") in ("kit_parked_car", "kit_bay", "kit_kerb", "kit_cone"):
            extent.append((o["position"][0], o["position"][2]))
        for c in o.get("components", []):
            if c.get("type") == "CrossingCar":
                extent += [(c["from"][0], c["from"][2]), (c["to"][0], c["to"][2])]
    looks(lv, frame, pen(lv, extent))
    route = {"level": f"ParkingLevel{n}", "mode": 0, "index": n, "title": title, "manoeuvre": kind,
             "points": [list(p) for p in pts], "goal": [round(bx, 3), round(bz, 3)],
             "kind": "parrev" if kind == "parrev" else "rev" if pts[-1][2] < 0 else "fwd", "countdown": seconds}
    if kind == "parrev":
        route["side"] = side
    if holds:
        route["holds"] = holds
    return {"name": f"ParkingLevel{n}", "shown": False, "children": lv.kids}, route, seconds


def levels():
    objects, routes, times = [], [], []
    for n in range(len(TABLE)):
        o, route, seconds = parking_level(n)
        objects.append(o)
        routes.append(route)
        times.append(seconds)
    return objects, routes, times


if __name__ == "__main__":
    objs, rts, ts = levels()
    for r in rts:
        print(r["level"], r["kind"], len(r["points"]), r["goal"], r["countdown"], math.dist(r["points"][0][:2], r["goal"]))
