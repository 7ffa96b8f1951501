"""The settings screen, the same in both scenes: reached from the Options panel in the menu and from
the pause panel in a level. One row per setting: its name, a previous and a next control, its value.

Imported by freeworld.py and mainmenu.py (add_game_settings, add_menu_settings), which call it on
their finished object lists. The rows are the settings table's rows with a label, in its order
(src/state/settings.json, which the game's SettingsScript reads too).
"""

import json
import os

from .panels import _find
from .paths import ROOT


def _settings_table():
    """src/state/settings.json, the table the game's settings are made from."""
    with open(os.path.join(ROOT, "src", "state", "settings.json")) as f:
        return json.load(f)["settings"]


ROWS = [row["label"] for row in _settings_table() if "label" in row]

PANEL = "/Canvas/SettingsPanel"
NAVY = [0.06, 0.09, 0.16, 0.97]
GREY = [0.35, 0.38, 0.45, 1]
BLUE = [0.16, 0.55, 0.95, 1]
SOFT = [0.78, 0.82, 0.9, 1]
# Both screens end above the 50-pixel strip a banner ad takes at the bottom of the window.
PANEL_SIZE, PANEL_OFFSET = [900, 640], [0, -18]
# The rows share what lies between the title and the BACK and KEYS buttons (60 high, 24 from the
# bottom), closer together as the table grows.
ROW_TOP = 92
ROW_STEP = min(35, (PANEL_SIZE[1] - 24 - 60 - 8 - ROW_TOP) // len(ROWS))
ROW_HEIGHT = min(34, ROW_STEP - 1)


def _ui(name, comp, **fields):
    c = {"type": comp}
    c.update(fields)
    return {"name": name, "layer": "UI", "components": [c]}


def _action(op, arg=None):
    a = {"target": PANEL, "component": "SettingsScript", "op": op}
    if arg is not None:
        a.update({"arg": arg, "hasArg": True})
    return [a]


def _arrow(name, label, op, row, x):
    return {"prefab": "button", "name": name, "components": [
        {"type": "UiButton", "label": label, "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [x, 0],
         "size": [52, ROW_HEIGHT], "color": BLUE, "fontSize": 26, "onClick": _action(op, row)}]}


def _row(i, label):
    y = ROW_TOP + i * ROW_STEP
    return {"name": f"Row{i}", "layer": "UI",
            "components": [{"type": "UiElement", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, y],
                            "size": [820, ROW_HEIGHT]}],
            "children": [
                _ui("Label", "UiText", text=label, anchor=[0, 0.5], pivot=[0, 0.5], size=[340, ROW_HEIGHT],
                    fontSize=24, color=SOFT, bold=False, align=0),
                _arrow("Previous", "<", "Previous", i, -10),
                _ui("Value", "UiText", text="", anchor=[0.5, 0], pivot=[0.5, 0], offset=[180, 0],
                    size=[300, ROW_HEIGHT], fontSize=24, bold=True, align=1),
                _arrow("Next", ">", "Next", i, 380)]}


def settings_panel(layer, time_scale=None):
    modal = {"type": "UiModal", "layer": layer, "onBack": _action("Close")}
    if time_scale is not None:
        modal["timeScale"] = time_scale
    kids = [_ui("Title", "UiText", text="SETTINGS", anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 24], size=[600, 60],
                fontSize=46, bold=True)]
    kids += [_row(i, label) for i, label in enumerate(ROWS)]
    kids.append({"prefab": "button", "name": "Back", "components": [
        {"type": "UiButton", "label": "BACK", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [-130, -24],
         "size": [220, 60], "color": GREY, "onClick": _action("Close")}]})
    kids.append({"prefab": "button", "name": "Keys", "components": [
        {"type": "UiButton", "label": "KEYS", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [130, -24],
         "size": [220, 60], "color": BLUE, "onClick": [{"target": KEYS, "component": "UiModal", "op": "Open"}]}]})
    return {"prefab": "panel", "name": "SettingsPanel", "shown": False, "components": [
        {"type": "UiPanel", "size": PANEL_SIZE, "offset": PANEL_OFFSET, "color": NAVY, "rounding": 22},
        {"type": "SettingsScript", "Values": [f"{PANEL}/Row{i}/Value" for i in range(len(ROWS))]},
        modal], "children": kids}


# The key screen: a row per action, in KeyBindings' Action order, with its key and its gamepad button.
KEYS = "/Canvas/KeysPanel"
ACTIONS = ["Throttle", "Reverse", "Steer left", "Steer right", "Brake", "Back", "Confirm", "Previous",
           "Next", "Parking view"]
