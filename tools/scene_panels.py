"""Panel stacking for both scenes: which panels are modal, how they stack, what time scale each asks
for while on top, and what Escape does on each (a UiModal component per panel).

Imported by tools/make_freeworld.py and tools/make_mainmenu.py, which call add_game_panels and
add_menu_panels on their finished object lists. Panels are found by path, so the layouts can change
without touching this file.
"""

GAME = "/GameManager"
MENU = "/MainMenuManager"


def _find(objects, path):
    names = path.strip("/").split("/")
    found = next((o for o in objects if o.get("name") == names[0]), None)
    for n in names[1:]:
        found = next((c for c in found.get("children", []) if c.get("name") == n), None) if found else None
    if found is None:
        raise KeyError("scene_panels: no object at " + path)
    return found


def _back(target, component, op):
    return [{"target": target, "component": component, "op": op}]


def _modal(objects, path, layer, *, time_scale=None, blocks=True, back=None):
    c = {"type": "UiModal", "layer": layer}
    if time_scale is not None:
        c["timeScale"] = time_scale
    if not blocks:
        c["blocksInput"] = False
    if back:
        c["onBack"] = back
    _find(objects, path).setdefault("components", []).append(c)


def _game_back(op):
    return _back(GAME, "GameManager", op)


# Gameplay: path, layer, time scale on top (None: sets none), takes input, Escape runs.
GAME_PANELS = [
    ("/Canvas", -100, None, False, "PauseButton"),  # no panel up: Escape pauses
    ("/Canvas/StartPanel", 0, None, False, None),
    ("/Canvas/Parkind_Loading", 5, None, False, None),
    ("/Canvas/SpeedCameraPanel", 10, 1, True, "PauseButton"),
    ("/Canvas/LevelFailPanel", 20, 1, True, "MainMenubutton"),
    ("/Canvas/LevelCompletePanel", 30, 1, True, "MainMenubutton"),
    ("/Canvas/Fuelpanel", 40, 0, True, "PauseButton"),
    ("/Canvas/LevelPasuePanel", 50, 0, True, "ResumeButton"),
    ("/Canvas/loading_advert_panel", 60, None, False, None),
]


def add_game_panels(objects):
    for path, layer, scale, blocks, back in GAME_PANELS:
        _modal(objects, path, layer, time_scale=scale, blocks=blocks, back=_game_back(back) if back else None)


# Menu: path, layer, Escape runs (an operation of the menu controller).
MENU_PANELS = [
    ("/Canvas/MainMenuPanel", 0, "ExitBTN"),
    ("/Canvas/CarSelectionPanel", 10, "CarSelectionBack"),
    ("/Canvas/OptionPanel", 10, "OptionBack"),
    ("/Canvas/ModeSelectionPanel", 20, "ModeSelectionBack"),
    ("/Canvas/ParkingPanel", 30, "BackParkingPanel"),
    ("/Canvas/StuntPanel", 30, "BackStuntPanel"),
    ("/Canvas/FreeDrivePanel", 30, "BackFreeWorldPanel"),
    ("/Canvas/ExitPanel", 40, "ExitNoBTN"),
    ("/Canvas/LoadingScreen", 90, None),
]


def add_menu_panels(objects):
    for path, layer, back in MENU_PANELS:
        _modal(objects, path, layer, back=_back(MENU, "MainMenuManagerScript", back) if back else None)
    _modal(objects, "/Canvas/loading_advert_panel", 100, blocks=False)
