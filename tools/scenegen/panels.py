"""Panel stacking for both scenes: which panels are modal, how they stack, what time scale each asks
for while on top, and what Escape does on each (a UiModal component per panel).

Imported by freeworld.py and mainmenu.py, which call add_game_panels and
add_menu_panels on their finished object lists. Panels are found by path, so the layouts can change
without touching this file.
"""

from . import scene_tree

GAME = "/GameManager"
MENU = "/MainMenuManager"


def _find(objects, path):
    return scene_tree.find(objects, path, "panels")


def _back(target, component, op):
    return [{"target": target, "component": component, "op": op}]


def _modal(objects, path, layer, *, time_scale=None, blocks=True, back=None, draws_below=False):
    c = {"type": "UiModal", "layer": layer}
    if time_scale is not None:
        c["timeScale"] = time_scale
    if not blocks:
        c["blocksInput"] = False
    if draws_below:
        c["drawsBelow"] = True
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
    # The consent question is answered first: the menu shows dimmed beneath it and takes no key or press.
    _modal(objects, "/Canvas/AdsPersonlize", 95, draws_below=True)


# --------------------------------------------------------------------------------------------------
# Feedback in the gameplay scene: the coin counter outside the driving controls (so it stays up over
# the end panels), the lost-heart flash, and the end panels' result lines.

HIT_RED = [0.9, 0.08, 0.08, 0.55]


def _text(name, s, y, font=28, color=(1, 1, 1, 1), bold=False):
    return {"name": name, "layer": "UI", "components": [
        {"type": "UiText", "text": s, "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, y], "size": [520, 40],
         "fontSize": font, "color": list(color), "bold": bold, "align": 1}]}


def _grow(panel, extra_height, buttons_down):
    """Makes room under a panel's title: the panel grows and its buttons move down."""
    c = panel["components"][0]
    c["size"] = [c["size"][0], c["size"][1] + extra_height]
    for kid in panel.get("children", []):
        if kid.get("prefab") == "button":
            b = kid["components"][0]
            b["offset"] = [b["offset"][0], b["offset"][1] + buttons_down]


def _edge(name, anchor, pivot, size):
    return {"name": name, "layer": "UI", "components": [
        {"type": "UiPanel", "anchor": anchor, "pivot": pivot, "size": size, "color": HIT_RED, "rounding": 0}]}


def add_game_feedback(objects):
    canvas = _find(objects, "/Canvas")
    controls = _find(objects, "/Canvas/ControlPanel")
    counter = _find(objects, "/Canvas/ControlPanel/CoinCounter")
    controls["children"].remove(counter)
    canvas["children"].insert(canvas["children"].index(controls) + 1, counter)

    # The veil lines three edges of the screen and leaves the top, where the HUD buttons are, free.
    flash = {"name": "HitFlash", "layer": "UI", "shown": False,
             "components": [{"type": "UiElement", "size": [0, 0]}], "children": [
                 _edge("Left", [0, 0.5], [0, 0.5], [28, 0]), _edge("Right", [1, 0.5], [1, 0.5], [28, 0]),
                 _edge("Bottom", [0.5, 1], [0.5, 1], [0, 28])]}
    health = _find(objects, "/Canvas/HealthBar")
    canvas["children"].insert(canvas["children"].index(health) + 1, flash)
    health["components"].append({"type": "HeartFeedback", "HitFlash": "/Canvas/HitFlash",
                                 "Heart": [f"/Canvas/HealthBar/Heart{i}" for i in range(3)]})

    complete = _find(objects, "/Canvas/LevelCompletePanel")
    _grow(complete, 120, 120)
    # Three lines between the title and the buttons, the last clear of Next Level at large text too.
    complete["children"] += [_text("Score", "", 96), _text("Reward", "", 134, color=(1, 0.85, 0.2, 1), bold=True),
                             _text("Balance", "", 172)]
    complete["components"].append({"type": "LevelResultPanel", "ScoreText": "./Score", "RewardText": "./Reward",
                                   "BalanceText": "./Balance"})
    fail = _find(objects, "/Canvas/LevelFailPanel")
    _grow(fail, 50, 50)
    fail["children"].append(_text("Reason", "", 106, font=32, color=(1, 0.75, 0.7, 1), bold=True))
    fail["components"].append({"type": "LevelResultPanel", "ReasonText": "./Reason"})


# --------------------------------------------------------------------------------------------------
# The garage: the coins a car still needs, and a confirmation before a purchase.

GARAGE = "/Garage/GarageStand"


def _garage_action(op):
    return [{"target": GARAGE, "component": "CarSelectionScript", "op": op}]


def _menu_button(name, label, actions, offset, color):
    return {"prefab": "button", "name": name, "components": [
        {"type": "UiButton", "label": label, "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": list(offset),
         "size": [220, 70], "color": list(color), "onClick": actions}]}


def add_menu_feedback(objects):
    buy_box = _find(objects, "/Canvas/CarSelectionPanel/BuyBox")
    buy_box["children"].insert(1, _text("NeedText", "", 84, font=24, color=(1, 0.8, 0.45, 1)))
    buy = _find(objects, "/Canvas/CarSelectionPanel/BuyBox/BuyButton")
    buy["components"][0]["onClick"] = _garage_action("AskToBuy")

    confirm = {"prefab": "panel", "name": "BuyConfirmPanel", "shown": False, "components": [
        {"type": "UiPanel", "size": [600, 280], "color": [0.06, 0.09, 0.16, 0.97], "rounding": 22},
        {"type": "UiModal", "layer": 15, "onBack": _garage_action("CancelBuy")}], "children": [
        _text("Question", "", 48, font=36, bold=True),
        _text("Note", "The coins are taken from your balance.", 104, font=24, color=(0.78, 0.82, 0.9, 1)),
        _menu_button("Yes", "BUY", _garage_action("UnlockCar"), (-130, -36), (0.95, 0.55, 0.1, 1)),
        _menu_button("No", "CANCEL", _garage_action("CancelBuy"), (130, -36), (0.35, 0.38, 0.45, 1))]}
    canvas = _find(objects, "/Canvas")
    garage_panel = _find(objects, "/Canvas/CarSelectionPanel")
    canvas["children"].insert(canvas["children"].index(garage_panel) + 1, confirm)

    script = next(c for c in _find(objects, GARAGE)["components"] if c["type"] == "CarSelectionScript")
    script.update({"NeedText": "/Canvas/CarSelectionPanel/BuyBox/NeedText",
                   "BuyConfirmPanel": "/Canvas/BuyConfirmPanel", "ConfirmText": "/Canvas/BuyConfirmPanel/Question"})
