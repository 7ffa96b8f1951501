"""The garage cars and their wheels. Each car's body shape is the "body" of its file
(assets/cars/<id>.json), which also names the model file it becomes.

Car space is the car object's: origin at the chassis centre, the ground at y = -0.64, front at -z,
wheels centred at x = +-0.8, y = -0.30, z = +-1.3 (radius 0.34), which is where the raycast vehicle
puts them. The body is "paint" (the scene's colour); glass, lamps, tyres and trim keep their own.
The driver sits at hip height 0.30 with the head up to 0.67, so every roof clears 0.72.
"""
import math

from scenegen import car_data

from .glb import Material, Part
from .shapes import Mesh, strut
from .textures import uv

ATLAS = "kit_atlas.png"  # every part samples the atlas (plain parts its white corner): one texture, one draw

PAINT = Material("paint", (1, 1, 1, 1), metallic=0.3, roughness=0.4, texture=ATLAS)
GLASS = Material("glass", (0.12, 0.16, 0.22, 0.5), roughness=0.1, texture=ATLAS)
TRIM = Material("trim", (0.08, 0.08, 0.09, 1), texture=ATLAS)
CHROME = Material("chrome", (0.75, 0.76, 0.78, 1), metallic=1, roughness=0.3, texture=ATLAS)
HEAD = Material("headlight", (1.0, 0.97, 0.85, 1), emissive=(0.6, 0.58, 0.5), texture=ATLAS)
TAIL = Material("brake light", (0.75, 0.06, 0.05, 1), emissive=(0, 0, 0), texture=ATLAS)
ARCH = Material("arch", (0.03, 0.03, 0.035, 1), texture=ATLAS)
TRIM_TEX = Material("trim textured", (1, 1, 1, 1), texture=ATLAS)
TYRE = Material("tyre", (1, 1, 1, 1), texture=ATLAS, roughness=0.95)
RIM = Material("rim", (0.78, 0.79, 0.82, 1), metallic=1, roughness=0.35, texture=ATLAS)
RIM_DARK = Material("rim dark", (0.5, 0.52, 0.56, 1), metallic=1, roughness=0.35, texture=ATLAS)
STRIPE = Material("stripe", (0.95, 0.95, 0.95, 1), texture=ATLAS)
INTERIOR = Material("interior", (0.1, 0.1, 0.11, 1), texture=ATLAS)

# The shape keys of a car file's "body" and the names the drawing below uses for them.
SHAPE_KEYS = {"halfWidth": "half_width", "windBase": "wind_base", "roofFront": "roof_front", "roofBack": "roof_back",
              "rearBase": "rear_base"}


def shape(car):
    """A car file's body, keyed as the drawing below reads it."""
    return {SHAPE_KEYS.get(k, k): v for k, v in car.body.items()}


# id: (model file, shape), in garage order
CARS = {car.id: (car.model, shape(car)) for car in car_data.load()}

GROUND = -0.64
BOTTOM = -0.42
WHEEL_Z = 1.3
WHEEL_Y = -0.30


def ring(z, half_width, bottom, top, taper=0.07):
    """A body cross-section, counter-clockwise seen from behind."""
    w, t = half_width, half_width - taper
    mid = bottom + (top - bottom) * 0.55
    return [(w, bottom, z), (w, mid, z), (t, top, z), (-t, top, z), (-w, mid, z), (-w, bottom, z)]


def body_rings(c):
    L, w = c["length"], c["half_width"]
    f, r = -L / 2, L / 2
    boot = c.get("boot", c["tail"])
    stations = [
        (f, w - 0.08, BOTTOM + 0.06, c["nose"]),
        (f + 0.12, w - 0.02, BOTTOM, c["nose"] + 0.08),
        (f + 0.45, w, BOTTOM, (c["nose"] + c["bonnet"]) / 2 + 0.04),
        (c["wind_base"], w, BOTTOM, c["belt"] - 0.02),
        (c["rear_base"], w, BOTTOM, c["belt"]),
        (r - 0.3, w, BOTTOM, boot),
        (r - 0.08, w - 0.03, BOTTOM, c["tail"]),
        (r, w - 0.1, BOTTOM + 0.06, c["tail"] - 0.06),
    ]
    stations.sort(key=lambda s: s[0])
    return [ring(z, hw, b, t) for z, hw, b, t in stations]


