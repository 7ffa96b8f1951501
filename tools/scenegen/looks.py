"""What makes each level recognisable from its start camera by shape, not by hue alone: a landmark
with its own silhouette beside the way ahead, carrying a board with the level's number in big
seven-segment digits (white on a dark board), and a ground marking of its own pattern just ahead of
the car (zigzags, dashes, chevrons, bars, double lines, a chequered line).

Every piece is drawn only (a mesh, no collider): the marks lie on the road and the landmarks stand
beyond the walls or off the course, so they change nothing a drive does.

parking.py and stunts.py call landmark() and ground_marks().
"""
import math

from . import level_kit as kit

WHITE = (0.95, 0.95, 0.92, 1)
BOARD = (0.07, 0.08, 0.12, 1)
STEEL = (0.55, 0.57, 0.6, 1)
LANDMARK_TINTS = [(0.85, 0.35, 0.2, 1), (0.25, 0.5, 0.85, 1), (0.9, 0.75, 0.2, 1), (0.35, 0.7, 0.4, 1),
                  (0.75, 0.75, 0.78, 1), (0.6, 0.35, 0.7, 1)]

# The seven segments of a digit: a top, b top right, c bottom right, d bottom, e bottom left, f top
# left, g middle.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
            "7": "abc", "8": "abcdefg", "9": "abcdfg"}

KINDS = ["tower", "water_tower", "crane", "twin", "globe", "stack", "arch", "windmill", "flags", "billboard",
         "pyramid", "mast"]
PATTERNS = ["zigzag", "dashes", "chevrons", "bars", "double", "chequer"]


class Piece:
    """Parts placed in a frame facing `yaw`: lat to its right, up, lon ahead (away from the viewer)."""

    def __init__(self, prefix, x, y, z, yaw, size=1.0):
        self.prefix, self.x, self.y, self.z, self.yaw, self.s = prefix, x, y, z, yaw, size
        self.objects = []

    def at(self, lat, up, lon):
        f, r = kit.forward(self.yaw), kit.right(self.yaw)
        return (self.x + r[0] * lat + f[0] * lon, self.y + up, self.z + r[1] * lat + f[1] * lon)

    def part(self, lat, up, lon, size, color, mesh="box", roll=0.0, turn=0.0):
        """A part whose centre is (lat, up, lon); `turn` turns it about the vertical."""
        s = self.s
        o = {"name": f"{self.prefix}{len(self.objects)}",
             "position": [round(v, 3) for v in self.at(lat * s, up * s, lon * s)],
             "scale": [round(v * s, 3) for v in size],
             "components": [{"type": "MeshRenderer", "mesh": mesh, "color": list(color), "castShadows": False}]}
        if roll or turn or self.yaw:
            o["rotation"] = [0, round(self.yaw + turn, 2), round(roll, 2)]
        self.objects.append(o)


def digits(p, text, lat, up, lon, height):
    """`text` in seven-segment digits centred at (lat, up), drawn on the viewer's side of lon."""
    w, t = height * 0.55, height * 0.14
    pitch = w + height * 0.25
    x0 = lat - pitch * (len(text) - 1) / 2
    for i, ch in enumerate(text):
        cx = x0 + pitch * i
        h2, w2 = height / 2, w / 2
        seg = {"a": (cx, up + h2 - t / 2, w, t), "d": (cx, up - h2 + t / 2, w, t), "g": (cx, up, w, t),
               "b": (cx + w2 - t / 2, up + h2 / 2, t, h2), "c": (cx + w2 - t / 2, up - h2 / 2, t, h2),
               "e": (cx - w2 + t / 2, up - h2 / 2, t, h2), "f": (cx - w2 + t / 2, up + h2 / 2, t, h2)}
        for s in SEGMENTS[ch]:
            sx, sy, sw, sh = seg[s]
            p.part(sx, sy, lon, (sw, sh, 0.08), WHITE)
    return pitch * len(text)


def board(p, number, lat, up, lon, height=3.6):
    """A dark board with the number on it, facing the viewer."""
    text = str(number)
    width = (height * 0.8) * len(text) + height * 0.6
    p.part(lat, up, lon + 0.1, (width, height * 1.45, 0.18), BOARD)
    digits(p, text, lat, up, lon - 0.05, height)


# How far each landmark reaches toward the viewer from its centre: the board stands just in front.
FRONT = {"tower": -1.6, "water_tower": -3.2, "crane": -0.8, "twin": -2.0, "globe": -0.6, "stack": -1.5, "arch": -0.9,
         "windmill": -1.1, "flags": -0.2, "billboard": 0.0, "pyramid": -8.0, "mast": -0.35}


