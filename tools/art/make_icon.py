"""Writes dist/com.curbline.game.png, the desktop icon: a red car seen from above in a parking bay
on dark asphalt, 256x256 RGBA. Plain Python (glb.py writes the PNG), so it reruns anywhere
(tools/regen runs it; alone: cd tools && python3 -m art.make_icon)
"""
import os

from .glb import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "dist", "com.curbline.game.png")
N = 256


def rounded(x, y, x0, y0, x1, y1, r):
    """Coverage 0..1 of pixel centre (x, y) in a rounded rectangle, with a one-pixel soft edge."""
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    return max(0.0, min(1.0, r - d + 0.5))


def over(dst, src, a):
    return tuple(d * (1 - a) + s * a for d, s in zip(dst, src))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    bg = rounded(px, py, 8, 8, 248, 248, 44)
    c = (38, 42, 52)
    # The bay: two white lines and a yellow kerb.
    for lx in (60, 188):
        if lx <= px < lx + 8 and 40 <= py < 216:
            c = (235, 235, 235)
    if 60 <= px < 196 and 40 <= py < 50:
        c = (245, 190, 40)
    # The car, nose up: body, windscreen, rear window, wheels.
    for wx in (78, 162):
        for wy in (72, 160):
            c = over(c, (15, 15, 18), rounded(px, py, wx, wy, wx + 16, wy + 34, 5))
    c = over(c, (214, 40, 40), rounded(px, py, 88, 58, 168, 206, 26))
    c = over(c, (120, 170, 220), rounded(px, py, 100, 94, 156, 120, 8))
    c = over(c, (100, 140, 190), rounded(px, py, 102, 162, 154, 180, 7))
    return tuple(int(round(v)) for v in c) + (int(round(255 * bg)),)


if __name__ == "__main__":
    write_png(OUT, N, N, bytes(v for y in range(N) for x in range(N) for v in pixel(x, y)))
    print("wrote", os.path.normpath(OUT))
