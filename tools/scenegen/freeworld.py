"""Writes assets/scenes/FreeWorldScene.json, the gameplay scene that hosts all three modes.

The checked-in JSON is what the game reads; this module is only how the levels were laid out.
tools/regen runs it in its turn; alone: cd tools && python3 -m scenegen.freeworld
"""
import os

from . import ads  # ad service and loading-advert panel
from . import car_data  # the cars' files
from . import grades as scene_grades  # level grades, the complete panel's stars, the stunt clock
from . import city_events  # the city events' HUD and panels
from . import levels as scene_levels  # the level layouts
from . import models as scene_models  # models and textures of the finished tree
from . import panels as scene_panels  # modal panels and what Escape does
from . import parking_view  # the parking levels' rear camera and beeps
from . import replay as scene_replay  # the ghost car and the replay viewer
from . import settings as scene_settings  # the settings screen
from .driver_rig import driver_parts
from .json_shapes import dump, mesh, obj, text, ui
from .paths import ROOT, SCENES
from .sounds import SOUNDS

OUT = os.path.join(SCENES, "FreeWorldScene.json")


# --------------------------------------------------------------------------------------------------
# The levels (city, parking levels, stunt courses) live in levels.py and its modules.

# --------------------------------------------------------------------------------------------------
# User interface


def button(name, label, op, anchor=(0.5, 0.5), offset=(0, 0), size=(240, 64), color=(0.16, 0.55, 0.95, 1),
           target="/GameManager", component="GameManager"):
    return {"prefab": "button", "name": name,
            "components": [{"type": "UiButton", "label": label, "anchor": list(anchor), "offset": list(offset),
                            "size": list(size), "color": list(color),
                            "onClick": [{"target": target, "component": component, "op": op}]}]}


def panel(name, title, buttons, color=(0.06, 0.09, 0.16, 0.9), size=(560, 400), extra=None):
    kids = [text("Title", title, (0.5, 0), (520, 70), font=46, pivot=(0.5, 0), offset=(0, 24))]
    for i, (bname, label, op, bcolor) in enumerate(buttons):
        kids.append(button(bname, label, op, anchor=(0.5, 0), offset=(0, 130 + i * 80), color=bcolor))
    kids += extra or []
    return {"prefab": "panel", "name": name,
            "components": [{"type": "UiPanel", "size": list(size), "color": list(color)}], "children": kids}


GREEN = (0.2, 0.7, 0.35, 1)
BLUE = (0.16, 0.55, 0.95, 1)
GREY = (0.35, 0.38, 0.45, 1)
ORANGE = (0.95, 0.55, 0.1, 1)


