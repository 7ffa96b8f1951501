"""Writes assets/scenes/MainMenuScene.json, the menu scene: main panel, garage, mode and level choice,
options, exit dialog, loading screen and the loading-advert panel, laid out in the 1280x720 reference UI.

The garage's cars come from their files (assets/cars/<id>.json, read by car_data.py), as the gameplay
scene's do, so the garage list, the car models on the stand and the gameplay scene's car list keep
one order; the four rating bars and the prices are what the car lab measured of each car.

The checked-in JSON is what the game reads; this module is only how the menu was laid out.
tools/regen runs it in its turn; alone: cd tools && python3 -m scenegen.mainmenu
"""
import json
import math
import os

from . import ads  # ad service, loading-advert and consent panels
from . import car_data  # the cars' files and what the car lab measured of them
from . import freestarts as scene_freestarts  # one button per free-drive start
from . import models as scene_models  # models and textures of the finished tree
from . import panels as scene_panels  # modal panels and what Escape does
from . import promo as scene_promo  # promotion banners and their manager
from . import replay as scene_replay  # the level select's "Watch best" switch
from . import settings as scene_settings  # the settings screen
from .json_shapes import dump, obj, text, ui
from .paths import ASSETS, ROOT, SCENES
from .sounds import SOUNDS

OUT = os.path.join(SCENES, "MainMenuScene.json")
CAR_PREFAB = os.path.join(ASSETS, "prefabs", "car.json")

LEVELS_PER_PANEL = 20  # button i plays level i; saved level indices reach 19
MANAGER = "/MainMenuManager"
MENU_CAR = "rally"  # the car on the street behind the main panel

# --------------------------------------------------------------------------------------------------
# Ratings: the four bars of the garage (0..1) and the prices, measured by the car lab.


def measured(car):
    """The car lab's figures of one car (tools/carlab, `curb_carlab --write tools/car_ratings.json`)."""
    figures = car_data.measured().get(car.id)
    if figures is None:
        raise SystemExit(f"tools/car_ratings.json has no figures of car {car.id}: run the car lab (tools/regen)")
    return figures


# --------------------------------------------------------------------------------------------------
# Car models: the gameplay car's body, cabin and wheels without its physics, in its paint.

with open(CAR_PREFAB) as f:
    _CAR = json.load(f)


def car_model(name, car, position, yaw=0, shown=False):
    """The car on show in its model and paint, its driver at the wheel."""
    body = [c for c in _CAR["components"] if c["type"] == "MeshRenderer"][0]
    body = dict(body, model=car.model, color=list(car.paint))
    kids = []
    # Wheel centres where the raycast car's wheels rest: half the track across, half the wheelbase along.
    wheel_at = {"WheelFL": (-0.8, -0.3, -1.3), "WheelFR": (0.8, -0.3, -1.3),
                "WheelRL": (-0.8, -0.3, 1.3), "WheelRR": (0.8, -0.3, 1.3)}
    for child in _CAR["children"]:
        comps = [c for c in child.get("components", []) if c["type"] == "MeshRenderer"]
        if not comps:
            continue
        pos = child.get("position", list(wheel_at.get(child["name"], (0, 0, 0))))
        kids.append(obj(child["name"], position=list(pos), components=comps))
    kids += scene_models.seated_driver(car)
    o = obj(name, position=list(position), rotation=[0, yaw, 0], components=[body], children=kids)
    if not shown:
        o["shown"] = False
    return o


CAR_Y = 0.64  # the model's origin above the surface it stands on (wheel radius 0.34 + 0.3)


# --------------------------------------------------------------------------------------------------
# 3D: the street behind the main panel and the garage with its turning stand.


def box(name, pos, size, color, shadows=True):
    c = {"type": "MeshRenderer", "mesh": "box", "color": list(color)}
    if not shadows:
        c["castShadows"] = False
    return obj(name, position=list(pos), scale=list(size), components=[c])