def greenhouse(c, glass, paint):
    """Glass between the belt and the roof, with pillars and the roof panel in paint."""
    w = c["half_width"] - 0.09
    belt = c["belt"] - 0.02
    wr = w - 0.14
    roof = c["roof"]
    zf, z0, z1, zb = c["wind_base"], c["roof_front"], c["roof_back"], c["rear_base"]
    a = [(-w, belt, zf), (w, belt, zf)]
    b = [(-wr, roof, z0), (wr, roof, z0)]
    cc = [(-wr, roof, z1), (wr, roof, z1)]
    d = [(-w, belt, zb), (w, belt, zb)]
    # windscreen, rear window, the two sides
    glass.quad(a[0], a[1], b[1], b[0])
    glass.quad(d[1], d[0], cc[0], cc[1])
    glass.poly([a[1], d[1], cc[1], b[1]])
    glass.poly([d[0], a[0], b[0], cc[0]])
    # roof panel
    paint.box(((b[0][0] + b[1][0]) / 2, roof + 0.02, (z0 + z1) / 2), (2 * wr + 0.04, 0.04, z1 - z0 + 0.06))
    for side in (-1, 1):
        strut(paint, (side * w, belt, zf), (side * wr, roof, z0), 0.07)          # A pillar
        strut(paint, (side * w, belt, zb), (side * wr, roof, z1), 0.09)          # C pillar
        mid_belt = zf + (zb - zf) * 0.52
        mid_roof = z0 + (z1 - z0) * 0.52
        strut(paint, (side * (w + 0.005), belt, mid_belt), (side * (wr + 0.005), roof, mid_roof), 0.06)  # B pillar


ARCH_R = 0.43        # the cut-out's radius round the wheel centre (tyre 0.34: room to steer and bounce)
ARCH_RISE = 0.92     # the arch is a little flatter than a half circle
TUB_DEPTH = 0.3      # how far the wheel well reaches in from the body side
FLARE = (0.025, 0.06)  # the lip round each arch: how far it stands out, how wide it is


def _along(rings, k, z):
    """Point k of the body section at z, linearly between the loft's stations."""
    for r0, r1 in zip(rings, rings[1:]):
        z0, z1 = r0[k][2], r1[k][2]
        if z0 <= z <= z1:
            t = (z - z0) / (z1 - z0) if z1 > z0 else 0
            return tuple(r0[k][i] + (r1[k][i] - r0[k][i]) * t for i in range(3))
    return rings[0][k] if z < rings[0][k][2] else rings[-1][k]


def _arch_top(z, zc):
    d = max(0.0, ARCH_R * ARCH_R - (z - zc) ** 2)
    return WHEEL_Y + math.sqrt(d) * ARCH_RISE


def lower_sides(paint, rings, arches):
    """The body sides below the waist, cut round each wheel: the loft leaves these strips out."""
    for side, (lo, hi) in ((1, (0, 1)), (-1, (5, 4))):
        zs = {r[lo][2] for r in rings}
        for zc in arches:
            zs |= {zc + ARCH_R * math.cos(math.pi * i / 14) for i in range(15)}
        zs = sorted(zs)
        for z0, z1 in zip(zs, zs[1:]):
            if z1 - z0 < 1e-6:
                continue
            inside = next((zc for zc in arches if abs((z0 + z1) / 2 - zc) < ARCH_R), None)
            quad = []
            for z in (z0, z1):
                bottom, waist = _along(rings, lo, z), _along(rings, hi, z)
                low = bottom[1] if inside is None else min(_arch_top(z, inside), waist[1] - 0.02)
                quad.append(((bottom[0], low, z), waist))
            (a, b), (c, d) = quad
            if b[1] - a[1] > 1e-4 or d[1] - c[1] > 1e-4:
                paint.facing([a, c, d, b], (side, 0, 0))