def canvas():
    kids = []
    coin_counter = ui("CoinCounter", "UiPanel", anchor=[0, 0], pivot=[0, 0], offset=[20, 20], size=[220, 60],
                      color=[0, 0, 0, 0.45], rounding=16, children=[
                          ui("Icon", "UiImage", sprite="coin", anchor=[0, 0.5], pivot=[0, 0.5], offset=[12, 0],
                             size=[40, 40]),
                          # The figure says what it is: the coin balance, before any level reward.
                          text("Caption", "BALANCE", (0, 0), (150, 18), font=15, pivot=(0, 0), offset=(62, 5),
                               align=0, bold=False, color=(0.78, 0.82, 0.9, 1)),
                          text("Value", "0", (0, 0.5), (150, 38), font=30, pivot=(0, 0.5), offset=(62, 8), align=0)])
    controls = ui("ControlPanel", "UiElement", size=[0, 0], children=[
        ui("DrivingControls", "UiDrivingControls", size=[0, 0]),
        coin_counter,
        button("Pause", "II", "PauseButton", anchor=(1, 0), offset=(-60, 50), size=(72, 64), color=GREY),
        button("Reset", "Reset", "ResetCar", anchor=(1, 0), offset=(-170, 50), size=(120, 64), color=GREY),
    ])
    kids.append(controls)
    hearts = [ui(f"Heart{i}", "UiImage", sprite="heart_full", anchor=[0.5, 0], pivot=[0.5, 0],
                 offset=[(i - 1) * 56, 24], size=[48, 44]) for i in range(3)]
    kids.append(ui("HealthBar", "UiElement", size=[0, 0], shown=False, children=hearts))
    timer_text = text("TimerText", "00:00", (0.5, 0.5), (200, 56), font=40)
    timer = obj("TimerPanel", layer="UI", shown=False, components=[
        {"type": "UiPanel", "anchor": [1, 0], "pivot": [1, 0], "offset": [-250, 20], "size": [200, 64],
         "color": [0, 0, 0, 0.5], "rounding": 16},
        {"type": "TimerScript", "timeRemaining": 90, "timeText": "./TimerText"}], children=[timer_text])
    kids.append(timer)
    fuel = ui("FuelSystemUI", "UiPanel", shown=False, anchor=[1, 0], pivot=[1, 0], offset=[-250, 20], size=[260, 64],
              color=[0, 0, 0, 0.5], rounding=16, children=[
                  text("Label", "FUEL", (0, 0.5), (80, 40), font=26, pivot=(0, 0.5), offset=(14, 0), align=0),
                  ui("FuelSlider", "UiSlider", value=100, minValue=0, maxValue=100, anchor=[1, 0.5], pivot=[1, 0.5],
                     offset=[-14, 0], size=[150, 22], color=[0.15, 0.15, 0.18, 1], fillColor=[0.95, 0.75, 0.1, 1])])
    kids.append(fuel)
    speedo = obj("SpeedMeterPanel", layer="UI", components=[
        {"type": "UiPanel", "anchor": [1, 1], "pivot": [1, 1], "offset": [-24, -24], "size": [220, 90],
         "color": [0, 0, 0, 0.5], "rounding": 20},
        {"type": "Speedometer", "speedText": "./Speed"}], children=[text("Speed", "0 km/h", (0.5, 0.5), (200, 70), font=40)])
    kids.append(speedo)
    # The panel names the level being played (StartPanelTitle reads the level's LevelTitle).
    kids.append({"prefab": "panel", "name": "StartPanel", "components": [
        {"type": "UiPanel", "anchor": [0.5, 0.3], "size": [640, 110], "color": [0.06, 0.09, 0.16, 0.8]},
        {"type": "StartPanelTitle", "Text": "./Title"}],
        "children": [text("Title", "Get ready!", (0.5, 0.5), (600, 80), font=50)]})
    kids.append(panel("LevelPasuePanel", "PAUSED", [("Resume", "Resume", "ResumeButton", GREEN),
                                                   ("Restart", "Restart", "RestartButton", BLUE),
                                                   ("MainMenu", "Main Menu", "MainMenubutton", GREY)]))
    kids.append(panel("LevelFailPanel", "LEVEL FAILED", [("Restart", "Try Again", "RestartButton", ORANGE),
                                                        ("MainMenu", "Main Menu", "MainMenubutton", GREY)],
                      color=(0.25, 0.05, 0.06, 0.9)))
    kids.append(panel("LevelCompletePanel", "LEVEL COMPLETE", [("Next", "Next Level", "NextButton", GREEN),
                                                              ("Restart", "Replay", "RestartButton", BLUE),
                                                              ("MainMenu", "Main Menu", "MainMenubutton", GREY)],
                      color=(0.04, 0.2, 0.1, 0.9)))
    kids.append(panel("Fuelpanel", "OUT OF FUEL", [("Refuel", "Refuel", "MyFuelTankFull", ORANGE),
                                                  ("MainMenu", "Main Menu", "MainMenubutton", GREY)]))
    kids.append({"prefab": "panel", "name": "SpeedCameraPanel", "components": [
        {"type": "UiPanel", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [0, -30], "size": [520, 220],
         "color": [0.05, 0.05, 0.08, 0.85]}], "children": [
        ui("SpeedCameraTextParent", "UiElement", size=[0, 0], children=[
            text("SpeedCameraText", "0", (0.5, 0), (300, 80), font=64, pivot=(0.5, 0), offset=(0, 16)),
            text("Unit", "km/h", (0.5, 0), (300, 40), font=26, pivot=(0.5, 0), offset=(0, 92), bold=False)]),
        ui("WarningTextParent", "UiElement", size=[0, 0], children=[
            text("WarningText", "", (0.5, 0), (400, 40), font=34, pivot=(0.5, 0), offset=(0, 128),
                 color=(1, 0.85, 0.2, 1))]),
        button("Close", "Drive On", "SpeedCameraButton", anchor=(0.5, 1), offset=(0, -36), size=(200, 52))]})
    kids.append(ui("FlashLight", "UiPanel", shown=False, size=[0, 0], color=[1, 1, 1, 0.85], rounding=0))
    kids.append({"prefab": "panel", "name": "Parkind_Loading", "components": [
        {"type": "UiPanel", "size": [520, 120], "color": [0.04, 0.2, 0.1, 0.9]}],
        "children": [text("Title", "Parked!", (0.5, 0.5), (480, 80), font=50)]})
    # The countdown, the hearts and the stunt clock make way for a result panel.
    for p in kids:
        if p.get("name") in ("LevelCompletePanel", "LevelFailPanel"):
            p.setdefault("components", []).append({"type": "ResultPanelCover", "Boxes": [
                "/Canvas/TimerPanel", "/Canvas/HealthBar", "/Canvas/StuntClock/Box"]})
    return obj("Canvas", layer="UI", components=[{"type": "UiElement", "size": [0, 0]}], children=kids)


