"""The level kit: one model per prefab of assets/prefabs/kit_*.json.

Two kinds of piece, as the prefabs are made:
  - unit pieces fill the box -0.5..0.5 and the scene scales them (road, kerb, barrier, ramp, bay,
    building); their surfaces that must not stretch are laid in world space (material extras
    "worldUvTile", metres per texture repeat);
  - sized pieces are in metres with their base at the origin (cone, bench, lamp, tree, gate, arch,
    fuel station, parked car).
"""
import math

from . import cars
from .glb import Material, Part, write_glb
from .shapes import Mesh, strut
from .textures import uv

ATLAS = "kit_atlas.png"


def mat(name, color, texture=None, emissive=(0, 0, 0), tile=None):
    m = Material(name, color, emissive=emissive, texture=texture)
    if tile:
        m.extras = {"worldUvTile": tile}
    return m


PLAIN = lambda name, color: mat(name, color, ATLAS)  # noqa: E731  atlas white: shares the kit's one texture


def parts_of(pairs):
    out = []
    for name, (material, mesh) in pairs.items():
        if mesh.positions:
            out.append(Part(name, material, mesh.positions, mesh.normals, mesh.uvs, mesh.indices))
    return out


def unit_box(mesh, uvr=None, faces="xXyYzZ"):
    mesh.box((0, 0, 0), (1, 1, 1), uv=uvr or (0, 0, 1, 1), faces=faces)


# --------------------------------------------------------------------------------------------------
# Unit pieces


def road():
    """Top: the road texture across the width (the scene repeats it along z); sides: kerb stone."""
    top, sides = Mesh(), Mesh()
    top.box((0, 0, 0), (1, 1, 1), uv=(0, 0, 1, 1), faces="Y")
    sides.box((0, 0, 0), (1, 1, 1), faces="xXyzZ")
    road_mat = mat("road", (1, 1, 1, 1), "road.png")
    road_mat.extras = {"repeatAlongZ": 28}
    return parts_of({"asphalt": (road_mat, top),
                     "edge": (mat("edge", (0.55, 0.55, 0.56, 1), "asphalt.png", tile=4), sides)})


def kerb():
    """Striped faces, a plain concrete top."""
    sides, top = Mesh(), Mesh()
    unit_box(sides, faces="xXzZ")
    top.box((0, 0, 0), (1, 1, 1), faces="Y")
    return parts_of({"kerb": (mat("paint kerb", (1, 1, 1, 1), "kerb.png", tile=2), sides),
                     "top": (mat("top", (0.78, 0.78, 0.75, 1), "asphalt.png", tile=3), top)})


def barrier():
    """A crash barrier: striped faces on a dark foot."""
    m, foot = Mesh(), Mesh()
    m.box((0, 0.1, 0), (1, 0.8, 1))
    foot.box((0, -0.4, 0), (1.02, 0.2, 1.02), faces="xXzZ")
    # the foot darkens the same striped texture, so the barrier stays one part (one draw)
    return parts_of({"stripes": (mat("paint barrier", (1, 1, 1, 1), "kerb.png", tile=2.4), m),
                     "foot": (mat("foot", (0.15, 0.15, 0.16, 1), "kerb.png", tile=2.4), foot)})


def ramp():
    """The wedge of the physics: rising from -z (height 0) to +z... as the built-in ramp mesh does;
    chevrons on the slope point up it."""
    slope, body = Mesh(), Mesh()
    a, b, c, d = (-0.5, -0.5, -0.5), (0.5, -0.5, -0.5), (0.5, 0.5, 0.5), (-0.5, 0.5, 0.5)
    slope.poly([a, b, c, d], uv("chevron"))
    body.poly([(0.5, -0.5, 0.5), (0.5, -0.5, -0.5), (0.5, 0.5, 0.5)])
    body.poly([(-0.5, -0.5, -0.5), (-0.5, -0.5, 0.5), (-0.5, 0.5, 0.5)])
    body.quad((-0.5, -0.5, 0.5), (0.5, -0.5, 0.5), (0.5, 0.5, 0.5), (-0.5, 0.5, 0.5))
    body.quad((-0.5, -0.5, -0.5), (0.5, -0.5, -0.5), (0.5, -0.5, 0.5), (-0.5, -0.5, 0.5))
    return parts_of({"chevrons": (mat("chevrons", (1, 1, 1, 1), ATLAS), slope),
                     "sides": (mat("sides", (1, 1, 1, 1), "kerb.png", tile=2), body)})


