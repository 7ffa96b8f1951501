"""Grades in the gameplay scene: each parking and stunt level's thresholds (a LevelGrades component on
the level's own object, from tools/level_grades.json, which `curb_autopilot --grades` derives from the
shipped drives), the complete panel's stars, time, precision and "New best!" lines with the LevelGrader
that fills them, and the stunt courses' running clock with the par and the resets used on the HUD.

freeworld.py calls add_game_grades on the finished object list; objects are found by path.
"""
import json
import os

from .json_shapes import text, ui
from .paths import TOOLS
from . import scene_tree

GRADES = os.path.join(TOOLS, "level_grades.json")
PARKING_FIELDS = ("threeStarTimeLeft", "twoStarTimeLeft", "threeStarPrecision", "twoStarPrecision")
STUNT_FIELDS = ("par", "twoStarTime")
GOLD = (1, 0.85, 0.2, 1)
SOFT = (0.85, 0.9, 0.95, 1)


def _find(objects, path):
    return scene_tree.find(objects, path, "grades")


def thresholds():
    """{"parking": {level: fields}, "stunt": {level: fields}} from the derived file (empty without it)."""
    try:
        with open(GRADES) as f:
            doc = json.load(f)
    except FileNotFoundError:
        return {"parking": {}, "stunt": {}}
    out = {}
    for kind, fields in (("parking", PARKING_FIELDS), ("stunt", STUNT_FIELDS)):
        out[kind] = {e["level"]: {k: e[k] for k in fields} for e in doc.get(kind, [])}
    return out


def add_level_grades(objects):
    table = thresholds()
    for kind, root in (("parking", "/Modes/ParkingMode/ParkingLevel"), ("stunt", "/Modes/StuntMode/StuntLevel")):
        for level, fields in sorted(table[kind].items()):
            o = _find(objects, f"{root}{level}")
            o.setdefault("components", []).append({"type": "LevelGrades", **fields})


def _line(name, y, x=0, width=520, font=26, color=SOFT, bold=False):
    return text(name, "", (0.5, 0), (width, 36), font=font, pivot=(0.5, 0), offset=(x, y), color=color, bold=bold)


GRADE_ROWS = 88  # the height the grade takes under the complete panel's title


def add_complete_panel_grade(objects):
    """Three stars under the title with "New best!" beside them, then the time and the precision (a
    stunt's resets) side by side; the coin lines and the buttons move down to make room."""
    panel = _find(objects, "/Canvas/LevelCompletePanel")
    c = panel["components"][0]
    c["size"] = [c["size"][0], c["size"][1] + GRADE_ROWS]
    for kid in panel.get("children", []):
        if kid.get("name") == "Title":
            continue
        for comp in kid.get("components", []):
            if "offset" in comp:
                comp["offset"] = [comp["offset"][0], comp["offset"][1] + GRADE_ROWS]
    stars = [ui(f"Star{i}", "UiImage", sprite="star_empty", anchor=[0.5, 0], pivot=[0.5, 0], offset=[(i - 1) * 54, 90],
                size=[48, 46]) for i in range(3)]
    grade = ui("Grade", "UiElement", size=[0, 0], children=stars + [
        _line("NewBest", 98, x=182, width=160, font=26, color=GOLD, bold=True),
        _line("Time", 142, x=-96, width=300),
        _line("Precision", 142, x=156, width=200)])
    panel["children"].insert(1, grade)
    canvas = _find(objects, "/Canvas")
    base = "/Canvas/LevelCompletePanel/Grade/"
    canvas["components"].append({"type": "LevelGrader", "Stars": [base + f"Star{i}" for i in range(3)],
                                 "TimeText": base + "Time", "PrecisionText": base + "Precision",
                                 "NewBestText": base + "NewBest"})


def add_stunt_clock(objects):
    """The running time in large figures, the par and the resets under it: at the top right, where the
    parking countdown stands in its mode."""
    canvas = _find(objects, "/Canvas")
    box = ui("Box", "UiPanel", shown=False, anchor=[1, 0], pivot=[1, 0], offset=[-250, 20], size=[270, 96],
             color=[0, 0, 0, 0.5], rounding=16, children=[
                 text("Time", "00:00.0", (0.5, 0), (250, 50), font=40, pivot=(0.5, 0), offset=(0, 6)),
                 text("Par", "", (0, 0), (118, 30), font=20, pivot=(0, 0), offset=(14, 58), bold=False, align=0,
                      color=SOFT),
                 text("Resets", "", (1, 0), (118, 30), font=20, pivot=(1, 0), offset=(-14, 58), bold=False, align=2,
                      color=SOFT)])
    clock = ui("StuntClock", "UiElement", size=[0, 0], children=[box])
    clock["components"].append({"type": "StuntClock", "Box": "./Box", "TimeText": "./Box/Time", "ParText": "./Box/Par",
                                "ResetsText": "./Box/Resets"})
    timer = _find(objects, "/Canvas/TimerPanel")
    canvas["children"].insert(canvas["children"].index(timer) + 1, clock)


def add_game_grades(objects):
    add_level_grades(objects)
    add_complete_panel_grade(objects)
    add_stunt_clock(objects)
