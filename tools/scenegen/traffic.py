"""The city's traffic: cars that drive loops round blocks of the street grid in the right-hand lane,
stopping at every crossing they come to (city.py knows the streets).

Each car is a kinematic body with the look of one of the garage's cars in a paint of its own and a
TrafficCar component holding its loop: the lane's centre line as points (straights, and a quarter
arc at each corner) and, for every crossing on it, where the car stops, where it has left the
crossing again, the crossing's number (one car in a crossing at a time) and the speed it takes
through it. The CityTraffic component on the group moves them all, in list order.

The loops stay inside the four quarters of the grid: the streets through the city centre (x 0 and
z 0, where the first start is and the recorded drives go) and the ring road (the long straight with
its speed cameras) carry no traffic.

`traffic()` gives the group, shown with the other free-drive extras.
"""
import math

from . import car_data
from . import city

LANE = city.STREET_W / 4          # the right-hand lane's centre, from the street's centre line
HALF = city.STREET_W / 2          # a crossing is the square where two streets overlap
RIGHT_RADIUS, LEFT_RADIUS = 4.0, 9.5
FRONT, BACK = 2.2, 2.2            # metres from a car's centre to its bumpers, a little over the longest
STOP_GAP = 1.0                    # between the stop line (the crossing's edge) and the front bumper
CRUISE_KMH = 40
TURN_KMH, STRAIGHT_KMH = 16, 32   # through a crossing
RIDE = 0.62                       # the body's centre over the road (a player car at rest sits so)
WHEEL_RADIUS = 0.34

# Loops in the quarter x > 0, z > 0 as (x0, x1), (z0, z1), direction (+1 counter-clockwise on the
# map seen from above with -z up, -1 clockwise) and how many cars drive it; the other quarters mirror it.
LOOPS = [((120, 480), (120, 480), 1, 3), ((240, 360), (120, 360), -1, 2), ((120, 360), (240, 480), -1, 2)]
QUARTERS = [(1, 1), (-1, 1), (1, -1), (-1, -1)]

PAINTS = [(0.92, 0.92, 0.9, 1), (0.1, 0.12, 0.14, 1), (0.72, 0.74, 0.78, 1), (0.12, 0.3, 0.7, 1),
          (0.75, 0.15, 0.12, 1), (0.95, 0.78, 0.15, 1), (0.15, 0.5, 0.3, 1), (0.5, 0.3, 0.55, 1),
          (0.9, 0.5, 0.15, 1), (0.35, 0.6, 0.8, 1), (0.45, 0.3, 0.2, 1)]


def _norm(x, z):
    d = math.hypot(x, z)
    return x / d, z / d


def _right(u):
    """The right-hand side of a driver heading along u (yaw 0 faces -z, whose right is +x)."""
    return -u[1], u[0]


def loop_corners(xs, zs, direction, quarter):
    qx, qz = quarter
    (x0, x1), (z0, z1) = xs, zs
    pts = [(x0 * qx, z0 * qz), (x1 * qx, z0 * qz), (x1 * qx, z1 * qz), (x0 * qx, z1 * qz)]
    # Mirroring a quarter turns the loop round; direction is kept as seen on the map.
    if (direction > 0) != (qx * qz > 0):
        pts.reverse()
    return pts


def lane_points(corners):
    """The lane's centre line round the loop: from the end of the first corner's arc, a straight to
    each corner and a quarter arc through it (every 10 degrees)."""
    n = len(corners)
    arcs = []
    for i in range(n):
        a, c, b = corners[i - 1], corners[i], corners[(i + 1) % n]
        u_in, u_out = _norm(c[0] - a[0], c[1] - a[1]), _norm(b[0] - c[0], b[1] - c[1])
        r_in, r_out = _right(u_in), _right(u_out)
        p = (c[0] + LANE * (r_in[0] + r_out[0]), c[1] + LANE * (r_in[1] + r_out[1]))
        right_turn = abs(u_out[0] - r_in[0]) + abs(u_out[1] - r_in[1]) < 1e-6
        rad = RIGHT_RADIUS if right_turn else LEFT_RADIUS
        t1 = (p[0] - rad * u_in[0], p[1] - rad * u_in[1])
        o = (t1[0] + rad * u_out[0], t1[1] + rad * u_out[1])
        arc = []
        for k in range(10):
            th = math.radians(k * 10)
            arc.append((o[0] + rad * (-math.cos(th) * u_out[0] + math.sin(th) * u_in[0]),
                        o[1] + rad * (-math.cos(th) * u_out[1] + math.sin(th) * u_in[1])))
        arc.append((p[0] + rad * u_out[0], p[1] + rad * u_out[1]))
        arcs.append((arc, right_turn))
    pts = [p for arc, _ in arcs for p in arc]
    return pts, [t for _, t in arcs]


