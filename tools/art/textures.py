"""The game's textures, drawn pixel by pixel: the shared kit atlas and the tiling ground and wall
textures. A fixed seed makes every run give the same bytes."""
import random

from .glb import write_png

ATLAS = 512
TILE = 64  # the atlas is 8 x 8 tiles


def tile_uv(col, row, cols=1, rows=1, inset=2):
    """The uv rectangle (u0, v0, u1, v1) of atlas tiles, pulled in a little against bleeding."""
    e = inset / ATLAS
    return (col * TILE / ATLAS + e, row * TILE / ATLAS + e, (col + cols) * TILE / ATLAS - e,
            (row + rows) * TILE / ATLAS - e)


# Atlas tiles by name: (column, row, columns, rows).
TILES = {
    "white": (0, 0, 1, 1),
    "chevron": (1, 0, 2, 1),
    "checker": (3, 0, 2, 1),
    "stripes": (5, 0, 2, 1),      # red and white, for barriers and kerb faces
    "grille": (7, 0, 1, 1),
    "tread": (0, 1, 1, 1),
    "plate": (1, 1, 1, 1),
    "bark": (2, 1, 1, 1),
    "leaves": (3, 1, 1, 1),
    "wood": (4, 1, 1, 1),
    "pump": (5, 1, 1, 1),
    "sign": (6, 1, 2, 1),         # the petrol station's sign
}


def uv(name):
    c, r, w, h = TILES[name]
    return tile_uv(c, r, w, h)


class Canvas:
    def __init__(self, w, h, color=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = bytearray(bytes((color[0], color[1], color[2], 255)) * (w * h))

    def set(self, x, y, c):
        i = (y * self.w + x) * 4
        self.px[i:i + 3] = bytes(max(0, min(255, int(v))) for v in c)

    def rect(self, x0, y0, x1, y1, fn):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, fn(x - x0, y - y0))

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def noise(rng, base, amount):
    k = rng.uniform(-amount, amount)
    return tuple(v + k for v in base)


def atlas(path):
    rng = random.Random(12)
    c = Canvas(ATLAS, ATLAS)

    def at(name, fn):
        col, row, w, h = TILES[name]
        c.rect(col * TILE, row * TILE, (col + w) * TILE, (row + h) * TILE, fn)

    at("white", lambda x, y: (255, 255, 255))
    # Chevrons point toward -v (the ramp's high end): yellow on black.
    at("chevron", lambda x, y: (250, 200, 20) if (y + abs(x - 64) // 2) % 32 < 14 else (25, 25, 28))
    at("checker", lambda x, y: (245, 245, 245) if ((x // 16) + (y // 16)) % 2 == 0 else (20, 20, 22))
    at("stripes", lambda x, y: (210, 30, 30) if (x // 32) % 2 == 0 else (240, 240, 240))
    at("grille", lambda x, y: (60, 62, 66) if y % 8 < 2 or x % 16 < 2 else (14, 14, 16))
    at("tread", lambda x, y: (34, 34, 36) if (x + y // 2) % 12 < 6 else (18, 18, 20))
    at("plate", lambda x, y: (30, 30, 40) if 16 < y < 48 and (x // 6) % 2 == 0 and 8 < x < 56 else (240, 236, 210))
    at("bark", lambda x, y: noise(rng, (95, 66, 40) if x % 9 < 6 else (70, 48, 30), 10))
    at("leaves", lambda x, y: noise(rng, (60, 120, 45) if (x * 7 + y * 3) % 11 < 6 else (45, 96, 36), 14))
    at("wood", lambda x, y: noise(rng, (150, 100, 55) if y % 16 < 13 else (90, 60, 35), 8))
    at("pump", lambda x, y: (235, 235, 235) if y < 20 else ((30, 140, 70) if y < 52 else (40, 40, 45)))
    # The sign: a red panel with a white bar and a white drop.
    def sign(x, y):
        if 8 < y < 56 and 10 < x < 54 and ((x - 32) ** 2 * 1.4 + (y - 36) ** 2 < 300 or (abs(x - 32) < 5 and 12 < y < 30)):
            return (250, 250, 250)
        if 20 < y < 44 and 70 < x < 118:
            return (250, 250, 250) if (y - 20) % 8 < 5 else (200, 30, 30)
        return (200, 30, 30)
    at("sign", sign)
    c.save(path)


def tiling(path, size, fn, seed):
    rng = random.Random(seed)
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            c.set(x, y, fn(x, y, rng))
    c.save(path)


def asphalt_px(x, y, rng):
    g = rng.uniform(-9, 9) + (6 if rng.random() < 0.04 else 0)
    return (48 + g, 50 + g, 54 + g)


def road(path):
    """A 14 m wide stretch of road, 28 m long per repeat: edge lines and a dashed centre line."""
    rng = random.Random(5)
    w, h = 256, 512
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            r, g, b = asphalt_px(x, y, rng)
            m = x * 14 / w  # metres across
            line = (0.5 < m < 0.65 or 13.35 < m < 13.5) or (6.92 < m < 7.08 and (y * 28 / h) % 6 < 3)
            if line:
                r, g, b = (228 + rng.uniform(-8, 4),) * 3
            if m < 0.35 or m > 13.65:  # gutter
                r, g, b = r * 0.8, g * 0.8, b * 0.8
            c.set(x, y, (r, g, b))
    c.save(path)


def grass_px(x, y, rng):
    k = rng.uniform(-14, 14)
    patch = 10 if ((x // 32) * 3 + (y // 32) * 5) % 7 == 0 else 0
    return (72 + k + patch, 124 + k + patch, 52 + k * 0.6)


def pavement_px(x, y, rng):
    joint = x % 64 < 2 or y % 64 < 2
    k = rng.uniform(-6, 6) + (((x // 64) * 5 + (y // 64) * 3) % 4) * 3
    return (110, 110, 112) if joint else (168 + k, 166 + k, 160 + k)


def kerb_px(x, y, rng):
    k = rng.uniform(-6, 6)
    return (200 + k, 40 + k, 36 + k) if (x // 64) % 2 == 0 else (236 + k, 236 + k, 230 + k)


def facade_px(x, y, rng):
    """Two windows wide and two floors tall per tile (6 m): frames, glass with a sky reflection, sills."""
    fx, fy = x % 128, y % 128
    wall = (222 + rng.uniform(-5, 5),) * 3
    if 24 <= fx < 104 and 22 <= fy < 96:
        if fx < 28 or fx >= 100 or fy < 26 or fy >= 92 or 62 <= fx < 66:
            return (70, 72, 78)
        sky = 1.0 - (fy - 26) / 80.0
        return (70 + 60 * sky, 96 + 60 * sky, 128 + 50 * sky)
    if 96 <= fy < 102 and 20 <= fx < 108:
        return (180, 180, 184)
    return wall


def build(folder):
    atlas(folder + "/kit_atlas.png")
    road(folder + "/road.png")
    tiling(folder + "/asphalt.png", 256, asphalt_px, 6)
    tiling(folder + "/grass.png", 256, grass_px, 7)
    tiling(folder + "/pavement.png", 256, pavement_px, 8)
    tiling(folder + "/kerb.png", 128, kerb_px, 9)
    tiling(folder + "/facade.png", 256, facade_px, 10)