def bay():
    """One bay's markings, flat at y = 0, x width, z length, stop end at -z: side lines, a stop bar, a
    'P' box at the stop end and a darker fill."""
    fill, lines, mark = Mesh(), Mesh(), Mesh()
    fill.box((0, 0, 0), (0.96, 0.004, 0.97), faces="Y")
    for x in (-0.48, 0.48):
        lines.box((x, 0.004, 0), (0.05, 0.004, 1.0), faces="Y")
    lines.box((0, 0.004, -0.49), (1.01, 0.004, 0.03), faces="Y")
    # a 'P' in yellow, near the stop end
    mark.box((-0.08, 0.006, -0.25), (0.06, 0.004, 0.3), faces="Y")
    mark.box((0.0, 0.006, -0.37), (0.2, 0.004, 0.05), faces="Y")
    mark.box((0.0, 0.006, -0.25), (0.2, 0.004, 0.05), faces="Y")
    mark.box((0.08, 0.006, -0.31), (0.05, 0.004, 0.12), faces="Y")
    return parts_of({"fill": (PLAIN("fill", (0.13, 0.13, 0.15, 1)), fill),
                     "lines": (PLAIN("lines", (0.97, 0.97, 0.95, 1)), lines),
                     "mark": (PLAIN("mark", (1.0, 0.8, 0.1, 1)), mark)})


def building():
    """A block of unit size: window facades (world mapped, 6 m a tile), a parapet and a roof with a plant
    room, a dark plinth."""
    walls, roof, trim = Mesh(), Mesh(), Mesh()
    walls.box((0, 0, 0), (1, 1, 1), faces="xXzZ")
    roof.box((0, 0.4995, 0), (0.98, 0.001, 0.98), faces="Y")
    for (cx, cz, sx, sz) in ((0, -0.495, 1.0, 0.01), (0, 0.495, 1.0, 0.01), (-0.495, 0, 0.01, 1.0), (0.495, 0, 0.01, 1.0)):
        trim.box((cx, 0.505, cz), (sx, 0.02, sz))
    trim.box((0.15, 0.53, 0.1), (0.25, 0.06, 0.2))
    trim.box((0, -0.49, 0), (1.004, 0.02, 1.004), faces="xXzZ")
    return parts_of({"facade": (mat("paint facade", (1, 1, 1, 1), "facade.png", tile=6), walls),
                     "roof": (PLAIN("roof", (0.42, 0.42, 0.45, 1)), roof),
                     "trim": (PLAIN("trim", (0.3, 0.3, 0.33, 1)), trim)})


# --------------------------------------------------------------------------------------------------
# Sized pieces (metres, base at the origin)


def cone():
    body, band, base = Mesh(), Mesh(), Mesh()
    body.cylinder((0, 0.42, 0), 0.2, 0.7, segments=16, radius_top=0.035)
    band.cylinder((0, 0.48, 0), 0.125, 0.14, segments=16, radius_top=0.1, caps=False)
    # pushed just outside the cone
    band.positions = [(x * 1.06, y, z * 1.06) for x, y, z in band.positions]
    base.box((0, 0.025, 0), (0.45, 0.05, 0.45))
    return parts_of({"cone": (PLAIN("cone", (1.0, 0.38, 0.05, 1)), body),
                     "band": (PLAIN("reflective band", (0.97, 0.97, 0.95, 1)), band),
                     "base": (PLAIN("base", (0.12, 0.12, 0.13, 1)), base)})


def bench():
    wood, metal = Mesh(), Mesh()
    for i in range(3):
        wood.box((0, 0.45, -0.16 + i * 0.16), (1.8, 0.05, 0.13), uv=uv("wood"))
    for i in range(2):
        wood.box((0, 0.65 + i * 0.16, -0.24), (1.8, 0.12, 0.04), uv=uv("wood"))
    for x in (-0.75, 0.75):
        metal.box((x, 0.21, 0.0), (0.06, 0.42, 0.42))
        strut(metal, (x, 0.45, -0.22), (x, 0.9, -0.27), 0.05)
    return parts_of({"wood": (mat("wood", (1, 1, 1, 1), ATLAS), wood),
                     "metal": (PLAIN("metal", (0.16, 0.17, 0.18, 1)), metal)})


def lamp():
    pole, head, glow = Mesh(), Mesh(), Mesh()
    pole.cylinder((0, 3.0, 0), 0.09, 6.0, segments=10, radius_top=0.06)
    pole.cylinder((0, 0.3, 0), 0.14, 0.6, segments=10)
    strut(pole, (0, 5.85, 0), (-1.3, 5.95, 0), 0.08)
    head.box((-1.3, 5.9, 0), (0.6, 0.12, 0.32))
    glow.box((-1.3, 5.835, 0), (0.5, 0.01, 0.24), faces="y")
    return parts_of({"pole": (PLAIN("pole", (0.28, 0.3, 0.33, 1)), pole),
                     "head": (PLAIN("head", (0.2, 0.21, 0.23, 1)), head),
                     "lamp": (mat("lamp", (1.0, 0.93, 0.7, 1), ATLAS, emissive=(1.0, 0.9, 0.6)), glow)})


def tree():
    trunk, crown = Mesh(), Mesh()
    trunk.cylinder((0, 1.3, 0), 0.2, 2.6, segments=8, radius_top=0.14, uv=uv("bark"))
    # three stacked, turned cones read as a crown from every side
    for i, (y, r, h) in enumerate(((2.6, 1.7, 1.8), (3.5, 1.35, 1.6), (4.3, 0.9, 1.4))):
        crown.cylinder((0, y + h / 2, 0), r, h, segments=9, radius_top=0.05, uv=uv("leaves"))
    return parts_of({"bark": (mat("bark", (1, 1, 1, 1), ATLAS), trunk),
                     "leaves": (mat("leaves", (1, 1, 1, 1), ATLAS), crown)})