def wheel_well(arch, paint, side, zc, rings):
    """The dark tub behind a cut-out and the painted lip that stands out round its edge."""
    n = 12
    pts = []
    for i in range(n + 1):
        z = zc + ARCH_R * math.cos(math.pi * i / n)
        waist = _along(rings, 1 if side > 0 else 4, z)
        x = _along(rings, 0 if side > 0 else 5, z)[0]
        pts.append((x, min(_arch_top(z, zc), waist[1] - 0.02), z))
    bottom = _along(rings, 0, zc)[1]
    inner = [(p[0] - side * TUB_DEPTH, p[1], p[2]) for p in pts]
    for (a, b), (c, d) in zip(zip(pts, inner), zip(pts[1:], inner[1:])):
        # the tub's ceiling faces the wheel
        mid = ((a[1] + c[1]) / 2 - WHEEL_Y, (a[2] + c[2]) / 2 - zc)
        arch.facing([a, c, d, b], (0, -mid[0], -mid[1]))
    arch.facing([(inner[0][0], bottom, inner[0][2])] + inner + [(inner[-1][0], bottom, inner[-1][2])], (side, 0, 0))
    out, width = FLARE
    for a, c in zip(pts, pts[1:]):
        def grow(p, k):
            dy, dz = p[1] - WHEEL_Y, p[2] - zc
            r = math.hypot(dy, dz) or 1
            return (p[0] + side * out, WHEEL_Y + dy * (r + k) / r, zc + dz * (r + k) / r)
        a0, c0, a1, c1 = grow(a, 0), grow(c, 0), grow(a, width), grow(c, width)
        paint.facing([a0, c0, c1, a1], (side, 0, 0))                      # the lip's face
        paint.facing([a, c, c0, a0], (0, WHEEL_Y - (a[1] + c[1]) / 2, zc - (a[2] + c[2]) / 2))  # its edge
        back_a, back_c = (a1[0] - side * out, a1[1], a1[2]), (c1[0] - side * out, c1[1], c1[2])
        paint.facing([a1, c1, back_c, back_a], (0, a1[1] - WHEEL_Y, a1[2] - zc))   # its outer rim