# --------------------------------------------------------------------------------------------------
# Cars, in garage order, from their files (assets/cars/<id>.json, read by car_data.py).


def cars():
    """Each car's tuning, model and paint; its note gives what the car lab measured of it."""
    kids = []
    figures = car_data.measured()
    for car in car_data.load():
        vc = {"type": "VehicleController"}
        vc.update(car.tuning)
        note = car.name
        m = figures.get(car.id)
        if m:
            note += (f": 0-60 {m['zeroTo60']} s, 0-100 {m['zeroTo100']} s, top {m['topSpeedKmh']} km/h, "
                     f"circle {m['circleGrip']} g, slalom {m['slalomSeconds']} s; bars {m['bars']}")
        kids.append({"prefab": "car", "name": f"Car{car.index}", "comment": note, "components": [
            {"type": "RigidBody", "mass": car.tuning["mass"]}, vc,
            {"type": "MeshRenderer", "color": list(car.paint), "model": car.model}]})
    return obj("Cars", children=kids)


SKY_DAY = {"name": "Day", "top": [0.22, 0.45, 0.85], "horizon": [0.78, 0.86, 0.95], "ground": [0.35, 0.38, 0.32]}
SKY_DUSK = {"name": "Dusk", "top": [0.18, 0.15, 0.42], "horizon": [0.98, 0.6, 0.35], "ground": [0.2, 0.16, 0.2]}


def game_manager():
    c = {
        "type": "GameManager",
        "LevelPasuePanel": "/Canvas/LevelPasuePanel", "LevelFailPanel": "/Canvas/LevelFailPanel",
        "LevelCompletePanel": "/Canvas/LevelCompletePanel", "Fuelpanel": "/Canvas/Fuelpanel",
        "Modes": ["/Modes/ParkingMode", "/Modes/StuntMode", "/Modes/FreeWorld"],
        "Car": [f"/Cars/Car{car.index}" for car in car_data.load()],
        **scene_levels.level_lists(),
        "MySkyBox_1": SKY_DAY, "MySkyBox_2": SKY_DUSK,
        "MyFuelSlider": "/Canvas/FuelSystemUI/FuelSlider", "Parkind_Loading": "/Canvas/Parkind_Loading",
        "ControlPanel": "/Canvas/ControlPanel", "StartPanel": "/Canvas/StartPanel",
        "FuelSystemUI": "/Canvas/FuelSystemUI", "TimerPanel": "/Canvas/TimerPanel", "CarCamera": "/CarCamera",
        "FlashLight": "/Canvas/FlashLight",
        "SpeedCameraText": "/Canvas/SpeedCameraPanel/SpeedCameraTextParent/SpeedCameraText",
        "SpeedCameraPanel": "/Canvas/SpeedCameraPanel",
        "SpeedCameraTextParent": "/Canvas/SpeedCameraPanel/SpeedCameraTextParent",
        "WarningText": "/Canvas/SpeedCameraPanel/WarningTextParent/WarningText",
        "WarningTextParent": "/Canvas/SpeedCameraPanel/WarningTextParent",
        "SpeedMeterPanel": "/Canvas/SpeedMeterPanel", "FreeModeCityItem": "/Modes/FreeWorld/FreeModeCityItem",
        "HealthBar": "/Canvas/HealthBar", "loading_advert_panel": "/Canvas/loading_advert_panel",
    }
    return obj("GameManager", components=[c])


