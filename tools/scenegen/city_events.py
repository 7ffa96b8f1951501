"""The city's timed events: each starts when the car drives into its marker (an arch over the road on
an orange pad) and runs through checkpoints in order against a par time.

- City Sprint: a checkpoint race past the landmarks, from a block west of the centre, by the west
  park, along the south streets and past the south-east park to the finish arch.
- Parcel Run: a delivery from a block east of the centre to a marked bay in the north-east car
  park, where the car must come to rest inside the lines.

`events()` gives the group shown with the other free-drive extras; `add_to_canvas()` adds the HUD
and the result and fail panels to the gameplay scene's canvas (freeworld.py calls it).
"""
from . import level_kit as kit

ITEMS = "/Modes/FreeWorld/FreeModeCityItem/CityEvents"
ORANGE = (0.98, 0.5, 0.08, 1)
GATE_TINT = (1.0, 0.62, 0.15, 1)
BOX_H = 5.0

# name, title, marker (x, z, heading yaw), checkpoints (x, z, yaw), par s, limit s, ends in a bay.
EVENTS = [
    ("Sprint", "City Sprint", (-40, -120, 90),
     [(-240, 60, 180), (-60, 240, -90), (120, 300, 180), (200, 360, -90)], 70, 140, False),
    ("Delivery", "Parcel Run", (40, -120, -90),
     [(300, -120, -90), (480, -360, 0), (540, -560, -90)], 60, 100, True),
]
ROAD_BOX = (14, BOX_H, 6)   # a marker or checkpoint spans the street
BAY_BOX = (3.4, BOX_H, 6)   # the delivery bay, inside its lines


def _box(name, x, z, yaw, size, look=None, kids=None, shown=True):
    o = {"name": name, "position": [x, BOX_H / 2, z], "rotation": [0, yaw, 0], "scale": list(size)}
    if look:
        o["components"] = [look]
    if kids:
        o["children"] = kids
    if not shown:
        o["shown"] = False
    return o


def _model(model, size, color=(1, 1, 1, 1), widen=1.0):
    """A model standing on the ground under a box of `size` centred above it, at its own size but
    `widen` times as wide."""
    return {"type": "MeshRenderer", "model": model, "color": list(color),
            "size": [round(widen / size[0], 5), round(1 / size[1], 5), round(1 / size[2], 5)],
            "offset": [0, -0.5, 0]}


# The arch (12 m) and the gate (10 m) widened to stand on the kerbs of a 14 m street, clear of its lanes.
ARCH_WIDEN, GATE_WIDEN = 16 / 12, 16 / 10


def _pad(size, color=ORANGE, lift=0.04):
    """A flat painted square filling the box's footprint."""
    return {"name": "Pad", "position": [0, round((lift - BOX_H / 2) / BOX_H, 5), 0], "scale": [1, round(0.01 / BOX_H, 5), 1],
            "components": [{"type": "MeshRenderer", "mesh": "box", "color": list(color), "castShadows": False}]}


def event(index, name, title, marker, checkpoints, par, limit, bay):
    mx, mz, myaw = marker
    kids = [_box("Marker", mx, mz, myaw, ROAD_BOX, _model("kit_arch.glb", ROAD_BOX, ORANGE, ARCH_WIDEN), [_pad(ROAD_BOX)])]
    paths = []
    for i, (x, z, yaw) in enumerate(checkpoints):
        last = i + 1 == len(checkpoints)
        if last and bay:
            look, size = _model("kit_bay.glb", BAY_BOX), BAY_BOX
            look["size"] = [1, round(1 / BAY_BOX[1], 5), 1]
            look["offset"] = [0, round((0.014 - BOX_H / 2) / BOX_H, 5), 0]
            look["castShadows"] = False
            extra = [_pad(BAY_BOX, color=(1.0, 0.6, 0.1, 1), lift=0.006)]
        elif last:
            look, size, extra = _model("kit_arch.glb", ROAD_BOX, widen=ARCH_WIDEN), ROAD_BOX, None
        else:
            look, size, extra = _model("kit_gate.glb", ROAD_BOX, GATE_TINT, GATE_WIDEN), ROAD_BOX, None
        kids.append(_box(f"Checkpoint{i}", x, z, yaw, size, look, extra, shown=False))
        paths.append(f"{ITEMS}/{name}/Checkpoint{i}")
    hud = "/Canvas/CityEventHud"
    comp = {"type": "CityEvent", "title": title, "eventIndex": index, "parSeconds": par, "limitSeconds": limit,
            "stopInLast": bay, "marker": f"{ITEMS}/{name}/Marker", "checkpoints": paths,
            "hud": hud, "hudTitle": hud + "/Title", "hudTime": hud + "/Time", "hudInfo": hud + "/Info",
            "resultPanel": "/Canvas/CityEventResult", "resultTitle": "/Canvas/CityEventResult/Title",
            "resultTime": "/Canvas/CityEventResult/Time", "resultBest": "/Canvas/CityEventResult/Best",
            "resultStars": [f"/Canvas/CityEventResult/Star{k}" for k in range(3)],
            "resultStarsText": "/Canvas/CityEventResult/Stars",
            "failPanel": "/Canvas/CityEventFail", "failText": "/Canvas/CityEventFail/Reason"}
    return {"name": name, "components": [comp], "children": kids}