def look_rotation(eye, target):
    """Euler degrees [pitch, yaw, 0] that turn -z from `eye` toward `target` (yaw, then pitch)."""
    d = [target[i] - eye[i] for i in range(3)]
    length = math.sqrt(sum(x * x for x in d))
    pitch = math.degrees(math.asin(d[1] / length))
    yaw = math.degrees(math.atan2(-d[0], -d[2]))
    return [round(pitch, 2), round(yaw, 2), 0]


def camera(name, eye, target, fov, depth, shown=True):
    """A camera framing `target` from `eye`; of the shown ones, the highest depth is on screen."""
    o = obj(name, position=list(eye), rotation=look_rotation(eye, target),
            components=[{"type": "Camera", "fieldOfView": fov, "nearClip": 0.2, "farClip": 300, "depth": depth}])
    if not shown:
        o["shown"] = False
    return o


# The menu camera stands on the pavement and looks past the car, so the car sits in the right half of
# the screen, clear of the button column on the left.
MENU_CAR_AT = (2.6, CAR_Y, 0.0)
MENU_EYE = (-1.0, 1.7, 7.8)
MENU_LOOK_AT = (0.5, 1.3, 0.0)
MENU_FOV = 40
# The garage camera frames the stand between the car's name and the two boxes at the bottom.
GARAGE_X = 60.0
STAND_TOP = 0.3
GARAGE_EYE = (GARAGE_X, 2.4, 8.2)
STAND_YAW = 145  # the stand turns from here, so the first look at a car is from its front quarter
GARAGE_LOOK_AT = (GARAGE_X, 0.8, 0)
GARAGE_FOV = 36
SUN_TRAVELS = (-0.35, -0.8, -0.5)  # lights the faces turned to both cameras


def street():
    asphalt = (0.16, 0.17, 0.19, 1)
    kids = [box("Ground", (0, -0.1, -10), (80, 0.2, 60), asphalt),
            box("Kerb", (0, 0.08, 3.2), (80, 0.16, 0.4), (0.7, 0.7, 0.68, 1)),
            box("Pavement", (0, 0.05, 6), (80, 0.1, 5.4), (0.45, 0.45, 0.47, 1))]
    for i in range(8):
        kids.append(box(f"Line{i}", (-21 + i * 6, 0.01, -1.2), (3, 0.02, 0.18), (0.95, 0.95, 0.9, 1), shadows=False))
    tones = [(0.55, 0.6, 0.7, 1), (0.78, 0.72, 0.62, 1), (0.62, 0.5, 0.45, 1), (0.7, 0.75, 0.78, 1)]
    for i in range(9):
        h = 8 + (i * 7 % 5) * 5
        kids.append(box(f"Building{i}", (-28 + i * 7, h / 2, -16 - (i % 3) * 3), (6, h, 6), tones[i % len(tones)]))
    return obj("Street", children=kids)


ORANGE_3D = (0.95, 0.55, 0.1, 1)


def garage():
    wall = (0.24, 0.26, 0.31, 1)
    floor = (0.12, 0.13, 0.15, 1)
    light = (1.0, 0.97, 0.88, 1)
    room = [box("Floor", (GARAGE_X, -0.1, 0), (18, 0.2, 18), floor),
            box("BackWall", (GARAGE_X, 3, -6), (18, 6, 0.3), wall),
            box("WallLeft", (GARAGE_X - 9, 3, 0), (0.3, 6, 18), wall),
            box("WallRight", (GARAGE_X + 9, 3, 0), (0.3, 6, 18), wall),
            box("Stripe", (GARAGE_X, 1.2, -5.8), (18, 0.25, 0.05), (0.95, 0.55, 0.1, 1), shadows=False)]
    for i, x in enumerate((-4, 0, 4)):
        room.append(box(f"Light{i}", (GARAGE_X + x, 5.6, -1), (2.4, 0.1, 0.4), light, shadows=False))
    # Lit panels on the back wall and a glowing rim round the stand's foot.
    for i, x in enumerate((-6, -2, 2, 6)):
        room.append(box(f"WallPanel{i}", (GARAGE_X + x, 3.2, -5.82), (3.2, 2.6, 0.04), (0.3, 0.33, 0.4, 1), shadows=False))
    room.append(obj("StandRim", position=[GARAGE_X, 0.02, 0], components=[
        {"type": "MeshRenderer", "mesh": "cylinder", "size": [6.0, 0.04, 6.0], "color": list(ORANGE_3D),
         "castShadows": False}]))
    models = [car_model(f"CarModel{car.index}", car, (0, CAR_Y, 0), yaw=0) for car in car_data.load()]
    stand = obj("GarageStand", position=[GARAGE_X, STAND_TOP, 0], rotation=[0, STAND_YAW, 0], components=[
        {"type": "MeshRenderer", "mesh": "cylinder", "size": [5.4, STAND_TOP, 5.4], "offset": [0, -STAND_TOP / 2, 0],
         "color": [0.3, 0.32, 0.36, 1]},
        garage_script()], children=models)
    return obj("Garage", shown=False, children=[obj("Room", children=room), stand])


