"""The driver at the wheel: the body (torso, neck and head), one limb shape that every arm, leg, hand
and foot bone draws scaled, and the steering wheel.

Driver space is the Torso object's: hips at the origin, +y up, facing -z (the car's front); the
shoulders are at x = +-0.15, y = 0.24 and the head's top stays under 0.37 (the roofs clear 0.42 over
the hips). A limb runs from its joint at the origin along -z to z = -1 and is 1 across; the scene
sizes it per bone. The wheel lies in the xy plane with its column along z.
"""
import math

from .glb import Material, Part
from .shapes import Mesh

ATLAS = "kit_atlas.png"
SHIRT = Material("paint shirt", (1, 1, 1, 1), texture=ATLAS)  # takes the renderer's colour
SKIN = Material("skin", (0.93, 0.75, 0.6, 1), texture=ATLAS)
HAIR = Material("hair", (0.22, 0.14, 0.08, 1), texture=ATLAS)
DARK = Material("eyes", (0.06, 0.05, 0.05, 1), texture=ATLAS)
LIMB = Material("paint limb", (1, 1, 1, 1), texture=ATLAS)
WHEEL = Material("wheel rim", (0.07, 0.07, 0.08, 1), texture=ATLAS)
HUB = Material("wheel hub", (0.35, 0.36, 0.38, 1), metallic=1, roughness=0.4, texture=ATLAS)


def _arrays(m):
    return m.positions, m.normals, m.uvs, m.indices


def ellipsoid(mesh, centre, radii, rings=8, segments=12, top=0.0, bottom=math.pi):
    """An ellipsoid (or a band of it between polar angles top..bottom) with smooth normals."""
    cx, cy, cz = centre
    rx, ry, rz = radii
    base = len(mesh.positions)
    for i in range(rings + 1):
        th = top + (bottom - top) * i / rings
        for j in range(segments + 1):
            ph = 2 * math.pi * j / segments
            n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            mesh.positions.append((cx + rx * n[0], cy + ry * n[1], cz + rz * n[2]))
            g = (n[0] / rx, n[1] / ry, n[2] / rz)
            k = math.sqrt(sum(v * v for v in g)) or 1
            mesh.normals.append(tuple(v / k for v in g))
            mesh.uvs.append((0.01, 0.01))
    row = segments + 1
    for i in range(rings):
        for j in range(segments):
            a, b = base + i * row + j, base + i * row + j + 1
            c, d = a + row, b + row
            mesh.indices += [a, b, d, a, d, c]


def _ring(y, hw, hd, n=10, z0=0.0):
    # clockwise seen from above, so the loft's faces look out
    return [(hw * math.cos(2 * math.pi * k / n), y, z0 - hd * math.sin(2 * math.pi * k / n)) for k in range(n)]


def body():
    shirt, skin, hair, dark = Mesh(), Mesh(), Mesh(), Mesh()
    # waist, belly, chest, shoulders, the shoulder tops; lofted bottom to top
    shirt.loft([_ring(0.0, 0.12, 0.075), _ring(0.1, 0.125, 0.08), _ring(0.19, 0.14, 0.085),
                _ring(0.245, 0.155, 0.075), _ring(0.275, 0.1, 0.055)])
    ellipsoid(shirt, (0.15, 0.24, 0), (0.04, 0.04, 0.045), rings=5, segments=8)    # shoulder caps
    ellipsoid(shirt, (-0.15, 0.24, 0), (0.04, 0.04, 0.045), rings=5, segments=8)
    skin.cylinder((0, 0.285, 0), 0.033, 0.05, segments=10, caps=False)              # neck
    ellipsoid(skin, (0, 0.305, 0), (0.062, 0.068, 0.066))                          # head
    ellipsoid(hair, (0, 0.309, 0.006), (0.066, 0.065, 0.07), top=0, bottom=1.75)   # hair over the crown and back
    skin.box((0, 0.298, -0.068), (0.018, 0.026, 0.02))                             # nose
    for x in (-0.064, 0.064):
        skin.box((x, 0.302, 0.002), (0.014, 0.028, 0.022))                         # ears
    for x in (-0.024, 0.024):
        dark.box((x, 0.317, -0.06), (0.014, 0.008, 0.01))                          # eyes
        dark.box((x, 0.33, -0.058), (0.02, 0.005, 0.01))                           # brows
    return [Part("shirt", SHIRT, *_arrays(shirt)), Part("skin", SKIN, *_arrays(skin)),
            Part("hair", HAIR, *_arrays(hair)), Part("eyes", DARK, *_arrays(dark))]


def limb():
    """A rounded bar from the joint (origin) to z = -1, 1 across, a little thinner toward its end."""
    m = Mesh()
    rings = [(-0.0, 0.3), (-0.06, 0.48), (-0.2, 0.5), (-0.8, 0.44), (-0.94, 0.42), (-1.0, 0.26)]
    m.loft([[(r * math.cos(2 * math.pi * k / 10), -r * math.sin(2 * math.pi * k / 10), z) for k in range(10)]
            for z, r in rings])
    return [Part("limb", LIMB, *_arrays(m))]


def steering_wheel():
    """A rim (a torus), three spokes and the hub, facing the driver along +z."""
    rim, hub = Mesh(), Mesh()
    R, r, n, k = 0.105, 0.013, 24, 6
    base = len(rim.positions)
    for i in range(n + 1):
        a = 2 * math.pi * i / n
        for j in range(k + 1):
            b = 2 * math.pi * j / k
            nx, ny, nz = math.cos(a) * math.cos(b), math.sin(a) * math.cos(b), math.sin(b)
            rim.positions.append(((R + r * math.cos(b)) * math.cos(a), (R + r * math.cos(b)) * math.sin(a), r * nz))
            rim.normals.append((nx, ny, nz))
            rim.uvs.append((0.01, 0.01))
    for i in range(n):
        for j in range(k):
            a0 = base + i * (k + 1) + j
            a1 = a0 + k + 1
            rim.indices += [a0, a1, a1 + 1, a0, a1 + 1, a0 + 1]
    for ang in (0, math.pi, 1.5 * math.pi):  # spokes left, right and down
        c, s = math.cos(ang), math.sin(ang)
        mid = (c * R / 2, s * R / 2, 0.004)
        hub.box(mid, (abs(c) * R + 0.012, abs(s) * R + 0.012, 0.01))
    hub.cylinder((0, 0, 0.006), 0.03, 0.03, axis="z", segments=12)
    return [Part("rim", WHEEL, *_arrays(rim)), Part("hub", HUB, *_arrays(hub))]


PIECES = {"driver_body": body, "driver_limb": limb, "steering_wheel": steering_wheel}