def events():
    return {"name": "CityEvents", "children": [event(i, *e) for i, e in enumerate(EVENTS)]}


# --------------------------------------------------------------------------------------------------
# The canvas: the running event's HUD and its two end panels.


def _text(name, s, y, font=28, color=(1, 1, 1, 1), bold=False, width=520):
    return {"name": name, "layer": "UI", "components": [
        {"type": "UiText", "text": s, "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, y], "size": [width, font + 12],
         "fontSize": font, "color": list(color), "bold": bold, "align": 1}]}


def _drive_on(y):
    return {"prefab": "button", "name": "DriveOn", "components": [
        {"type": "UiButton", "label": "Drive On", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [0, y],
         "size": [240, 64], "color": [0.2, 0.7, 0.35, 1],
         "onClick": [{"target": f"{ITEMS}/{EVENTS[0][0]}", "component": "CityEvent", "op": "DriveOn"}]}]}


def _modal():
    return {"type": "UiModal", "layer": 25, "timeScale": 0,
            "onBack": [{"target": f"{ITEMS}/{EVENTS[0][0]}", "component": "CityEvent", "op": "DriveOn"}]}


def canvas_parts():
    hud = {"name": "CityEventHud", "layer": "UI", "shown": False, "components": [
        {"type": "UiPanel", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 96], "size": [460, 112],
         "color": [0, 0, 0, 0.55], "rounding": 16}], "children": [
        _text("Title", "", 6, font=22, color=(1, 0.75, 0.3, 1), bold=True, width=440),
        _text("Time", "", 34, font=34, bold=True, width=440),
        _text("Info", "", 76, font=20, color=(0.85, 0.88, 0.95, 1), width=440)]}
    stars = [{"name": f"Star{k}", "layer": "UI", "components": [
        {"type": "UiPanel", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [(k - 1) * 80, 140], "size": [60, 60],
         "color": [0.25, 0.27, 0.32, 1], "rounding": 30}]} for k in range(3)]
    result = {"prefab": "panel", "name": "CityEventResult", "components": [
        {"type": "UiPanel", "size": [580, 440], "color": [0.04, 0.2, 0.1, 0.94]}, _modal()], "children": [
        _text("Title", "", 24, font=44, bold=True),
        _text("Time", "", 88, font=28),
        *stars,
        _text("Stars", "", 210, font=26, color=(1, 0.85, 0.2, 1), bold=True),
        _text("Best", "", 252, font=30, color=(0.7, 1, 0.75, 1), bold=True),
        _drive_on(-30)]}
    fail = {"prefab": "panel", "name": "CityEventFail", "components": [
        {"type": "UiPanel", "size": [580, 300], "color": [0.25, 0.05, 0.06, 0.94]}, _modal()], "children": [
        _text("Title", "EVENT FAILED", 24, font=44, bold=True),
        _text("Reason", "", 100, font=26, color=(1, 0.75, 0.7, 1), width=540),
        _text("Pay", "No reward", 146, font=24, color=(0.9, 0.8, 0.8, 1)),
        _drive_on(-30)]}
    return [hud, result, fail]


def add_to_canvas(objects):
    canvas = next(o for o in objects if o.get("name") == "Canvas")
    kids = canvas["children"]
    # Below the pause panel and the ads, so those stack over an event's panels.
    at = next((i for i, o in enumerate(kids) if o.get("name") == "LevelPasuePanel"), len(kids))
    kids[at:at] = canvas_parts()
