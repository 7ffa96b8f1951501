"""Ghosts and the replay viewer in the scenes: the ghost car, the run recorder and the viewer with its
camera and panel in the gameplay scene, a "Watch Replay" button on its complete panel, and the level
select's "Watch best" switch. Found by path, so the layouts around them can change freely.

Called by freeworld.py (add_game_replay on the finished object list) and mainmenu.py
(watch_best_button in each level panel).
"""

from .json_shapes import obj, text, ui
from . import scene_tree

VIEWER = "/Replay"
BLUE = (0.16, 0.55, 0.95, 1)
GREY = (0.35, 0.38, 0.45, 1)
GREEN = (0.2, 0.7, 0.35, 1)
ORANGE = (0.95, 0.55, 0.1, 1)

# What the viewer puts away while it plays a run.
HUD = ["/Canvas/ControlPanel", "/Canvas/StartPanel", "/Canvas/TimerPanel", "/Canvas/SpeedMeterPanel",
       "/Canvas/HealthBar", "/Canvas/CoinCounter", "/Canvas/FuelSystemUI"]


def _find(objects, path):
    return scene_tree.find(objects, path, "replay")


def _op(op, arg=None):
    a = {"target": VIEWER, "component": "ReplayViewer", "op": op}
    if arg is not None:
        a.update(hasArg=True, arg=arg)
    return a


def _button(name, label, action, x, width, color=BLUE):
    return {"prefab": "button", "name": name, "components": [
        {"type": "UiButton", "label": label, "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [x, -18],
         "size": [width, 56], "color": list(color), "fontSize": 24, "onClick": [action]}]}


def viewer_panel():
    """A strip along the bottom: what plays, then the controls in one row."""
    row = [("Slow", "0.25x", _op("ReplaySpeed", 0), 96, BLUE), ("Normal", "1x", _op("ReplaySpeed", 1), 96, BLUE),
           ("Fast", "4x", _op("ReplaySpeed", 2), 96, BLUE), ("Pause", "PAUSE", _op("ReplayPause"), 130, ORANGE),
           ("Step", "STEP", _op("ReplayStep"), 110, ORANGE), ("Camera", "CAMERA", _op("ReplayCamera"), 140, GREEN),
           ("Save", "SAVE", _op("ReplaySave"), 110, GREEN), ("Back", "BACK", _op("CloseReplay"), 110, GREY)]
    gap = 10
    width = sum(w for *_, w, _c in row) + gap * (len(row) - 1)
    x = -width / 2
    kids = [text("Status", "", (0.5, 0), (1000, 36), font=26, pivot=(0.5, 0), offset=(0, 12)),
            text("Message", "", (0.5, 0), (1000, 30), font=22, pivot=(0.5, 0), offset=(0, 50), bold=False,
                 color=(1, 0.85, 0.3, 1))]
    for name, label, action, w, color in row:
        kids.append(_button(name, label, action, int(x + w / 2), w, color))
        x += w + gap
    return {"prefab": "panel", "name": "ReplayPanel", "components": [
        {"type": "UiPanel", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [0, -10], "size": [width + 40, 170],
         "color": [0.04, 0.06, 0.11, 0.8]},
        # On top of every level panel, the game standing still beneath; Escape goes back.
        {"type": "UiModal", "layer": 35, "timeScale": 0, "onBack": [_op("CloseReplay")]}], "children": kids}


def add_game_replay(objects):
    canvas = _find(objects, "/Canvas")
    canvas.setdefault("children", []).append(viewer_panel())
    complete = _find(objects, "/Canvas/LevelCompletePanel")
    buttons = [c for c in complete.get("children", []) if c.get("prefab") == "button"]
    y = 130 + len(buttons) * 80
    complete["children"].append({"prefab": "button", "name": "WatchReplay", "components": [
        {"type": "UiButton", "label": "Watch Replay", "anchor": [0.5, 0], "offset": [0, y], "size": [240, 64],
         "color": list(ORANGE), "onClick": [_op("WatchReplay")]}]})
    for c in complete["components"]:
        if c.get("type") == "UiPanel":
            c["size"] = [c.get("size", [560, 400])[0], y + 84]  # a little room under the last button
    # The wheels as the car prefab has them; the ghost puts them at its car's axles.
    wheels = [obj(f"Wheel{w}", components=[
        {"type": "MeshRenderer", "model": "wheel_sport.glb", "castShadows": False,
         "offset": [0.05 if w.endswith("R") else -0.05, 0, 0]}]) for w in ("FL", "FR", "RL", "RR")]
    objects.append(obj("GhostCar", layer="Player", comment="The best run's car, see-through; no body, no collider.",
                       components=[{"type": "MeshRenderer", "castShadows": False},
                                   {"type": "GhostCar", "Wheels": [f"/GhostCar/{w['name']}" for w in wheels]}],
                       children=wheels))
    objects.append(obj("Replay", components=[
        {"type": "GhostRecorder"},
        {"type": "ReplayViewer", "Panel": "/Canvas/ReplayPanel", "ViewCamera": "/Replay/ReplayCamera",
         "Status": "/Canvas/ReplayPanel/Status", "Message": "/Canvas/ReplayPanel/Message", "Hidden": HUD}],
        children=[obj("ReplayCamera", shown=False, position=[0, 5, 10],
                      components=[{"type": "Camera", "depth": 5, "fieldOfView": 60}])]))


def watch_best_button(panel_path):
    """The level select's switch: the next level chosen opens in the viewer."""
    return {"prefab": "button", "name": "WatchBest", "components": [
        {"type": "UiButton", "label": "WATCH BEST", "anchor": [1, 0], "pivot": [1, 0], "offset": [-32, 30],
         "size": [230, 60], "color": list(ORANGE), "fontSize": 24,
         "onClick": [{"target": panel_path + "/WatchBest", "component": "WatchBestButton", "op": "WatchBest"}]},
        {"type": "WatchBestButton", "onLabel": "PICK A LEVEL"}]}