def car(name, c):
    paint, glass, trim, head, tail, arch, grille, chrome, stripe, interior = (Mesh() for _ in range(10))
    rings = body_rings(c)
    paint.loft(rings, skip={0, 4})
    lower_sides(paint, rings, (-WHEEL_Z, WHEEL_Z))
    L, w = c["length"], c["half_width"]
    f, r = -L / 2, L / 2
    if c["roof"] is not None:
        greenhouse(c, glass, paint)
    else:
        # open top: a raked windscreen in a frame and two roll hoops behind the seats
        ws = c["half_width"] - 0.12
        zf = c["wind_base"]
        top = (zf + 0.28, 0.62)
        glass.quad((-ws, c["belt"], zf), (ws, c["belt"], zf), (ws, top[1], top[0]), (-ws, top[1], top[0]))
        strut(trim, (-ws, top[1], top[0]), (ws, top[1], top[0]), 0.04)
        for x in (-0.38, 0.38):
            strut(trim, (x - 0.18, c["belt"], 0.95), (x - 0.1, 0.62, 0.95), 0.05)
            strut(trim, (x + 0.18, c["belt"], 0.95), (x + 0.1, 0.62, 0.95), 0.05)
            strut(trim, (x - 0.1, 0.62, 0.95), (x + 0.1, 0.62, 0.95), 0.05)
    # a dark cabin floor and seats show through the glass
    interior.box((0, c["belt"] - 0.04, (c["wind_base"] + c["rear_base"]) / 2),
                 (2 * (w - 0.14), 0.06, c["rear_base"] - c["wind_base"] - 0.2), faces="Y")
    for x in (-0.38, 0.38):
        interior.box((x, c["belt"] + 0.02, 0.62), (0.46, 0.1, 0.5))
        interior.box((x, c["belt"] + 0.14, 0.86), (0.46, 0.22, 0.1))  # low backs: the driver shows from behind
    # bumpers, grille, plates, lamps, mirrors
    trim.box((0, BOTTOM + 0.1, f - 0.02), (2 * w - 0.1, 0.16, 0.12))
    trim.box((0, BOTTOM + 0.1, r + 0.02), (2 * w - 0.1, 0.16, 0.12))
    trim.box((0, BOTTOM - 0.005, 0), (2 * w - 0.2, 0.01, L - 0.6), faces="y")
    nose_y = c["nose"]
    grille.box((0, (BOTTOM + 0.2 + nose_y) / 2, f + 0.03), (0.8, max(0.1, nose_y - BOTTOM - 0.24), 0.1), uv=uv("grille"))
    grille.box((0, BOTTOM + 0.12, f - 0.085), (0.42, 0.1, 0.01), uv=uv("plate"))
    grille.box((0, BOTTOM + 0.26, r + 0.005), (0.42, 0.1, 0.02), uv=uv("plate"))
    for side in (-1, 1):
        head.box((side * (w - 0.2), nose_y - 0.04, f + 0.1), (0.3, 0.09, 0.2))
        tail.box((side * (w - 0.18), c["tail"] - 0.08, r - 0.04), (0.3, 0.1, 0.1))
        # mirrors
        paint.box((side * (w + 0.06), c["belt"] + 0.08, c["wind_base"] + 0.12), (0.1, 0.08, 0.14))
        trim.box((side * (w + 0.01), c["belt"] + 0.05, c["wind_base"] + 0.14), (0.06, 0.03, 0.05))
        for z in (-WHEEL_Z, WHEEL_Z):
            wheel_well(arch, paint, side, z, rings)
    if c.get("spoiler"):
        h = c["spoiler"]
        trim.box((0, h, r - 0.22), (2 * w - 0.1, 0.04, 0.3))
        for side in (-1, 1):
            trim.box((side * (w - 0.3), (h + c.get("boot", c["tail"])) / 2, r - 0.22),
                     (0.05, h - c.get("boot", c["tail"]), 0.14))
    if c.get("stripes"):
        for x in (-0.16, 0.16):
            stripe.box((x, c["bonnet"] + 0.045, f + 0.7), (0.14, 0.01, 1.1), faces="Y")
    if c.get("bed"):
        # the open load bed behind the cab: a dark floor and painted walls
        z0, z1 = c["rear_base"] + 0.12, r - 0.1
        interior.box((0, c["belt"] + 0.005, (z0 + z1) / 2), (2 * (w - 0.09), 0.01, z1 - z0), faces="Y")
        for side in (-1, 1):
            paint.box((side * (w - 0.05), c["belt"] + 0.12, (z0 + z1) / 2), (0.08, 0.24, z1 - z0))
        paint.box((0, c["belt"] + 0.12, z1), (2 * w - 0.1, 0.24, 0.08))
        paint.box((0, c["belt"] + 0.12, z0), (2 * w - 0.1, 0.24, 0.08))

    parts = [Part("body", PAINT, *_arrays(paint)), Part("trim", TRIM, *_arrays(trim)),
             Part("arches", ARCH, *_arrays(arch)), Part("head lights", HEAD, *_arrays(head)),
             Part("tail lights", TAIL, *_arrays(tail)), Part("grille", TRIM_TEX, *_arrays(grille)),
             Part("interior", INTERIOR, *_arrays(interior)), Part("glass", GLASS, *_arrays(glass))]
    if stripe.positions:
        parts.append(Part("stripes", STRIPE, *_arrays(stripe)))
    return [p for p in parts if p.positions]


def _arrays(m):
    return m.positions, m.normals, m.uvs, m.indices


def wheel(style):
    """A wheel with its axle on x, centred at the origin, its rim on both faces: one model serves
    either side of the car (one mesh, one draw for all four)."""
    tyre, rim = Mesh(), Mesh()
    tyre.cylinder((0, 0, 0), 0.34, 0.24, axis="x", segments=22, uv=uv("tread"), cap_uv=uv("tread"))
    rim.cylinder((0.115, 0, 0), 0.22, 0.02, axis="x", segments=18)
    rim.cylinder((0.13, 0, 0), 0.06, 0.03, axis="x", segments=10)
    spokes = 5 if style == "sport" else 8
    for i in range(spokes):
        a = 2 * math.pi * i / spokes
        p = (0.128, math.cos(a) * 0.19, math.sin(a) * 0.19)
        if style == "sport":
            strut(rim, (0.128, 0, 0), p, 0.05)
        else:
            rim.box(p, (0.012, 0.04, 0.04))
    rim.extend(rim.mirrored_x())
    mat = RIM if style == "steel" else RIM_DARK
    return [Part("tyre", TYRE, *_arrays(tyre)), Part("rim", mat, *_arrays(rim))]