KEY_ROW_STEP, KEY_ROW_H = 41, 38  # ten rows between the column heads and the bottom buttons


def _key_button(name, slot, x):
    return {"prefab": "button", "name": name, "components": [
        {"type": "UiButton", "label": "", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [x, 0], "size": [220, KEY_ROW_H],
         "color": BLUE, "fontSize": 24,
         "onClick": [{"target": KEYS, "component": "KeyBindingScript", "op": "Rebind", "arg": slot, "hasArg": True}]}]}


def keys_panel(layer, time_scale=None):
    modal = {"type": "UiModal", "layer": layer, "onBack": [{"target": KEYS, "component": "UiModal", "op": "Close"}]}
    if time_scale is not None:
        modal["timeScale"] = time_scale
    kids = [_ui("Title", "UiText", text="KEYS", anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 20], size=[600, 56],
                fontSize=44, bold=True),
            _ui("Prompt", "UiText", text="", anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 80], size=[800, 36],
                fontSize=24, color=[1, 0.8, 0.45, 1], bold=False),
            _ui("KeyboardHead", "UiText", text="KEYBOARD", anchor=[0.5, 0], pivot=[0.5, 0], offset=[40, 114],
                size=[220, 30], fontSize=20, color=SOFT),
            _ui("PadHead", "UiText", text="GAMEPAD", anchor=[0.5, 0], pivot=[0.5, 0], offset=[290, 114],
                size=[220, 30], fontSize=20, color=SOFT)]
    for i, label in enumerate(ACTIONS):
        kids.append({"name": f"Row{i}", "layer": "UI",
                     "components": [{"type": "UiElement", "anchor": [0.5, 0], "pivot": [0.5, 0],
                                     "offset": [0, 146 + i * KEY_ROW_STEP], "size": [820, KEY_ROW_H]}],
                     "children": [
                         _ui("Label", "UiText", text=label, anchor=[0, 0.5], pivot=[0, 0.5], size=[300, KEY_ROW_H],
                             fontSize=26, color=SOFT, bold=False, align=0),
                         _key_button("Key", 2 * i, 40), _key_button("Pad", 2 * i + 1, 290)]})
    for name, label, actions, x, color in (
            ("Defaults", "DEFAULTS", [{"target": KEYS, "component": "KeyBindingScript", "op": "ResetAll"}], -130, GREY),
            ("Back", "BACK", [{"target": KEYS, "component": "UiModal", "op": "Close"}], 130, GREY)):
        kids.append({"prefab": "button", "name": name, "components": [
            {"type": "UiButton", "label": label, "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [x, -20],
             "size": [220, 56], "color": color, "onClick": actions}]})
    buttons = [f"{KEYS}/Row{i}/{kind}" for i in range(len(ACTIONS)) for kind in ("Key", "Pad")]
    return {"prefab": "panel", "name": "KeysPanel", "shown": False, "components": [
        {"type": "UiPanel", "size": PANEL_SIZE, "offset": PANEL_OFFSET, "color": NAVY, "rounding": 22},
        {"type": "KeyBindingScript", "Buttons": buttons, "Prompt": f"{KEYS}/Prompt"}, modal], "children": kids}


def _open_button(name, label, anchor, offset, size, color, font=None):
    button = {"type": "UiButton", "label": label, "anchor": anchor, "pivot": [0.5, 0.5], "offset": offset, "size": size,
              "color": color, "onClick": [{"target": PANEL, "component": "UiModal", "op": "Open"}]}
    if font:
        button["fontSize"] = font
    return {"prefab": "button", "name": name, "components": [button]}


def add_game_settings(objects):
    canvas = _find(objects, "/Canvas")
    pause = _find(objects, "/Canvas/LevelPasuePanel")
    # A fourth button under the pause panel's three.
    pause["components"][0]["size"][1] += 80
    pause["children"].append(_open_button("Settings", "Settings", [0.5, 0], [0, 370], [240, 64], GREY))
    canvas["children"].insert(canvas["children"].index(pause) + 1, settings_panel(70, time_scale=0))
    canvas["children"].insert(canvas["children"].index(pause) + 2, keys_panel(75, time_scale=0))


def add_menu_settings(objects):
    canvas = _find(objects, "/Canvas")
    options = _find(objects, "/Canvas/OptionPanel")
    options["children"].append(_open_button("Settings", "MORE SETTINGS", [1, 1], [-150, -59], [240, 62], BLUE, font=24))
    canvas["children"].insert(canvas["children"].index(options) + 1, settings_panel(50))
    canvas["children"].insert(canvas["children"].index(options) + 2, keys_panel(55))