def garage_script():
    cars = []
    for car in car_data.load():
        figures = measured(car)
        rec = {"CarName": car.name, "CarIndex": car.index, "CarPrice": figures["price"]}
        rec.update(figures["bars"])
        cars.append(rec)
    g = "/Canvas/CarSelectionPanel"
    return {
        "type": "CarSelectionScript",
        "CarModel": [f"./CarModel{car.index}" for car in car_data.load()],
        "Car": cars,
        "BuyButton": g + "/BuyBox/BuyButton", "totalScores": g + "/TopBar/Balance/Value",
        "RotateSpeed": 12, "BuyText": g + "/BuyBox/BuyText", "CarNameText": g + "/CarName",
        "PlayButton": g + "/BuyBox/PlayButton",
        "AccelerationSlider": g + "/Ratings/Acceleration/Bar", "HorsePowerSlider": g + "/Ratings/HorsePower/Bar",
        "RoadGripSlider": g + "/Ratings/RoadGrip/Bar", "HandlingSlider": g + "/Ratings/Handling/Bar",
    }


# --------------------------------------------------------------------------------------------------
# User interface

NAVY = (0.06, 0.09, 0.16, 0.9)
GREEN = (0.2, 0.7, 0.35, 1)
BLUE = (0.16, 0.55, 0.95, 1)
GREY = (0.35, 0.38, 0.45, 1)
ORANGE = (0.95, 0.55, 0.1, 1)
RED = (0.8, 0.2, 0.2, 1)
SOFT = (0.78, 0.82, 0.9, 1)


def action(op, arg=None, target=MANAGER, component="MainMenuManagerScript"):
    a = {"target": target, "component": component, "op": op}
    if arg is not None:
        a.update(hasArg=True, arg=arg)
    return a


def button(name, label, actions, anchor=(0.5, 0.5), offset=(0, 0), size=(240, 64), color=BLUE, pivot=None,
           font=30, sprite=None, shown=True):
    c = {"type": "UiButton", "label": label, "anchor": list(anchor), "offset": list(offset), "size": list(size),
         "color": list(color), "fontSize": font, "onClick": actions if isinstance(actions, list) else [actions]}
    if pivot:
        c["pivot"] = list(pivot)
    if sprite:
        c["sprite"] = sprite
    o = {"prefab": "button", "name": name, "components": [c]}
    if not shown:
        o["shown"] = False
    return o


def panel(name, size, color=NAVY, anchor=(0.5, 0.5), offset=(0, 0), pivot=None, rounding=22, children=None,
          shown=False, extra=None):
    c = {"type": "UiPanel", "anchor": list(anchor), "offset": list(offset), "size": list(size), "color": list(color),
         "rounding": rounding}
    if pivot:
        c["pivot"] = list(pivot)
    o = {"prefab": "panel", "name": name, "components": [c] + (extra or []), "children": children or []}
    o["shown"] = shown
    return o


def screen(name, children, shown=False, extra=None):
    """A full-screen container: panels of one menu state."""
    o = obj(name, layer="UI", components=[{"type": "UiElement", "size": [0, 0]}] + (extra or []), children=children)
    if not shown:
        o["shown"] = False
    return o


def backdrop(color=(0.04, 0.06, 0.11, 1)):
    return ui("Backdrop", "UiPanel", size=[0, 0], color=list(color), rounding=0)