def gate():
    """A checkpoint: two posts and a banner, 10 m wide, banner 4 m up."""
    posts, banner, check = Mesh(), Mesh(), Mesh()
    for x in (-5.2, 5.2):
        posts.box((x, 2.2, 0), (0.3, 4.4, 0.3))
        posts.box((x, 0.1, 0), (0.6, 0.2, 0.6))
    banner.box((0, 4.2, 0), (10.4, 0.6, 0.2))
    check.box((0, 4.2, 0), (10.5, 0.2, 0.22), uv=uv("checker"), faces="zZ")
    return parts_of({"posts": (PLAIN("posts", (0.95, 0.95, 0.95, 1)), posts),
                     "banner": (PLAIN("banner", (0.1, 0.55, 0.95, 1)), banner),
                     "check": (mat("check", (1, 1, 1, 1), ATLAS), check)})


def arch():
    """The finish: two towers and a chequered banner 12 m wide, a flag on each tower."""
    towers, banner, flag = Mesh(), Mesh(), Mesh()
    for x in (-6.3, 6.3):
        towers.box((x, 2.8, 0), (0.7, 5.6, 0.7))
        strut(towers, (x, 5.6, 0), (x, 7.2, 0), 0.06)
        flag.poly([(x, 6.4, 0), (x + (0.9 if x < 0 else -0.9), 6.8, 0), (x, 7.2, 0)], uv("checker"))
        flag.poly([(x, 7.2, 0), (x + (0.9 if x < 0 else -0.9), 6.8, 0), (x, 6.4, 0)], uv("checker"))
    banner.box((0, 5.2, 0), (12.6, 1.0, 0.5), uv=uv("checker"))
    return parts_of({"towers": (PLAIN("towers", (0.15, 0.15, 0.17, 1)), towers),
                     "banner": (mat("banner", (1, 1, 1, 1), ATLAS), banner),
                     "flags": (mat("flags", (1, 1, 1, 1), ATLAS), flag)})


def fuel_station():
    """16 x 10 m: a white canopy with a red band on four pillars, two pumps on islands, a sign."""
    canopy, red, pumps, kerb_m, sign = Mesh(), Mesh(), Mesh(), Mesh(), Mesh()
    canopy.box((0, 5.2, 0), (16, 0.6, 10))
    red.box((0, 4.95, 0), (16.1, 0.3, 10.1), faces="xXzZ")
    canopy.box((0, 4.89, 0), (15.6, 0.02, 9.6), faces="y")
    for x, z in ((-7, -4), (7, -4), (-7, 4), (7, 4)):
        red.box((x, 2.4, z), (0.4, 4.8, 0.4))
    for x in (-2.5, 2.5):
        kerb_m.box((x, 0.08, 0), (1.4, 0.16, 3.2))
        pumps.box((x, 0.95, 0), (0.8, 1.6, 0.6), uv=uv("pump"), side_uv=uv("pump"))
    sign.box((9.5, 3.5, 5.5), (0.3, 1.4, 2.8), uv=uv("sign"), side_uv=uv("sign"))
    red.box((9.5, 1.4, 5.5), (0.25, 2.8, 0.25))
    return parts_of({"canopy": (PLAIN("canopy", (0.95, 0.95, 0.95, 1)), canopy),
                     "band": (PLAIN("band", (0.85, 0.16, 0.14, 1)), red),
                     "pumps": (mat("pumps", (1, 1, 1, 1), ATLAS), pumps),
                     "islands": (PLAIN("islands", (0.7, 0.7, 0.68, 1)), kerb_m),
                     "sign": (mat("sign", (1, 1, 1, 1), ATLAS), sign)})


def parked_car():
    """A parked hatch standing on the ground (base at the origin), wheels included, front at -z."""
    parts = cars.car("hatch", cars.CARS["hatch"][1])
    for x in (-0.8, 0.8):
        for z in (-cars.WHEEL_Z, cars.WHEEL_Z):
            for w in cars.wheel("steel"):
                w.positions = [(p[0] + x, p[1] + cars.WHEEL_Y, p[2] + z) for p in w.positions]
                parts.append(w)
    lift = -cars.GROUND
    for p in parts:
        p.positions = [(x, y + lift, z) for x, y, z in p.positions]
    # glass of a parked car is dark: nobody sits inside
    for p in parts:
        if p.material is cars.GLASS:
            p.material = Material("glass dark", (0.1, 0.13, 0.18, 1), roughness=0.1)
    return parts


PIECES = {"road": road, "kerb": kerb, "bay": bay, "parked_car": parked_car, "cone": cone, "barrier": barrier,
          "ramp": ramp, "gate": gate, "arch": arch, "building": building, "tree": tree, "lamp": lamp,
          "fuel_station": fuel_station, "bench": bench}
