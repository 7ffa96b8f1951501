"""The free-drive city, built from kit pieces: a grid of streets every 120 m with junctions, a ring
road round it whose east side is a 1.3 km straight with the seven speed cameras, blocks of
buildings, parks with trees and benches, a fuel station by the road, car parks in the four corners
(where the parking levels are played), coins through the streets and several starts.

`city()` gives the world's objects, `free_levels()` the free-drive starts (one level object each,
list order = the free-drive list), `city_items()` the extras shown only in free drive.
"""
from . import level_kit as kit

GRID = list(range(-480, 481, 120))   # street centre lines, both ways
RING = 660                           # the ring road's centre line
EDGE = 740                           # the world's walls
STREET_W, RING_W = 14, 18
ASPHALT = (0.2, 0.21, 0.23, 1)
RING_TINT = (0.17, 0.18, 0.2, 1)
GRASS = (0.32, 0.55, 0.25, 1)
PARK_GRASS = (0.28, 0.6, 0.28, 1)
LINE = (0.95, 0.95, 0.9, 1)
KERB = (0.75, 0.75, 0.72, 1)
BUILDING_TINTS = [(0.78, 0.72, 0.62, 1), (0.55, 0.6, 0.7, 1), (0.85, 0.8, 0.7, 1), (0.62, 0.5, 0.45, 1),
                  (0.7, 0.75, 0.78, 1), (0.5, 0.55, 0.5, 1)]
# Block centres (between streets) that hold parks; the rest hold buildings.
PARKS = {(-60, -60), (60, 60), (-300, 180), (300, -180), (180, 300)}
STATION = (638, -40)  # the fuel station, on the inner verge of the straight
CARPARKS = [(570, 570), (-570, 570), (570, -570), (-570, -570)]
CAMERA_X = RING
CAMERA_Z = [320, 160, 40, -80, -220, -400, -600]  # thresholds 130..200 km/h; the Hatch, flat out from the
# straight's start, just makes each one


def on_the_ground(slab):
    """A road slab lying on the ground: nothing lies under it for its shadow to fall on, so it is left
    out of the shadow map, of whose texels the ground alone filled most."""
    slab["components"][0]["castShadows"] = False
    return slab


def block_centres():
    cs = [c + 60 for c in GRID[:-1]]
    return [(x, z) for x in cs for z in cs]


def city():
    kids = [on_the_ground(kit.road("Ground", (0, 0, 0), (EDGE * 2 + 40, 1, EDGE * 2 + 40), color=GRASS))]
    kids[0]["layer"] = "Road"
    kids[0]["components"].append({"type": "BoxCollider", "surface": "grass"})  # grips less, rolls heavier
    # Streets: thin slabs a centimetre above the grass, so the wheels feel no step.
    for i, c in enumerate(GRID):
        kids.append(on_the_ground(kit.road(f"StreetNS{i}", (c, 0.01, 0), (STREET_W, 0.02, RING * 2), color=ASPHALT)))
        kids.append(on_the_ground(kit.road(f"StreetEW{i}", (0, 0.012, c), (RING * 2, 0.02, STREET_W), color=ASPHALT)))
        for k in range(-5, 6):
            kids.append(kit.paint(f"LineNS{i}_{k}", (c, 0.03, k * 110 + 55), (0.25, 0.01, 30), LINE))
    for i, (x, z, sx, sz) in enumerate(((0, -RING, RING * 2 + RING_W, RING_W), (0, RING, RING * 2 + RING_W, RING_W),
                                        (-RING, 0, RING_W, RING * 2 + RING_W), (RING, 0, RING_W, RING * 2 + RING_W))):
        kids.append(on_the_ground(kit.road(f"Ring{i}", (x, 0.014, z), (sx, 0.02, sz), color=RING_TINT)))
    # Lamps down both verges of the straight, so its speed shows.
    for k in range(-21, 22):
        kids.append(kit.lamp(f"StraightLamp{k}W", (RING - RING_W / 2 - 2, 0, k * 30), 0))
        kids.append(kit.lamp(f"StraightLamp{k}E", (RING + RING_W / 2 + 2, 0, k * 30 + 15), 180))
    # Dashes down the straight's middle.
    for k in range(-30, 31):
        kids.append(kit.paint(f"RingDash{k}", (RING, 0.03, k * 20), (0.3, 0.01, 8), LINE))
    n = 0
    for bx, bz in block_centres():
        if (bx, bz) in PARKS:
            kids += park(bx, bz)
            continue
        for k, (dx, dz) in enumerate(((-24, -24), (24, -24), (-24, 24), (24, 24))):
            h = 10 + ((bx * 7 + bz * 13 + k * 29) % 7) * 6
            kids.append(kit.building(f"Building{n}", (bx + dx, 0, bz + dz), (34, h, 34),
                                     BUILDING_TINTS[n % len(BUILDING_TINTS)]))
            n += 1
        for k, (dx, dz) in enumerate(((-52, -52), (52, -52), (-52, 52), (52, 52))):
            kids.append(kit.lamp(f"Lamp{n}_{k}", (bx + dx, 0, bz + dz), 45 + 90 * k))
    # Trees between the ring and the grid's outer streets.
    t = 0
    for c in range(-600, 601, 40):
        for x, z in ((c, 600), (c, -600), (600, c), (-600, c)):
            if abs(x) > 520 and abs(z) > 520:
                continue  # the car parks
            kids.append(kit.tree(f"RingTree{t}", (x, 0, z)))
            t += 1
    # The world's edge: walls so nobody drives off it.
    for i, (p, s) in enumerate((((0, 0, -EDGE), (EDGE * 2, 2, 1)), ((0, 0, EDGE), (EDGE * 2, 2, 1)),
                                ((-EDGE, 0, 0), (1, 2, EDGE * 2)), ((EDGE, 0, 0), (1, 2, EDGE * 2)))):
        kids.append(kit.barrier(f"Edge{i}", p, s, color=KERB))
    # Car-park tarmac in the corners; the parking levels bring their own walls and bays.
    for i, (x, z) in enumerate(CARPARKS):
        kids.append(kit.paint(f"CarPark{i}", (x, 0.006, z), (150, 0.01, 150), (0.26, 0.27, 0.29, 1)))
        # The paint is only drawn: under it the tyres need tarmac, not the grass.
        kids.append({"name": f"CarParkSlab{i}", "position": [x, -0.01, z], "scale": [150, 0.04, 150],
                     "layer": "Road", "components": [{"type": "BoxCollider", "surface": "asphalt"}]})
    return kids


