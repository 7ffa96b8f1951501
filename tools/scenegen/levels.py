"""The gameplay scene's levels: the city (city.py), the twenty parking levels
(parking.py) and the twenty stunt courses (stunts.py), the level lists of the
controller, each parking level's countdown, each level's name (a LevelTitle on its object, which the
start panel shows), and the routes file the autopilot and the level check read
(tools/level_routes.json).
"""
import json
import os

from . import city
from . import city_events
from . import parking
from . import stunts
from . import traffic
from .paths import TOOLS

ROUTES = os.path.join(TOOLS, "level_routes.json")

_parking = parking.levels()
_stunt = stunts.levels()


def _name_levels(objects, routes):
    """Each level object carries its route's title (a route without one is the level check's to name)."""
    by_name = {r["level"]: r for r in routes}
    for o in objects:
        title = by_name[o["name"]].get("title")
        if title:
            o.setdefault("components", []).append({"type": "LevelTitle", "title": title})


_name_levels(_parking[0], _parking[1])
_name_levels(_stunt[0], _stunt[1])


def parking_root():
    return {"name": "ParkingMode", "shown": False, "children": _parking[0]}


def stunt_root():
    return {"name": "StuntMode", "shown": False, "children": _stunt[0]}


def free_world(items_name="FreeModeCityItem"):
    return {"name": "FreeWorld", "shown": False,
            "children": city.city() + city.free_levels() + [
                {"name": items_name, "shown": False,
                 "children": city.city_items() + [traffic.traffic(), city_events.events()]}]}


def level_lists():
    """The controller's lists: level objects and start markers per mode, in level order."""
    park = [f"/Modes/ParkingMode/{o['name']}" for o in _parking[0]]
    stunt = [f"/Modes/StuntMode/{o['name']}" for o in _stunt[0]]
    free = [f"/Modes/FreeWorld/FreeLevel{n}" for n in range(len(city.STARTS))]
    return {
        "ParkingLevels": park, "ParkingStartPositions": [p + "/Start" for p in park],
        "StuntLevel": stunt, "StuntStartingPositions": [p + "/Start" for p in stunt],
        "FreeModeLevels": free, "FreeModePosition": [p + "/Start" for p in free],
    }


def apply(doc, at):
    """Gives the countdown each parking level's seconds, and writes the routes file."""
    timer = at(doc["objects"], "/Canvas/TimerPanel")
    if timer:
        for c in timer.get("components", []):
            if c.get("type") == "TimerScript":
                c["levelTimes"] = _parking[2]
    free = [{"level": f"FreeLevel{n}", "mode": 2, "index": n, "about": about}
            for n, (about, _, _) in enumerate(city.STARTS)]
    with open(ROUTES, "w") as f:
        json.dump({"parking": _parking[1], "stunt": _stunt[1], "free": free}, f, indent=1)
        f.write("\n")
    return doc
