"""Geometry for the art scripts: a mesh builder with boxes, lofts, cylinders and cones.

Coordinates are the game's: metres, +y up, -z forward. Faces are counter-clockwise seen from outside.
Every face gets texture coordinates inside `uv` (a rectangle of the shared atlas), so parts of one
model that share the atlas draw together.
"""
import math

WHITE_UV = (0.0, 0.0, 0.125, 0.125)  # the atlas' plain white corner


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    length = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) or 1.0
    return (a[0] / length, a[1] / length, a[2] / length)


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def poly(self, pts, uv=WHITE_UV, uvs=None):
        """A flat convex polygon (3 or more points, counter-clockwise from outside)."""
        n = _norm(_cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0])))
        base = len(self.positions)
        u0, v0, u1, v1 = uv
        corners = uvs or [(u0, v1), (u1, v1), (u1, v0), (u0, v0)]
        for i, p in enumerate(pts):
            self.positions.append(tuple(p))
            self.normals.append(n)
            self.uvs.append(corners[i % len(corners)])
        for i in range(1, len(pts) - 1):
            self.indices += [base, base + i, base + i + 1]

    def quad(self, a, b, c, d, uv=WHITE_UV):
        self.poly([a, b, c, d], uv)

    def facing(self, pts, outward, uv=WHITE_UV):
        """A flat convex polygon whose front faces along `outward`, whichever way round pts run."""
        n = _cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0]))
        if sum(n[i] * outward[i] for i in range(3)) < 0:
            pts = list(reversed(pts))
        self.poly(pts, uv)

    def box(self, center, size, uv=WHITE_UV, faces="xXyYzZ", side_uv=None):
        """An axis-aligned box; `faces` picks the sides to make (x = -x side, X = +x side, ...)."""
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
        s = side_uv or uv
        if "X" in faces: self.quad((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), s)
        if "x" in faces: self.quad((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), s)
        if "Y" in faces: self.quad((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), uv)
        if "y" in faces: self.quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), uv)
        if "Z" in faces: self.quad((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), s)
        if "z" in faces: self.quad((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), s)

    def loft(self, rings, uv=WHITE_UV, cap_start=True, cap_end=True, skip=()):
        """Joins rings of points (each the same count, counter-clockwise seen from the ring's -z side
        looking toward +z... any consistent order) into a closed tube with flat facets. `skip` leaves
        out the strips from ring point i to i + 1 (panels the caller makes itself)."""
        for r0, r1 in zip(rings, rings[1:]):
            n = len(r0)
            for i in range(n):
                if i in skip:
                    continue
                j = (i + 1) % n
                a, b, c, d = r0[i], r0[j], r1[j], r1[i]
                if a == b and c == d:
                    continue
                if a == b:
                    self.poly([a, c, d], uv)
                elif c == d:
                    self.poly([a, b, c], uv)
                else:
                    self.quad(a, b, c, d, uv)
        if cap_start:
            self.poly(list(reversed(rings[0])), uv)
        if cap_end:
            self.poly(list(rings[-1]), uv)

    def cylinder(self, center, radius, length, axis="y", segments=16, uv=WHITE_UV, cap_uv=None,
                 radius_top=None, caps=True):
        """A cylinder (or cone frustum when radius_top differs) along x, y or z through `center`."""
        rt = radius if radius_top is None else radius_top

        def at(angle, r, t):
            c, s = math.cos(angle) * r, math.sin(angle) * r
            if axis == "y":
                return (center[0] + c, center[1] + t, center[2] - s)
            if axis == "x":
                return (center[0] + t, center[1] + c, center[2] + s)
            return (center[0] - s, center[1] + c, center[2] + t)

        h = length / 2
        bottom = [at(2 * math.pi * i / segments, radius, -h) for i in range(segments)]
        top = [at(2 * math.pi * i / segments, rt, h) for i in range(segments)]
        u0, v0, u1, v1 = uv
        for i in range(segments):
            j = (i + 1) % segments
            ua = u0 + (u1 - u0) * i / segments
            ub = u0 + (u1 - u0) * (i + 1) / segments
            pts = [bottom[i], bottom[j], top[j], top[i]] if rt > 0 else [bottom[i], bottom[j], top[i]]
            base = len(self.positions)
            # smooth normals round the side
            for k, p in enumerate(pts):
                ang = 2 * math.pi * (i if k in (0, 3) else i + 1) / segments
                q = at(ang, 1.0, 0.0)
                n = _norm(_sub(q, center))
                if rt != radius:
                    slope = (radius - rt) / length
                    ax = {"y": (0, 1, 0), "x": (1, 0, 0), "z": (0, 0, 1)}[axis]
                    n = _norm((n[0] + ax[0] * slope, n[1] + ax[1] * slope, n[2] + ax[2] * slope))
                self.positions.append(p)
                self.normals.append(n)
                self.uvs.append((ua if k in (0, 3) else ub, v1 if k < 2 else v0))
            self.indices += [base, base + 1, base + 2]
            if len(pts) == 4:
                self.indices += [base, base + 2, base + 3]
        if caps:
            self.poly(list(reversed(bottom)), cap_uv or uv)
            if rt > 0:
                self.poly(top, cap_uv or uv)

    def mirrored_x(self):
        m = Mesh()
        for p, n, t in zip(self.positions, self.normals, self.uvs):
            m.positions.append((-p[0], p[1], p[2]))
            m.normals.append((-n[0], n[1], n[2]))
            m.uvs.append(t)
        for i in range(0, len(self.indices), 3):
            a, b, c = self.indices[i:i + 3]
            m.indices += [a, c, b]
        return m

    def extend(self, other):
        base = len(self.positions)
        self.positions += other.positions
        self.normals += other.normals
        self.uvs += other.uvs
        self.indices += [base + i for i in other.indices]


def strut(mesh, p0, p1, thickness, uv=WHITE_UV):
    """A square bar from p0 to p1 (pillars, rails, arms)."""
    d = _norm(_sub(p1, p0))
    up = (0, 1, 0) if abs(d[1]) < 0.9 else (1, 0, 0)
    a = _norm(_cross(d, up))
    b = _cross(a, d)
    h = thickness / 2
    ring = []
    for sa, sb in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
        ring.append((a[0] * sa * h + b[0] * sb * h, a[1] * sa * h + b[1] * sb * h, a[2] * sa * h + b[2] * sb * h))
    r0 = [(p0[0] + o[0], p0[1] + o[1], p0[2] + o[2]) for o in ring]
    r1 = [(p1[0] + o[0], p1[1] + o[1], p1[2] + o[2]) for o in ring]
    # the loft expects rings counter-clockwise seen from the end; check with the first facet
    probe = Mesh()
    probe.loft([r0, r1], uv, False, False)
    n = probe.normals[0]
    mid = ((r0[0][0] + r0[1][0]) / 2 - p0[0], (r0[0][1] + r0[1][1]) / 2 - p0[1], (r0[0][2] + r0[1][2]) / 2 - p0[2])
    if n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] < 0:
        r0, r1 = list(reversed(r0)), list(reversed(r1))
    mesh.loft([r0, r1], uv)