def park(bx, bz):
    kids = [kit.paint(f"Park{bx}_{bz}", (bx, 0.004, bz), (104, 0.01, 104), PARK_GRASS)]
    for i in range(5):
        for k in range(5):
            if (i + k) % 2 == 0 and not (i == 2 and k == 2):
                kids.append(kit.tree(f"ParkTree{bx}_{bz}_{i}{k}", (bx - 40 + i * 20, 0, bz - 40 + k * 20)))
    kids.append(kit.paint(f"ParkPath{bx}_{bz}", (bx, 0.02, bz), (4, 0.01, 104), (0.75, 0.68, 0.55, 1)))
    for i in range(4):
        kids.append(kit.bench(f"Bench{bx}_{bz}_{i}", (bx + 4, 0, bz - 30 + i * 20), -90))
    return kids


def fuel_pumps():
    """The forecourt under the station's canopy, both lanes beside the pump island (the station is
    turned 90 degrees, so its 16 m run along z): a car that stops there is filled up (FuelPump)."""
    o = kit.volume("FuelPumps", "FuelPump", (STATION[0], 1.5, STATION[1]), (7.6, 3, 12))
    o["components"] = [{"type": "FuelPump"}]
    return o


def speed_cameras():
    kids = []
    for i, z in enumerate(CAMERA_Z, start=1):
        kids.append(kit.volume(f"SpeedCamera{i}", f"SpeedCamera_{i}", (CAMERA_X, 2, z), (RING_W, 4, 1)))
        kids.append({"name": f"CameraPole{i}", "position": [CAMERA_X + 10.5, 2.5, z], "scale": [0.3, 5, 0.3],
                     "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.2, 0.2, 0.25, 1]}]})
        kids.append({"name": f"CameraBox{i}", "position": [CAMERA_X + 9.8, 5.0, z], "scale": [1.2, 0.6, 0.6],
                     "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.9, 0.2, 1]}]})
    return kids


def coins(prefix, points):
    return [kit.coin(f"{prefix}{i}", (x, 1.0, z)) for i, (x, z) in enumerate(points)]


# The starts: (name, position, yaw, what it is for).
STARTS = [
    ("the city centre", (0, 1.0, 0), 0),
    ("the long straight", (RING, 1.0, 620), 0),
    ("the fuel station", (RING, 1.0, -20), 180),
    ("the west ring", (-RING, 1.0, -600), 180),
]


def free_levels():
    """One level object per start: the start marker, a fall volume and coins of its own (down a street of
    its own and round its start); the speed cameras are city extras that every start finds."""
    levels = []
    for n, (_, pos, yaw) in enumerate(STARTS):
        kids = [kit.marker("Start", pos, yaw),
                kit.volume("FallDetector", "FallDector", (0, -30, 0), (3000, 2, 3000))]
        pts = []
        # Coins down a different street for each start, and a ring of them round its first junction.
        c = GRID[(n * 3 + 1) % len(GRID)]
        for k in range(-5, 6):
            pts.append((c, k * 80 + 20) if n % 2 == 0 else (k * 80 + 20, c))
        for k in range(6):
            pts.append((pos[0] + (k - 3) * 3, pos[2] - 40 - k * 12))
        kids += coins("Coin", pts)
        levels.append({"name": f"FreeLevel{n}", "shown": False, "children": kids})
    return levels


def city_items():
    """Extras shown only in free drive: the fuel station, the speed cameras down the straight, bins along
    the streets."""
    kids = [kit.fuel_station("FuelStation", (STATION[0], 0, STATION[1]), 90), fuel_pumps()] + speed_cameras()
    # The old name of the station's roof, which the free-drive arrow points at.
    kids.append({"name": "StationRoof", "position": [STATION[0], 5.2, STATION[1]]})
    for i in range(16):
        kids.append({"name": f"Bin{i}", "layer": "Props", "position": [10, 0.5, 440 - i * 60],
                     "scale": [0.8, 1, 0.8],
                     "components": [{"type": "BoxCollider"},
                                    {"type": "MeshRenderer", "mesh": "box", "color": [0.2, 0.45, 0.25, 1]}]})
    return kids