def coin_box(name, label_text="0"):
    return ui(name, "UiPanel", anchor=[1, 0], pivot=[1, 0], offset=[-32, 24], size=[230, 64], color=[0, 0, 0, 0.5],
              rounding=18, children=[
                  ui("Icon", "UiImage", sprite="coin", anchor=[0, 0.5], pivot=[0, 0.5], offset=[14, 0], size=[40, 40]),
                  text("Value", label_text, (0, 0.5), (160, 50), font=34, pivot=(0, 0.5), offset=(64, 0), align=0)])


def title(s, y=36, font=52, width=900):
    return text("Title", s, (0.5, 0), (width, 76), font=font, pivot=(0.5, 0), offset=(0, y))


def back_button(op):
    return button("Back", "BACK", action(op), anchor=(0, 0), pivot=(0, 0), offset=(32, 30), size=(150, 60), color=GREY)


def main_panel():
    column = [("Start", "START", "StartBTN", GREEN, 86, 40),
              ("Options", "OPTIONS", "OptionBTN", BLUE, 62, 30),
              ("MoreGames", "MORE GAMES", "MoreGames", BLUE, 62, 30),
              ("RateUs", "RATE US", "Rate_us", ORANGE, 62, 30),
              ("Exit", "EXIT", "ExitBTN", GREY, 62, 30)]
    # A shade down the left, fading out smoothly, keeps the title and the column readable over any backdrop.
    shade = [ui("Shade", "UiPanel", anchor=[0, 0], pivot=[0, 0], size=[640, 0],
                color=[0.02, 0.04, 0.08, 0.5], rounding=0, fadeRight=300)]
    kids = shade + [
            text("Title", "CURBLINE", (0, 0), (640, 96), font=88, pivot=(0, 0), offset=(60, 40), align=0),
            text("Tagline", "park it, jump it, cruise it", (0, 0), (640, 40), font=28, pivot=(0, 0), offset=(64, 136),
                 align=0, bold=False, color=SOFT),
            coin_box("Balance")]
    y = 300
    for name, label, op, color, h, font in column:
        kids.append(button(name, label, action(op), anchor=(0, 0), pivot=(0, 0.5), offset=(60, y), size=(340, h),
                           color=color, font=font))
        y += h // 2 + 14 + 31
    kids += scene_promo.main_panel_views("/Canvas/MainMenuPanel")
    return screen("MainMenuPanel", kids, shown=True)


def rating_row(name, label, y):
    return ui(name, "UiElement", anchor=[0, 0], pivot=[0, 0], offset=[24, y], size=[372, 40], children=[
        text("Label", label, (0, 0.5), (170, 36), font=22, pivot=(0, 0.5), align=0, color=SOFT),
        ui("Bar", "UiSlider", anchor=[1, 0.5], pivot=[1, 0.5], size=[190, 18], value=0, minValue=0, maxValue=1,
           color=[0.15, 0.16, 0.2, 1], fillColor=list(ORANGE))])