def scene():
    modes = obj("Modes", children=[
        scene_levels.parking_root(),
        scene_levels.stunt_root(),
        scene_levels.free_world(),
    ])
    return {"objects": [
        # The registry and the ad service come first so that the controller's set-up can use them.
        obj("AudioManager", keep=True, components=[{"type": "AudioManager", "sounds": SOUNDS}]),
        modes,
        cars(),
        obj("CarCamera", position=[0, 4, 10]),
        canvas(),
        game_manager(),
    ]}


# --------------------------------------------------------------------------------------------------
# Visual pass: driver figures, sleeping props, spinning coins, pointer arrows and the camera's layer
# distances. It runs over the finished object tree and finds what it needs by name, so the level
# layout above can change without touching it.


def child(o, name):
    for c in o.get("children", []):
        if c.get("name") == name:
            return c
    return None


def at(objects, path):
    """The object at "/A/B/C" in a list of root objects, or None."""
    names = path.strip("/").split("/")
    found = next((o for o in objects if o.get("name") == names[0]), None)
    for n in names[1:]:
        found = child(found, n) if found else None
    return found


def add(o, *kids):
    o.setdefault("children", []).extend(kids)


def add_drivers(objects):
    cars = {f"Car{car.index}": car for car in car_data.load()}
    cars_root = at(objects, "/Cars")
    for o in cars_root.get("children", []) if cars_root else []:
        add(o, *driver_parts("/Cars/" + o["name"], cars[o["name"]]))


CRATE = (0.6, 0.42, 0.22, 1)
BARREL = (0.2, 0.35, 0.6, 1)


def prop(name, pos, kind="crate"):
    """A loose prop that sleeps until the car touches it. The body comes first so that the prop finds
    it made when it is created."""
    if kind == "barrel":
        size, look = (0.6, 0.9, 0.6), mesh("cylinder", (1, 1, 1), BARREL)
    else:
        size, look = (0.9, 0.9, 0.9), mesh("box", (1, 1, 1), CRATE)
    return obj(name, layer="Props", position=[pos[0], size[1] / 2 + pos[1], pos[2]], scale=list(size), components=[
        {"type": "RigidBody", "mass": 20 if kind == "crate" else 30, "angularDrag": 0.5},
        {"type": "BoxCollider"}, look, {"type": "UnfreezeOnCollision"}])


def has_component(o, type_name):
    return any(c.get("type") == type_name for c in o.get("components", []))


def populate_list(manager, manager_path):
    """The scene-editor command "PopulateList": the manager's list becomes every sleeping prop on its
    object and its shown descendants, in hierarchy order (UnfreezeManager.PopulateList at run time)."""
    found = []

    def walk(o, path):
        if has_component(o, "UnfreezeOnCollision"):
            found.append(path)
        for c in o.get("children", []):
            if c.get("shown", True):
                walk(c, path + "/" + c["name"])

    walk(manager, manager_path)
    for c in manager["components"]:
        if c["type"] == "UnfreezeManager":
            c["UnfreezeRigidbodies"] = found


def prop_group(path, props):
    group = obj("SleepingProps", components=[{"type": "UnfreezeManager"}], children=props)
    populate_list(group, path + "/SleepingProps")
    return group


def city_props():
    """Crates and barrels on the verges of the avenue and the cross streets."""
    props = []
    for i, z in enumerate(range(270, -280, -45)):
        props.append(prop(f"Crate{i}", (-8.7, 0, z)))
        props.append(prop(f"CrateTop{i}", (-8.7, 0.9, z)))
        props.append(prop(f"Barrel{i}", (-8.6, 0, z - 2.0), "barrel"))
    for i, x in enumerate(range(-200, 201, 80)):
        props.append(prop(f"StreetCrate{i}", (x + 12, 0, 128.5)))
        props.append(prop(f"StreetBarrel{i}", (x + 14, 0, 128.4), "barrel"))
    return props


def parking_props(level):
    """Crates and a barrel by the two corners of the level's pen behind its start, outside its walls."""
    props = []
    for k in (2, 3):
        lamp = child(level, f"Lamp{k}")
        if not lamp:
            continue
        x, _, z = lamp["position"]
        d = 2.0 if k == 2 else -2.0
        props += [prop(f"Crate{k}A", (x + d, 0, z + 4)), prop(f"Crate{k}B", (x + d, 0.9, z + 4)),
                  prop(f"Barrel{k}", (x + d * 2.2, 0, z + 4), "barrel")]
    return props


