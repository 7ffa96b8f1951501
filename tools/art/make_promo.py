"""Writes the sample cross-promotion feed and its banner images into assets/promo/ad/: the studio's
own (fictional) other games, so a fresh machine shows promotion banners with no network. The feed
is served through file:/// by default (see the README's promo-feed setting).

Banners are 480x160 PNGs drawn here with the standard library only (glb.py writes them): a sky gradient,
a road with a dashed line, a little car and the game's name in font.py's 5x7 block font.
tools/regen runs it; alone: cd tools && python3 -m art.make_promo
"""
import json
import os

from .font import draw_text
from .glb import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "promo", "ad")
STORE = "https://store.example.com/store/apps/details?id="
W, H = 480, 160
VERSION = 4  # the "?" suffix of every image address; raise it when a banner changes

# (slot id, package, title, sky top, sky bottom, car colour). Served order: the highest screen first,
# so that reversed the screens run 1, 2, 3. 2c is this game itself: never a main banner.
GAMES = [
    ("3b", "com.vantrell.nightcourier", "NIGHT COURIER", (20, 24, 60), (90, 60, 130), (250, 200, 60)),
    ("3a", "com.vantrell.lanternrun", "LANTERN RUN", (40, 20, 50), (230, 120, 60), (240, 240, 240)),
    ("2c", "com.Vantrell.Ferrowisp", "CURBLINE", (30, 90, 170), (150, 200, 240), (220, 60, 50)),
    ("2b", "com.hollin.tinrally", "TIN RALLY", (120, 80, 40), (230, 190, 120), (60, 110, 200)),
    ("2a", "com.hollin.skyferry", "SKY FERRY", (40, 130, 200), (200, 230, 250), (240, 150, 30)),
    ("1b", "com.vantrell.harbourtow", "HARBOUR TOW", (20, 70, 90), (90, 170, 170), (250, 210, 40)),
    ("1a", "com.vantrell.gravelsprint", "GRAVEL SPRINT", (170, 90, 40), (250, 200, 130), (40, 160, 80)),
]

def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def banner(title, top, bottom, car):
    px = [[(0, 0, 0)] * W for _ in range(H)]
    for y in range(H):
        row = mix(top, bottom, y / (H - 1))
        for x in range(W):
            px[y][x] = row
    road_top = 112
    for y in range(road_top, H):
        for x in range(W):
            px[y][x] = (52, 54, 60) if y > road_top + 2 else (230, 230, 230)
    for x in range(0, W, 40):  # dashed centre line
        for y in range(134, 138):
            for dx in range(22):
                if x + dx < W:
                    px[y][x + dx] = (240, 210, 70)

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    def disc(cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if 0 <= x < W and 0 <= y < H and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = c

    rect(330, 84, 450, 110, car)  # body
    rect(356, 66, 420, 86, mix(car, (255, 255, 255), 0.25))  # cabin
    rect(362, 70, 386, 84, (170, 210, 235))  # windows
    rect(392, 70, 414, 84, (170, 210, 235))
    for cx in (356, 424):
        disc(cx, 110, 12, (25, 25, 28))
        disc(cx, 110, 5, (170, 170, 175))
    # Title: 5x7 glyphs scaled 4x with a dark shadow, and a "PLAY" tag under it.
    draw_text(rect, title, 22 + 3, 30 + 3, 4, (20, 20, 30))
    draw_text(rect, title, 22, 30, 4, (255, 255, 255))
    rect(22, 72, 118, 98, (255, 255, 255))
    draw_text(rect, "PLAY", 30, 75, 3, (30, 30, 40), advance=20)
    return px


def main():
    os.makedirs(os.path.join(OUT, "banners"), exist_ok=True)
    slots = []
    for slot, package, title, top, bottom, car in GAMES:
        name = package.split(".")[-1].lower()
        px = banner(title, top, bottom, car)
        write_png(os.path.join(OUT, "banners", name + ".png"), W, H, bytes(c for row in px for p in row for c in p),
                  channels=3)
        # Image addresses are relative to the feed's own address, so the feed works wherever it is served.
        slots.append({"slotid": slot, "adurl": STORE + package, "imgurl": f"banners/{name}.png?{VERSION}"})
    with open(os.path.join(OUT, "1.json"), "w") as f:
        json.dump({"slots": slots}, f, indent=2)
        f.write("\n")
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