def garage_panel():
    g = "/Garage/GarageStand"
    top = ui("TopBar", "UiPanel", anchor=[0.5, 0], pivot=[0.5, 0], size=[0, 112], color=[0, 0, 0, 0.45], rounding=0,
             children=[back_button("CarSelectionBack"), title("GARAGE", y=24, font=48), coin_box("Balance")])
    ratings_box = ui("Ratings", "UiPanel", anchor=[0, 1], pivot=[0, 1], offset=[32, -32], size=[420, 236],
                     color=list(NAVY), rounding=20, children=[
                         rating_row("Acceleration", "ACCELERATION", 24), rating_row("HorsePower", "HORSE POWER", 76),
                         rating_row("RoadGrip", "ROAD GRIP", 128), rating_row("Handling", "HANDLING", 180)])
    buy_box = ui("BuyBox", "UiPanel", anchor=[1, 1], pivot=[1, 1], offset=[-32, -32], size=[420, 236], color=list(NAVY),
                 rounding=20, children=[
                     text("BuyText", "Owned", (0.5, 0), (390, 50), font=30, pivot=(0.5, 0), offset=(0, 36)),
                     button("BuyButton", "BUY", action("UnlockCar", target=g, component="CarSelectionScript"),
                            anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -32), size=(300, 80), color=ORANGE, font=38,
                            shown=False),
                     button("PlayButton", "PLAY", action("CarS", 0), anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -32),
                            size=(300, 80), color=GREEN, font=38)])
    kids = [top,
            text("CarName", " ", (0.5, 0), (700, 72), font=56, pivot=(0.5, 0), offset=(0, 128)),
            button("Previous", "<", action("PreviousCar", target=g, component="CarSelectionScript"), anchor=(0, 0.5),
                   pivot=(0, 0.5), offset=(32, -20), size=(92, 128), color=GREY, font=64),
            button("Next", ">", action("NextCar", target=g, component="CarSelectionScript"), anchor=(1, 0.5),
                   pivot=(1, 0.5), offset=(-32, -20), size=(92, 128), color=GREY, font=64),
            ratings_box, buy_box]
    # Left and Right on the keys browse the cars, as the arrows on screen do.
    arrows = {"type": "UiArrowKeys", "onLeft": [action("PreviousCar", target=g, component="CarSelectionScript")],
              "onRight": [action("NextCar", target=g, component="CarSelectionScript")]}
    return screen("CarSelectionPanel", kids, extra=[arrows])


MODES = [("PARKING", "Park in the bay before the clock runs out", (0.2, 0.7, 0.35, 1)),
         ("STUNTS", "Jump the ramps and reach the finish", (0.95, 0.55, 0.1, 1)),
         ("FREE DRIVE", "Cruise the city on one tank of fuel", (0.16, 0.55, 0.95, 1))]


def mode_icon(mode, color):
    """The picture on a mode card's stripe: a parking sign, a ramp jump, a steering wheel."""
    if mode == 0:
        return ui("Icon", "UiPanel", size=[104, 104], color=[1, 1, 1, 1], rounding=18, children=[
            text("Letter", "P", (0.5, 0.5), (104, 104), font=84, color=color)])
    sprite = "ramp_jump" if mode == 1 else "steering_wheel"
    return ui("Icon", "UiImage", sprite=sprite, size=[150, 116], color=[1, 1, 1, 1])


def mode_panel():
    cards = []
    for i, (name, blurb, color) in enumerate(MODES):
        cards.append(ui(f"Mode{i}", "UiPanel", offset=[(i - 1) * 380, 40], size=[340, 420], color=list(NAVY),
                        rounding=24, children=[
                            ui("Stripe", "UiPanel", anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 20], size=[300, 150],
                               color=list(color), rounding=18, children=[mode_icon(i, color)]),
                            text("Name", name, (0.5, 0), (320, 60), font=40, pivot=(0.5, 0), offset=(0, 196)),
                            text("About", blurb, (0.5, 0), (320, 60), font=20, pivot=(0.5, 0), offset=(0, 256),
                                 bold=False, color=SOFT),
                            button("Choose", "SELECT", action("ModeSelection", i), anchor=(0.5, 1), pivot=(0.5, 1),
                                   offset=(0, -24), size=(260, 70), color=color, font=32)]))
    kids = [backdrop((0.04, 0.06, 0.11, 0.55)), back_button("ModeSelectionBack"), title("SELECT MODE")] + cards
    kids.append(button("AdBreak", "WATCH AD", action("CallModeAd"), anchor=(1, 0), pivot=(1, 0), offset=(-32, 30),
                       size=(180, 60), color=GREY, font=24))
    kids += scene_promo.mode_panel_views("/Canvas/ModeSelectionPanel")
    return screen("ModeSelectionPanel", kids)


def level_panel(name, heading, op, back, unlock_type, color):
    """A grid of level buttons in the mode's colour; the level select greys out the locked ones."""
    buttons = []
    for i in range(LEVELS_PER_PANEL):
        col, row = i % 5, i // 5
        buttons.append({"prefab": "level_button", "name": f"Level{i}", "components": [
            {"type": "UiButton", "label": str(i + 1), "offset": [(col - 2) * 156, int((row - 1.5) * 122 + 40)],
             "color": list(color), "onClick": [action(op, i)]}]})
    grid = ui("Grid", "UiElement", size=[0, 0], children=buttons)
    paths = [f"/Canvas/{name}/Grid/Level{i}" for i in range(LEVELS_PER_PANEL)]
    return screen(name, [backdrop(), back_button(back), title(heading), grid,
                         scene_replay.watch_best_button("/Canvas/" + name)],
                  extra=[{"type": unlock_type, "LevelButton": paths}])