def lengths(pts):
    s = [0.0]
    for i in range(1, len(pts) + 1):
        a, b = pts[i - 1], pts[i % len(pts)]
        s.append(s[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    return s  # s[-1] is the loop's length


def at_distance(pts, s_list, d):
    total = s_list[-1]
    d %= total
    for i in range(len(pts)):
        if s_list[i + 1] >= d:
            a, b = pts[i], pts[(i + 1) % len(pts)]
            f = (d - s_list[i]) / max(s_list[i + 1] - s_list[i], 1e-9)
            return a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
    return pts[0]


def junction_id(x, z):
    n = len(city.GRID)
    return city.GRID.index(x) * n + city.GRID.index(z)


def stops(pts, corners, turns):
    """Every crossing the loop passes: the car's centre where it stops, where it has cleared the
    crossing, the crossing's number and the speed it takes through it, in loop order."""
    s_list = lengths(pts)
    total = s_list[-1]
    crossings = set()
    for i in range(len(corners)):
        (ax, az), (bx, bz) = corners[i], corners[(i + 1) % len(corners)]
        if ax == bx:
            crossings |= {(ax, z) for z in city.GRID if min(az, bz) <= z <= max(az, bz)}
        else:
            crossings |= {(x, az) for x in city.GRID if min(ax, bx) <= x <= max(ax, bx)}
    turn_at = {c: t for c, t in zip(corners, turns)}
    out = []
    step = 0.25
    samples = [(k * step, at_distance(pts, s_list, k * step)) for k in range(int(total / step))]
    for jx, jz in sorted(crossings):
        inside = [d for d, (x, z) in samples if abs(x - jx) <= HALF and abs(z - jz) <= HALF]
        if not inside:
            continue
        # The run of samples inside may wrap round the loop's start.
        gaps = [i for i in range(1, len(inside)) if inside[i] - inside[i - 1] > 1]
        enter, leave = (inside[gaps[0]], inside[gaps[0] - 1] + total) if gaps else (inside[0], inside[-1])
        kmh = (TURN_KMH if turn_at[(jx, jz)] else STRAIGHT_KMH) if (jx, jz) in turn_at else STRAIGHT_KMH
        stop = (enter - FRONT - STOP_GAP) % total
        clear = stop + (leave - enter) + FRONT + STOP_GAP + BACK
        out.append({"at": round(stop, 3), "clear": round(clear, 3), "junction": junction_id(jx, jz),
                    "kmh": kmh})
    return sorted(out, key=lambda s: s["at"]), total


def _yaw_at(pts, s_list, d):
    a, b = at_distance(pts, s_list, d - 1.5), at_distance(pts, s_list, d + 1.5)
    return math.degrees(math.atan2(-(b[0] - a[0]), -(b[1] - a[1])))


def traffic_car(name, car, paint, pts, stop_list, start):
    s_list = lengths(pts)
    x, z = at_distance(pts, s_list, start)
    t = car.tuning
    wx, wz, wy = t["track"] / 2, t["wheelBase"] / 2, WHEEL_RADIUS - RIDE
    wheels = [{"name": n, "position": [round(sx * wx, 3), round(wy, 3), round(sz * wz, 3)],
               "components": [{"type": "MeshRenderer", "model": "wheel_steel.glb", "offset": [0.05 * sx, 0, 0]}]}
              for n, sx, sz in (("WheelFL", -1, -1), ("WheelFR", 1, -1), ("WheelRL", -1, 1), ("WheelRR", 1, 1))]
    hx, hy, hz = t["chassisHalfExtents"]
    return {"name": name, "tag": "Traffic", "layer": "Obstacles",
            "position": [round(x, 3), RIDE, round(z, 3)], "rotation": [0, round(_yaw_at(pts, s_list, start), 2), 0],
            "comment": f"{car.name} in traffic",
            "components": [
                {"type": "RigidBody", "mass": t["mass"], "isKinematic": True, "angularDrag": 0.8, "linearDrag": 0.3},
                {"type": "BoxCollider", "size": [round(2 * hx, 3), round(2 * hy + 0.3, 3), round(2 * hz, 3)],
                 "center": [0, 0.1, 0]},
                {"type": "MeshRenderer", "model": car.model, "color": list(paint)},
                {"type": "TrafficCar", "route": [[round(px, 3), round(pz, 3)] for px, pz in pts],
                 "stops": stop_list, "start": round(start, 3), "cruiseKmh": CRUISE_KMH}],
            "children": wheels}


def traffic(prefix="/Modes/FreeWorld/FreeModeCityItem"):
    cars = car_data.load()
    kids = []
    n = 0
    for quarter in QUARTERS:
        for xs, zs, direction, count in LOOPS:
            corners = loop_corners(xs, zs, direction, quarter)
            pts, turns = lane_points(corners)
            stop_list, total = stops(pts, corners, turns)
            for k in range(count):
                # Spread along the loop, each start between two stops and at its own point of the block,
                # so the cars do not all reach their crossings in step.
                want = total * (k + 0.5) / count + 37 * (n % 3)
                ats = [s["at"] for s in stop_list] + [stop_list[0]["at"] + total]
                i = max(j for j in range(len(ats) - 1) if ats[j] <= want % total or j == 0)
                start = (ats[i] + (ats[i + 1] - ats[i]) * (0.3 + 0.1 * (n % 5))) % total
                car = cars[n % len(cars)]
                kids.append(traffic_car(f"TrafficCar{n}", car, PAINTS[n % len(PAINTS)], pts, stop_list, start))
                n += 1
    paths = [f"{prefix}/Traffic/{o['name']}" for o in kids]
    return {"name": "Traffic", "components": [{"type": "CityTraffic", "cars": paths}], "children": kids}
