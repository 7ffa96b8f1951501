"""Rebuilds every model and texture of the game: cd tools && python3 -m art.build_all [name ...]

Without names it writes all of assets/textures/*.png and assets/models/*.glb; with names only those
(e.g. `car_rally kit_cone textures`). Needs only Python 3; the output is the same bytes on every run.
tools/regen runs it (all of them) as its first stage.
"""
import os
import sys

from . import cars
from . import driver
from . import kit
from . import textures
from .glb import write_glb

HERE = os.path.dirname(os.path.abspath(__file__))

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
TEXTURES = os.path.join(ROOT, "assets", "textures")


def targets():
    t = {"textures": lambda: textures.build(TEXTURES)}
    for car_id, (model, shape) in cars.CARS.items():
        name = os.path.splitext(model)[0]
        t[name] = lambda n=name, m=model, i=car_id, s=shape: write_glb(f"{MODELS}/{m}", n, cars.car(i, s))
    for style in ("steel", "sport"):
        t[f"wheel_{style}"] = lambda st=style: write_glb(f"{MODELS}/wheel_{st}.glb", f"wheel_{st}", cars.wheel(st))
    for name, make in driver.PIECES.items():
        t[name] = lambda n=name, m=make: write_glb(f"{MODELS}/{n}.glb", n, m())
    for name, make in kit.PIECES.items():
        t["kit_" + name] = lambda n=name, m=make: write_glb(f"{MODELS}/kit_{n}.glb", "kit_" + n, m())
    return t


def main(names):
    os.makedirs(MODELS, exist_ok=True)
    os.makedirs(TEXTURES, exist_ok=True)
    t = targets()
    unknown = [n for n in names if n not in t]
    if unknown:
        sys.exit("unknown asset(s): " + ", ".join(unknown) + "; known: " + ", ".join(sorted(t)))
    for name in names or sorted(t):
        t[name]()
        print("built", name)


if __name__ == "__main__":
    main(sys.argv[1:])