def free_panel():
    card = ui("Card", "UiPanel", offset=[0, 40], size=[640, 240 + scene_freestarts.height()], color=list(NAVY),
              rounding=24, children=[
        ui("Stripe", "UiPanel", anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 20], size=[600, 120], color=list(BLUE),
           rounding=18, children=[ui("Icon", "UiImage", sprite="steering_wheel", size=[100, 100], color=[1, 1, 1, 1])]),
        text("About", "The whole city is yours. Mind the fuel gauge. Start from:", (0.5, 0), (600, 50), font=24,
             pivot=(0.5, 0), offset=(0, 160), bold=False, color=SOFT),
        ] + scene_freestarts.start_buttons(button, action, GREEN))
    return screen("FreeDrivePanel", [backdrop(), back_button("BackFreeWorldPanel"), title("FREE DRIVE"), card])


CONTROLS = [("SteeringButton", "WHEEL", "SteeringWheelControl"), ("ArrowButton", "ARROWS", "ArrowControl"),
            ("GyroButton", "TILT", "GyroControl")]
QUALITIES = [("LowButton", "LOW", "LowGraphic"), ("MediumButton", "MEDIUM", "MediumGraphic"),
             ("HighButton", "HIGH", "HighGraphic"), ("UltraButton", "ULTRA", "UltraGraphic")]
SPRITE_ON, SPRITE_OFF = "option_on", "option_off"


def option_panel():
    kids = [title("OPTIONS", y=28, font=48, width=720),
            text("ControlsLabel", "CONTROLS", (0.5, 0), (600, 40), font=26, pivot=(0.5, 0), offset=(0, 112),
                 color=SOFT)]
    for i, (name, label, op) in enumerate(CONTROLS):
        # Arrows are the vehicle's scheme until one is chosen; the look says so until then.
        sprite = SPRITE_ON if name == "ArrowButton" else SPRITE_OFF
        kids.append(button(name, label, action(op), anchor=(0.5, 0), pivot=(0.5, 0), offset=((i - 1) * 220, 160),
                           size=(200, 70), color=BLUE, sprite=sprite))
    kids.append(text("GraphicsLabel", "GRAPHICS", (0.5, 0), (600, 40), font=26, pivot=(0.5, 0), offset=(0, 262),
                     color=SOFT))
    # Wide enough for MEDIUM beside the chosen option's badge.
    for i, (name, label, op) in enumerate(QUALITIES):
        kids.append(button(name, label, action(op), anchor=(0.5, 0), pivot=(0.5, 0), offset=((i - 1.5) * 176, 310),
                           size=(168, 64), color=BLUE, sprite=SPRITE_OFF, font=26))
    kids.append(button("Back", "BACK", action("OptionBack"), anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -28),
                       size=(220, 62), color=GREY))
    return panel("OptionPanel", (780, 500), children=kids)


def exit_panel():
    return panel("ExitPanel", (580, 300), children=[
        title("QUIT THE GAME?", y=36, font=44, width=540),
        text("Note", "Your cars and levels are saved.", (0.5, 0), (520, 40), font=24, pivot=(0.5, 0), offset=(0, 112),
             bold=False, color=SOFT),
        button("Yes", "YES", action("ExitYesBTN"), anchor=(0.5, 1), pivot=(0.5, 1), offset=(-130, -36), size=(220, 70),
               color=RED),
        button("No", "NO", action("ExitNoBTN"), anchor=(0.5, 1), pivot=(0.5, 1), offset=(130, -36), size=(220, 70),
               color=GREEN)] + scene_promo.exit_panel_views("/Canvas/ExitPanel"))


