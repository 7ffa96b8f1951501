"""The twenty parking levels, laid out in the car parks of the free-drive city from kit pieces.

Each level is a pen of walls that cost a heart, a short route marked by cones (from level 4 on with
turns), and a row of bays where the player's bay sits between parked cars: forward or reverse into a
bay at right angles, or (levels 8, 11, 14, 16, 18) reversing into a gap along a kerb between two
parked cars. The bays and gaps get tighter and the countdown shorter as the levels go on; a kerbside
gap gets a few more seconds than the bay levels around it, since it takes two locks and a straightening. The finish volumes are the bay inside its lines; the car only
counts when its whole footprint stands inside.

`levels()` returns (objects, routes, countdowns): the level objects, the route of each level for the
autopilot and the level check (points x, z, km/h; negative = reversing), and the countdown seconds.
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

# One row per level: route before the bays, kind (fwd, rev, parrev: back into a kerbside gap), side
# (+1 right, -1 left), bay width and length (parrev: the gap between the cars), neighbours parked (0
# none, 1 one, 2 both), countdown s.
# Routes: "" straight, "L"/"R" one turn, "S" two opposite turns, "U" two turns the same way.
TABLE = [
    ("", "fwd", +1, 3.4, 6.0, 0, 60),
    ("", "fwd", -1, 3.3, 6.0, 1, 60),
    ("", "fwd", +1, 3.2, 5.8, 2, 55),
    ("", "rev", +1, 3.3, 6.0, 0, 60),
    ("L", "fwd", -1, 3.2, 5.8, 2, 55),
    ("", "rev", +1, 3.1, 5.6, 1, 55),
    ("", "rev", -1, 3.1, 5.6, 2, 50),
    ("S", "fwd", +1, 3.0, 5.6, 2, 50),
    ("", "parrev", +1, 2.5, 7.4, 2, 56),
    ("R", "rev", +1, 3.0, 5.5, 2, 50),
    ("", "fwd", -1, 2.9, 5.4, 2, 45),
    ("L", "parrev", -1, 2.45, 7.0, 2, 54),
    ("U", "fwd", +1, 2.9, 5.4, 2, 45),
    ("", "rev", -1, 2.8, 5.3, 2, 42),
    ("R", "parrev", +1, 2.4, 6.7, 2, 52),
    ("S", "rev", +1, 2.8, 5.3, 2, 40),
    ("U", "parrev", -1, 2.4, 6.5, 2, 52),
    ("U", "rev", -1, 2.75, 5.2, 2, 40),
    ("L", "parrev", +1, 2.35, 6.3, 2, 50),
    ("SL", "rev", +1, 2.7, 5.2, 2, 56),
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


def cone_lane(lv, turtle, segments):
    """Runs the route segments on the turtle, lining each straight with cones on both sides."""
    for kind, arg in segments:
        if kind == "S":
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


def bay_row(lv, turtle, kind, side, width, length, neighbours):
    """The bays beside the lane after the route, the player's bay among parked cars, the wall behind
    them, and the route into the bay. Returns the bay's centre and yaw."""
    lat0, lon0, yaw = turtle.lat, turtle.lon, turtle.yaw
    f = kit.forward(yaw)
    d = (f[0], -f[1])           # ahead, local
    r = (d[1], -d[0])           # right of the heading, local

    def loc(a, b):
        """a along the heading, b to its right, from where the route ended."""
        return lat0 + d[0] * a + r[0] * b, lon0 + d[1] * a + r[1] * b

    def w(a, b):
        return lv.world(*loc(a, b))

    heading = lv.frame.heading(yaw)
    run = 5.0  # straight before the bay manoeuvre
    if kind in ("fwd", "rev"):
        along = run + BAY_R
        across = side * (MOUTH + length / 2)
        bay_yaw = heading - 90 * side   # the stop end (-z of the bay) away from the lane
        for k in (-1, 0, 1):
            cx, cz = w(along + k * width, across)
            lv.add(kit.bay(f"Bay{k + 1}", (cx, 0, cz), width, length, bay_yaw))
            if k and (neighbours == 2 or (neighbours == 1 and k == 1)):
                tint = kit_tint(CAR_TINTS, lv.n * 3 + k)
                lv.add(kit.parked_car(f"Parked{k + 1}", (cx, 0, cz), bay_yaw + (180 if (k + lv.n) % 2 else 0), tint))
        # The wall behind the row, 0.4 m past the stop line, and the row's ends.
        wx, wz = w(along, side * (MOUTH + length + 0.55))
        lv.add(kit.kerb("BayWall", (wx, 0, wz), (0.3, 0.9, width * 3 + 6), heading))
        bx, bz = w(along, across)
        if kind == "fwd":
            turtle.straight(run, 10)
            turtle.turn(side, BAY_R, 7)
            turtle.straight(length / 2 + MOUTH - BAY_R, 4)
        else:
            turtle.straight(run + BAY_R * 2, 10)
            turtle.turn(side, BAY_R, 6, reverse=True)
            turtle.straight(length / 2 + MOUTH - BAY_R, 4, reverse=True)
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


def parking_level(n):
    code, kind, side, width, length, neighbours, seconds = TABLE[n]
    lx, lz, lyaw = LOTS[n % len(LOTS)]
    # The start sits near one side of the car park so that the route fits inside the block.
    frame = kit.Frame(lx, lz, lyaw)
    f, r = kit.forward(lyaw), kit.right(lyaw)
    frame.x -= f[0] * 40 + r[0] * 8 * side
    frame.z -= f[1] * 40 + r[1] * 8 * side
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
    cone_lane(lv, turtle, route_segments(code))
    (bx, bz), bay_yaw, (bw, bl) = bay_row(lv, turtle, kind, side, width, length, neighbours)
    inner = (bw - 0.12, 2.0, bl - 0.1)
    lv.add(kit.volume("ParkingPlace", "ParkingPlace", (bx, 0.9, bz), inner, bay_yaw, BAY_GLOW))
    lv.add(kit.volume("LevelComplete", "LevelComplete", (bx, 0.9, bz), inner, bay_yaw))
    # Coins on the lane, two each.
    pts = turtle.points
    for i, k in enumerate(range(4, min(len(pts) - 8, 40), 6)):
        x, z, _ = pts[k]
        lv.add(kit.coin(f"Coin{i}", (x, 1.0, z)))
    extent = [(p[0], p[1]) for p in pts]
    for o in lv.kids:
        if o.get("prefab") in ("kit_parked_car", "kit_bay", "kit_kerb", "kit_cone"):
            extent.append((o["position"][0], o["position"][2]))
    looks(lv, frame, pen(lv, extent))
    route = {"level": f"ParkingLevel{n}", "mode": 0, "index": n, "points": [list(p) for p in pts],
             "goal": [round(bx, 3), round(bz, 3)], "kind": kind, "countdown": seconds}
    if kind == "parrev":
        route["side"] = side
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
