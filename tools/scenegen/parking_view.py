"""The parking levels' view: the high rear camera that the Parking view key switches on, and the
proximity beeps. Both sit in one object in the parking mode's root, so no other mode has them; the
camera only draws (drawOnly), so what it sees wakes no prop and the physics stay as they were.
"""

PATH = "/Modes/ParkingMode/ParkingView"


def parking_view():
    rear = {"name": "RearCamera", "shown": False, "position": [0, 10, 6], "components": [
        {"type": "Camera", "nearClip": 0.3, "farClip": 1000, "fieldOfView": 60, "depth": 1, "drawOnly": True},
        {"type": "ParkingCamera", "lens": "/CarCamera"}]}
    return {"name": "ParkingView", "components": [
        {"type": "ParkingView", "RearCamera": PATH + "/RearCamera"},
        {"type": "ParkingSensor"}], "children": [rear]}


def add(objects, at):
    """Puts the view into the parking mode's root, after its levels (the level lists name them)."""
    parking = at(objects, "/Modes/ParkingMode")
    if parking is not None:
        parking.setdefault("children", []).append(parking_view())
