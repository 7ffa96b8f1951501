#!/usr/bin/env python3
"""Writes the sample cross-promotion feed and its banner images into assets/promo/ad/: the studio's
own (fictional) other games, so a fresh machine shows promotion banners with no network. The feed
is served through file:/// by default (see the README's promo-feed setting).

Banners are 480x160 PNGs drawn here with the standard library only (zlib + struct): a sky gradient,
a road with a dashed line, a little car and the game's name in a blocky 5x7 font.
Run from anywhere: python3 tools/art/make_promo.py
"""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "promo", "ad")
STORE = "https://store.example.com/store/apps/details?id="
W, H = 480, 160
VERSION = 3  # the "?" suffix of every image address; raise it when a banner changes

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

FONT = {  # 5 wide, 7 high, rows top first
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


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
    # Title: 5x7 glyphs scaled 4x with a dark shadow.
    scale, x0, y0 = 4, 22, 30
    shadow = (20, 20, 30)
    for pass_, (ox, oy, col) in enumerate([(3, 3, shadow), (0, 0, (255, 255, 255))]):
        x = x0
        for ch in title:
            glyph = FONT[ch]
            for gy, line in enumerate(glyph):
                for gx, bit in enumerate(line):
                    if bit == "1":
                        rect(x + gx * scale + ox, y0 + gy * scale + oy, x + (gx + 1) * scale + ox,
                             y0 + (gy + 1) * scale + oy, col)
            x += 6 * scale
        del pass_
    # "PLAY" tag under the title
    rect(22, 72, 118, 98, (255, 255, 255))
    x = 30
    for ch in "PLAY":
        for gy, line in enumerate(FONT[ch]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    rect(x + gx * 3, 75 + gy * 3, x + gx * 3 + 3, 75 + gy * 3 + 3, (30, 30, 40))
        x += 20
    return px


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(os.path.join(OUT, "banners"), exist_ok=True)
    slots = []
    for slot, package, title, top, bottom, car in GAMES:
        name = package.split(".")[-1].lower()
        write_png(os.path.join(OUT, "banners", name + ".png"), banner(title, top, bottom, car))
        # Image addresses are relative to the feed's own address, so the feed works wherever it is served.
        slots.append({"slotid": slot, "adurl": STORE + package, "imgurl": f"banners/{name}.png?{VERSION}"})
    with open(os.path.join(OUT, "1.json"), "w") as f:
        json.dump({"slots": slots}, f, indent=2)
        f.write("\n")
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