def add_sleeping_props(objects):
    items = at(objects, "/Modes/FreeWorld/FreeModeCityItem")
    if items:
        add(items, prop_group("/Modes/FreeWorld/FreeModeCityItem", city_props()))
    parking = at(objects, "/Modes/ParkingMode")
    for level in parking.get("children", []) if parking else []:
        props = parking_props(level)
        if props:
            add(level, prop_group("/Modes/ParkingMode/" + level["name"], props))


def decorate_coins(objects):
    """Coins spin about the vertical (their prefab stands them on edge, so that is their local z) and
    bob a quarter metre about where they were placed."""
    def walk(o):
        if o.get("prefab") == "coin" and "position" in o:
            y = o["position"][1]
            o.setdefault("components", []).extend([
                {"type": "RotatorZ", "rotationVelocityZ": 120},
                {"type": "UpDown", "minY": round(y - 0.25, 3), "maxY": round(y + 0.25, 3), "velocity": 100}])
        for c in o.get("children", []):
            walk(c)
    for o in objects:
        walk(o)


YELLOW = (1.0, 0.85, 0.1, 1)


def arrow(goals):
    """The pointer arrow: it rides above the car's bonnet and points its head (the -z end) at the first
    goal the car has not reached yet."""
    return obj("Arrow", components=[{"type": "ArrowScript", "goals": goals, "rideWithCar": True}],
               children=[obj("Shaft", components=[mesh("box", (0.22, 0.08, 1.0), YELLOW, shadows=False)]),
                         obj("Head", position=[0, 0, -0.6], rotation=[0, 45, 0],
                             components=[mesh("box", (0.45, 0.08, 0.45), YELLOW, shadows=False)])])


def add_arrows(objects):
    """Each level's arrow points at its goals in order: the bay's finish volume (which stays when the
    stop volume is used up), after the first bay of a two-stage level, or each checkpoint and then the finish; in free drive the fuel station."""
    for root_path, names in (("/Modes/ParkingMode", ("StageBay", "LevelComplete")), ("/Modes/StuntMode", ("CheckPoint", "Finish"))):
        root = at(objects, root_path)
        for level in root.get("children", []) if root else []:
            base = f"{root_path}/{level['name']}/"
            goals = [base + c["name"] for c in level.get("children", [])
                     if any(c["name"].startswith(n) for n in names)]
            if goals:
                add(level, arrow(goals))
    free = at(objects, "/Modes/FreeWorld")
    for level in free.get("children", []) if free else []:
        if level["name"].startswith("FreeLevel"):
            add(level, arrow(["/Modes/FreeWorld/FreeModeCityItem/StationRoof"]))


def add_camera(objects):
    """The driving camera and its per-layer drawing distances: small things go first."""
    cam = at(objects, "/CarCamera")
    if not cam:
        return
    limits = [("Props", 120), ("Coins", 150), ("Obstacles", 150), ("Trees", 250), ("Buildings", 450)]
    cam.setdefault("components", []).extend([
        {"type": "Camera", "nearClip": 0.3, "farClip": 1000, "fieldOfView": 60},
        {"type": "ChaseCamera"},
        {"type": "LimitRenderDistance",
         "RenderLimitData": [{"LayerName": n, "RenderDistance": d} for n, d in limits]}])


def visual_pass(doc):
    objects = doc["objects"]
    add_drivers(objects)
    add_sleeping_props(objects)
    decorate_coins(objects)
    add_arrows(objects)
    add_camera(objects)
    parking_view.add(objects, at)
    scene_models.apply_freeworld(objects)
    return doc


def write():
    with open(OUT, "w") as f:
        doc = scene_levels.apply(ads.add_to_scene(visual_pass(scene()), menu=False), at)
        scene_panels.add_game_panels(doc["objects"])
        city_events.add_to_canvas(doc["objects"])
        scene_replay.add_game_replay(doc["objects"])
        scene_panels.add_game_feedback(doc["objects"])
        scene_grades.add_game_grades(doc["objects"])
        scene_settings.add_game_settings(doc["objects"])
        f.write(dump(doc) + "\n")
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    write()
