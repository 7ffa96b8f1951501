"""The cars, one data file each: assets/cars/<id>.json. Everything a designer sets for one car is in
its file, and every tool reads it from there: the scene generators (the gameplay scene's cars, the
garage and the menu's car), the art pipeline (tools/art/cars.py builds the body from it) and the
car lab (tools/carlab, which finds each car's id here).

A car file holds ("comment" may say why, as in the prefab files):
  name     the garage's label
  index    the car's number in the saved games (the garage's order, the gameplay scene's /Cars/Car<index>);
           never renumber a car, a player's purchases are kept by it
  model    the body's glTF file in assets/models (made by tools/art from "body")
  paint    the body colour, RGBA
  tuning   the VehicleController fields the car drives with (RigidBody mass follows "mass"), its
           fuelConsumptionRate among them: the free-drive tank lasts 100 / (rpm / 10000 x rate)
           seconds, so a rate near 1 gives about five minutes of mixed driving
  body     the body's shape for the art pipeline: length, halfWidth, the heights of nose, bonnet, belt,
           roof (null: open top) and tail, where the windscreen, roof and rear window meet (windBase,
           roofFront, roofBack, rearBase), and optional boot, spoiler, stripes, bed
  driver   car-space points of the driver's seat (the hips), the steering wheel's centre and its tilt
           (degrees), the hand targets on the wheel's rim (in the wheel's own frame, so they turn with
           it) and the gas and brake pedals

What the car lab measures of a car (sprint times, top speed, grip, slalom, the garage's bars and its
price) is not written by hand: it lives in tools/car_ratings.json under the car's id, written by
`curb_carlab --write`.
"""
import json
import os

from .paths import ASSETS, ROOT, TOOLS

FOLDER = os.path.join(ASSETS, "cars")
RATINGS = os.path.join(TOOLS, "car_ratings.json")
FIELDS = ("name", "index", "model", "paint", "tuning", "body", "driver")
DRIVER_POINTS = ("seat", "steeringWheel", "steeringTilt", "rightHand", "leftHand", "gasPedal", "brakePedal")


class Car:
    """One car file: its id (the file name) and its fields as attributes."""

    def __init__(self, car_id, fields):
        self.id = car_id
        for k in FIELDS:
            setattr(self, k, fields[k])


def _fault(path, why):
    raise SystemExit(f"{os.path.relpath(path, ROOT)}: {why}")


def load(folder=FOLDER):
    """Every car, in garage order."""
    cars = []
    for fn in sorted(f for f in os.listdir(folder) if f.endswith(".json")):
        path = os.path.join(folder, fn)
        try:
            with open(path) as f:
                fields = json.load(f)
        except (OSError, ValueError) as e:
            _fault(path, f"cannot be read: {e}")
        unknown = [k for k in fields if k not in FIELDS + ("comment",)]
        if unknown:
            _fault(path, "has unknown field(s) " + ", ".join(unknown))
        missing = [k for k in FIELDS if k not in fields]
        missing += ["driver." + k for k in DRIVER_POINTS if k not in fields.get("driver", {})]
        if missing:
            _fault(path, "lacks " + ", ".join(missing))
        if "mass" not in fields["tuning"]:
            _fault(path, "lacks tuning.mass")
        rate = fields["tuning"].get("fuelConsumptionRate")
        if isinstance(rate, bool) or not isinstance(rate, (int, float)) or not 0 < rate <= 10:
            _fault(path, f"needs tuning.fuelConsumptionRate, a number above 0 and at most 10 (found {rate!r})")
        cars.append(Car(fn[:-len(".json")], fields))
    cars.sort(key=lambda c: c.index)
    if [c.index for c in cars] != list(range(len(cars))):
        _fault(folder, "the cars' indices must be 0, 1, 2 ... once each, found "
               + ", ".join(f"{c.id} {c.index}" for c in cars))
    return cars


def by_id(car_id, cars=None):
    for c in cars or load():
        if c.id == car_id:
            return c
    raise SystemExit(f"no car file assets/cars/{car_id}.json")


def measured(path=RATINGS):
    """The car lab's figures by car id; empty when the lab has not run yet."""
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)