def landmark(prefix, kind, number, x, y, z, yaw, tint, board_up=4.5, size=1.0):
    """The landmark `kind` standing at (x, y, z), `size` times its full size, seen from a viewer facing
    `yaw`, with the number's board in front of it, its middle `board_up` metres up (low, so that it
    shows beside the start panel and under the score bar). Returns its objects."""
    k = KINDS[kind % len(KINDS)]
    sign = Piece(prefix + "Board", x, y, z, yaw)
    board(sign, number, 0, board_up, FRONT[k] * size - 0.3)
    p = Piece(prefix, x, y, z, yaw, size)
    if k == "tower":
        p.part(0, 11, 0, (3.2, 22, 3.2), tint)
        p.part(0, 23, 0, (5.5, 2.2, 5.5), STEEL)
    elif k == "water_tower":
        for a in (-2.5, 2.5):
            for b in (-2.5, 2.5):
                p.part(a, 7, b, (0.5, 14, 0.5), STEEL)
        p.part(0, 17, 0, (8, 6, 8), tint, mesh="cylinder")
        p.part(0, 20.6, 0, (6, 1.2, 6), STEEL, mesh="cylinder")
    elif k == "crane":
        p.part(0, 13, 0, (1.6, 26, 1.6), tint)
        p.part(6, 26.5, 0, (26, 1.2, 1.2), tint)
        p.part(-8.5, 25.5, 0, (3, 2.2, 2.2), STEEL)
        p.part(15, 21, 0, (0.12, 10, 0.12), STEEL)
        p.part(15, 15.5, 0, (2.4, 1.4, 2.4), STEEL)
    elif k == "twin":
        p.part(-4, 9, 0, (4, 18, 4), tint)
        p.part(4, 12, 0, (4, 24, 4), tint)
        p.part(0, 15, 0, (6, 1.6, 2.4), STEEL)
    elif k == "globe":
        p.part(0, 7, 0, (1.2, 14, 1.2), STEEL, mesh="cylinder")
        p.part(0, 17, 0, (8, 8, 8), tint, mesh="sphere")
        p.part(0, 17, 0, (9.6, 0.5, 9.6), STEEL, mesh="cylinder")
    elif k == "stack":
        for i, (w, shift) in enumerate(((13, 0), (10, 1.5), (7, -1), (4, 0.5))):
            p.part(shift, 1.5 + i * 3, 0, (w, 2.9, 3), tint if i % 2 == 0 else STEEL)
    elif k == "arch":
        p.part(-7, 8, 0, (1.6, 16, 1.6), tint)
        p.part(7, 8, 0, (1.6, 16, 1.6), tint)
        p.part(0, 16.8, 0, (17, 1.8, 1.8), tint)
    elif k == "windmill":
        p.part(0, 9, 0, (2.2, 18, 2.2), STEEL)
        for roll in (45, -45):
            p.part(0, 18, -1.4, (18, 1.3, 0.3), tint, roll=roll)
        p.part(0, 18, -1.7, (2, 2, 0.6), STEEL)
    elif k == "flags":
        for i in range(5):
            h = 6 + i * 2.2
            p.part(-8 + i * 4, h / 2, 0, (0.35, h, 0.35), STEEL)
            p.part(-8 + i * 4 + 1.3, h - 0.9, 0, (2.4, 1.6, 0.1), tint)
    elif k == "billboard":
        for a in (-4.5, 4.5):
            p.part(a, 4.5, 0.3, (0.6, 9, 0.6), STEEL)
        p.part(0, 12, 0.4, (15, 7, 0.3), tint)
    elif k == "pyramid":
        for i, w in enumerate((16, 12, 8, 4)):
            p.part(0, 1.25 + i * 2.5, 0, (w, 2.5, w), tint if i % 2 == 0 else STEEL)
    else:  # mast
        p.part(0, 16, 0, (0.7, 32, 0.7), STEEL)
        for h, w in ((12, 7), (20, 5), (27, 3)):
            p.part(0, h, 0, (w, 0.5, 0.5), tint)
        p.part(0, 32.5, 0, (1.2, 1.2, 1.2), tint, mesh="sphere")
    return sign.objects + p.objects


def ground_marks(prefix, pattern, x, y, z, yaw, lon0, lon1, half_width):
    """White marks of one pattern on the ground ahead of (x, y, z) facing `yaw`, from lon0 to lon1
    metres ahead, near both edges of a way `half_width` wide (the bars and the chequer cross it)."""
    p = Piece(prefix, x, y + 0.014, z, yaw)
    k = PATTERNS[pattern % len(PATTERNS)]
    flat = 0.012
    edge = half_width - 0.9
    length = lon1 - lon0
    if k == "zigzag":
        n, step = int(length / 2.2), 2.2
        for side in (-1, 1):
            for i in range(n):
                turn = 32 if i % 2 == 0 else -32
                p.part(side * edge, 0, lon0 + step * (i + 0.5), (0.3, flat, step / math.cos(math.radians(32))), WHITE,
                       turn=turn)
    elif k == "dashes":
        for side in (-1, 1):
            a = lon0
            while a + 1.6 <= lon1:
                p.part(side * edge, 0, a + 0.8, (0.35, flat, 1.6), WHITE)
                a += 2.8
    elif k == "chevrons":
        a = lon0 + 1
        while a + 1 <= lon1:
            for side in (-1, 1):
                p.part(side * half_width * 0.45, 0, a, (half_width * 0.9 / math.cos(math.radians(30)), flat, 0.45), WHITE,
                       turn=side * 30)
            a += 3.2
    elif k == "bars":
        a = lon0
        while a <= lon1:
            p.part(0, 0, a, (half_width * 1.6, flat, 0.6), WHITE)
            a += 1.8
    elif k == "double":
        for side in (-1, 1):
            for off in (0, 0.55):
                p.part(side * (edge - off), 0, (lon0 + lon1) / 2, (0.22, flat, length), WHITE)
    else:  # chequer
        cells = max(4, int(half_width * 2 / 1.2))
        size = half_width * 1.8 / cells
        for row in range(2):
            for i in range(cells):
                if (i + row) % 2 == 0:
                    p.part(-half_width * 0.9 + size * (i + 0.5), 0, lon0 + 4 + size * row, (size, flat, size), WHITE)
    return p.objects