def loading_screen():
    return ui("LoadingScreen", "UiPanel", shown=False, size=[0, 0], color=[0.03, 0.05, 0.09, 1], rounding=0, children=[
        text("Title", "LOADING", (0.5, 0.4), (700, 90), font=72),
        text("Tip", "Brake early: the bay only counts when the car stands still.", (0.5, 0.52), (1000, 40), font=24,
             bold=False, color=SOFT),
        ui("LoadingSlider", "UiSlider", anchor=[0.5, 0.7], size=[720, 26], value=0, minValue=0, maxValue=1,
           color=[0.15, 0.16, 0.2, 1], fillColor=list(ORANGE)),
        text("LoadingText", "0%", (0.5, 0.7), (200, 44), font=32, offset=(0, 48))])


def canvas():
    return obj("Canvas", layer="UI", components=[{"type": "UiElement", "size": [0, 0]}], children=[
        main_panel(), garage_panel(), mode_panel(),
        level_panel("ParkingPanel", "PARKING LEVELS", "ParkingLevel", "BackParkingPanel", "ParkingUnLockLevel", MODES[0][2]),
        level_panel("StuntPanel", "STUNT LEVELS", "StuntLevel", "BackStuntPanel", "StuntUnLockLevel", MODES[1][2]),
        free_panel(), option_panel(), exit_panel(), loading_screen()])


def manager():
    c = "/Canvas"
    m = {
        "type": "MainMenuManagerScript",
        "MainMenuPanel": c + "/MainMenuPanel", "ModeSelectionPanel": c + "/ModeSelectionPanel",
        "CarSelectionPanel": c + "/CarSelectionPanel", "OptionPanel": c + "/OptionPanel",
        "ExitPanel": c + "/ExitPanel", "GarageItem": ["/Garage"],
        "MainMenuCamera": "/MainMenuCamera", "GarageCamera": "/GarageCamera",
        "Modes": [c + "/ParkingPanel", c + "/StuntPanel", c + "/FreeDrivePanel"],
        "MainMenuCar": "/MainMenuCar",
        "TotalPoints": c + "/MainMenuPanel/Balance/Value",
        # One balance label in the garage: the garage's own refresh after a purchase keeps it right.
        "garageText": c + "/CarSelectionPanel/TopBar/Balance/Value",
        "LoadingScreen": c + "/LoadingScreen", "LoadingSlider": c + "/LoadingScreen/LoadingSlider",
        "LoadingText": c + "/LoadingScreen/LoadingText",
        "loading_advert_panel": c + "/loading_advert_panel",
    }
    for name, _, _ in CONTROLS:
        m[name] = c + "/OptionPanel/" + name
    for base in ("Steering", "Arrow", "Gyro", "Low", "Medium", "High", "Ultra"):
        m[base + "On"], m[base + "Off"] = SPRITE_ON, SPRITE_OFF
    for name, _, _ in QUALITIES:
        m[name] = c + "/OptionPanel/" + name
    return obj("MainMenuManager", components=[m])


def scene():
    return {"objects": [
        # The registry and the ad service come first so that the controller's start-up can use them.
        obj("AudioManager", keep=True, components=[{"type": "AudioManager", "sounds": SOUNDS}]),
        scene_promo.manager(),
        camera("MainMenuCamera", MENU_EYE, MENU_LOOK_AT, MENU_FOV, 0),
        camera("GarageCamera", GARAGE_EYE, GARAGE_LOOK_AT, GARAGE_FOV, 1, shown=False),
        obj("Sun", rotation=look_rotation((0, 0, 0), SUN_TRAVELS),
            components=[{"type": "Light", "intensity": 1.05, "ambient": 0.5}]),
        street(),
        car_model("MainMenuCar", car_data.by_id(MENU_CAR), MENU_CAR_AT, yaw=-35),
        garage(),
        canvas(),
        manager(),
    ]}


def write():
    with open(OUT, "w") as f:
        doc = ads.add_to_scene(scene(), menu=True)
        scene_models.apply_menu(doc["objects"])
        scene_panels.add_menu_panels(doc["objects"])
        scene_panels.add_menu_feedback(doc["objects"])
        scene_settings.add_menu_settings(doc["objects"])
        f.write(dump(doc, width=140) + "\n")
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    write()
