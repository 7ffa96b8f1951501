"""Draws the house-ad inventory in assets/ads/: banners of every size and full-screen pictures of the
studio's own games, plus the four inventory files (<format>.json) that the ads SDK reads through
file:///. Python standard library only (glb.py writes the PNGs; font.py's 5x7 block font draws
the words), so the pictures come out the same on every machine.

tools/regen runs it; alone: cd tools && python3 -m art.make_house_ads
"""
import json
import math
import os

from .font import draw_text
from .glb import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ads")
STORE = "https://store.example.com/store/apps/details?id="

GAMES = [
    # name, tagline, package, top colour, bottom colour, accent, motif
    ("HARBOR HOP", "JUMP THE BOATS HOME", "com.quenlow.harborhop", (18, 92, 150), (8, 40, 78), (255, 214, 90), "waves"),
    ("NIGHT COURIER", "DELIVER BEFORE DAWN", "com.quenlow.nightcourier", (58, 28, 96), (16, 10, 34), (255, 140, 40),
     "lights"),
    ("ORCHARD POP", "PICK MATCH AND POP", "com.quenlow.orchardpop", (72, 160, 70), (24, 80, 30), (235, 60, 50), "dots"),
    ("CURBLINE", "PARK IT LIKE A PRO", "com.curbline.game", (60, 64, 74), (20, 22, 28), (250, 150, 30), "road"),
]

BANNER_SIZES = [(320, 50), (320, 100), (300, 250), (468, 60), (728, 90)]
FULL = (1280, 720)

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 3)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = bytes(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.px[y * self.w * 3:(y + 1) * self.w * 3] = c * self.w

    def rect(self, x0, y0, x1, y1, c, alpha=1.0):
        x0, y0, x1, y1 = max(0, int(x0)), max(0, int(y0)), min(self.w, int(x1)), min(self.h, int(y1))
        for y in range(y0, y1):
            row = y * self.w * 3
            for x in range(x0, x1):
                i = row + x * 3
                for k in range(3):
                    self.px[i + k] = int(self.px[i + k] * (1 - alpha) + c[k] * alpha)

    def disc(self, cx, cy, r, c, alpha=1.0):
        for y in range(max(0, int(cy - r)), min(self.h, int(cy + r) + 1)):
            dx = math.sqrt(max(0.0, r * r - (y - cy) ** 2))
            self.rect(cx - dx, y, cx + dx, y + 1, c, alpha)

    def text(self, s, cx, cy, height, c):
        """Block letters `height` pixels high, centred on cx, cy."""
        scale = max(1, int(height / 7))
        width = len(s) * 6 * scale - scale
        return draw_text(self.rect, s, int(cx - width / 2), int(cy - 7 * scale / 2), scale, c)

    def png(self, path):
        write_png(path, self.w, self.h, self.px, channels=3)


def motif(cv, kind, accent):
    w, h = cv.w, cv.h
    if kind == "waves":
        for k in range(6):
            y = h * (0.55 + k * 0.09)
            for x in range(0, w, 4):
                cv.rect(x, y + math.sin(x / (w / 9) + k) * h * 0.03, x + 4, y + h * 0.02 + 1, (255, 255, 255), 0.18)
    elif kind == "lights":
        for k in range(max(8, w // 24)):
            x = (k * 97) % w
            bh = h * (0.25 + ((k * 37) % 50) / 100)
            cv.rect(x, h - bh, x + w / 24, h, (10, 6, 20), 0.8)
            cv.rect(x + 3, h - bh + 6, x + 7, h - bh + 10, accent, 0.9)
    elif kind == "dots":
        for k in range(max(6, w // 60)):
            cv.disc((k * 131) % w, h * (0.2 + ((k * 53) % 70) / 100), max(3, h * 0.07), accent, 0.55)
    elif kind == "road":
        cv.rect(0, h * 0.72, w, h, (34, 36, 42))
        for x in range(0, w, max(24, w // 12)):
            cv.rect(x, h * 0.84, x + max(12, w // 24), h * 0.86 + 2, (240, 240, 240))


def draw(game, w, h, full):
    name, tagline, _, top, bottom, accent, kind = game
    cv = Canvas(w, h)
    cv.gradient(top, bottom)
    motif(cv, kind, accent)
    white = (255, 255, 255)
    if full:
        cv.text(name, w / 2, h * 0.34, 84, white)
        cv.text(tagline, w / 2, h * 0.5, 28, accent)
        cv.rect(w / 2 - 170, h * 0.64, w / 2 + 170, h * 0.64 + 84, accent)
        cv.text("PLAY FREE", w / 2, h * 0.64 + 42, 35, (20, 20, 20))
        cv.text("A QUENLOW GAME", w / 2, h * 0.92, 14, (220, 220, 220))
    elif h >= 200:
        cv.text(name, w / 2, h * 0.3, 21 if len(name) > 10 else 28, white)
        cv.text(tagline, w / 2, h * 0.48, 14 if len(tagline) > 18 else 14, accent)
        cv.rect(w / 2 - 80, h * 0.66, w / 2 + 80, h * 0.66 + 48, accent)
        cv.text("PLAY FREE", w / 2, h * 0.66 + 24, 21, (20, 20, 20))
    else:
        big = int(h * 0.42) // 7 * 7 or 7
        button = min(w * 0.3, 170)
        cv.text(name, (w - button) / 2, h * (0.36 if h >= 80 else 0.5), big if len(name) * big < (w - button) * 1.05 else 14,
                white)
        if h >= 80:
            cv.text(tagline, (w - button) / 2, h * 0.72, 14, accent)
        cv.rect(w - button + 8, h * 0.2, w - 10, h * 0.8, accent)
        cv.text("PLAY", w - button / 2, h * 0.5, 14 if h < 80 else 21, (20, 20, 20))
    return cv


def slug(name):
    return name.lower().replace(" ", "-")


def main():
    os.makedirs(OUT, exist_ok=True)
    banners = []
    for w, h in BANNER_SIZES:
        picks = GAMES[:3] if (w, h) == (320, 50) else GAMES[:2] if (w, h) != (728, 90) else GAMES[1:3]
        for g in picks:
            file = "banner-%dx%d-%s.png" % (w, h, slug(g[0]))
            draw(g, w, h, False).png(os.path.join(OUT, file))
            banners.append({"image": file, "click": STORE + g[2], "width": w, "height": h, "seconds": 30})
    full = []
    for g in GAMES[:3]:
        file = "full-%s.png" % slug(g[0])
        draw(g, FULL[0], FULL[1], True).png(os.path.join(OUT, file))
        full.append({"image": file, "click": STORE + g[2], "seconds": 5})
    rewarded = [dict(f, reward={"type": "coins", "amount": 50}, watchSeconds=5) for f in full]
    inventory = {"banner": banners, "interstitial": full, "rewarded": rewarded, "rewarded_interstitial": rewarded}
    for fmt, creatives in inventory.items():
        with open(os.path.join(OUT, fmt + ".json"), "w") as f:
            json.dump({"creatives": creatives}, f, indent=1)
            f.write("\n")
    print("wrote", len(banners), "banners and", len(full), "full-screen pictures to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
