"""The driver's rig in a car: the figure's bones with their joints and rest poses, the steering wheel
with the hand targets on its rim, and the pedals under the feet, placed at the points of the car's
file (assets/cars/<id>.json, "driver"). The gameplay scene gives every car one with its animation;
the garage and the menu seat one, still, in each car on show. models.py draws the bones with the
art pipeline's driver models.
"""
from .json_shapes import mesh, obj

SKIN = (0.93, 0.75, 0.6, 1)
SHIRT = (0.2, 0.3, 0.55, 1)
TROUSERS = (0.15, 0.15, 0.2, 1)
BLACK = (0.06, 0.06, 0.07, 1)


def arm(side, x):
    """Shoulder, elbow and wrist; each bone lies along its object's -z."""
    bone = mesh("box", (0.05, 0.05, 0.17), SHIRT, offset=(0, 0, -0.085))
    hand = obj(f"{side}Hand", position=[0, 0, -0.17],
               components=[mesh("box", (0.05, 0.03, 0.06), SKIN, offset=(0, 0, -0.03))])
    lower = obj(f"{side}LowerArm", position=[0, 0, -0.17], rotation=[55, 0, 0], components=[bone], children=[hand])
    return obj(f"{side}UpperArm", position=[x, 0.24, 0], rotation=[-35, 0, 0], components=[dict(bone)],
               children=[lower])


def leg(side, x):
    bone = mesh("box", (0.07, 0.07, 0.22), TROUSERS, offset=(0, 0, -0.11))
    foot = obj(f"{side}Foot", position=[0, 0, -0.22], rotation=[60, 0, 0],
               components=[mesh("box", (0.06, 0.04, 0.1), BLACK, offset=(0, 0, -0.05))])
    lower = obj(f"{side}LowerLeg", position=[0, 0, -0.22], rotation=[-70, 0, 0], components=[bone], children=[foot])
    return obj(f"{side}UpperLeg", position=[x, 0, 0], rotation=[10, 0, 0], components=[dict(bone)], children=[lower])


def driver_parts(car_path, car):
    """The driver, the steering wheel with the hands rig beside it, and the pedals of one car, placed
    at the car file's driver points."""
    at = car.driver
    wheel = obj("SteeringWheel", components=[], children=[
        obj("Rim", rotation=[90, 0, 0], components=[mesh("cylinder", (0.22, 0.025, 0.22), BLACK)]),
        obj("Spoke", components=[mesh("box", (0.2, 0.02, 0.02), BLACK)])])
    # The rig turns about the wheel's axis like the wheel, carrying the hand targets on the rim; both
    # rest at the same local rotation.
    rig = obj("HandsRig", children=[obj("RightHandTarget", position=list(at["rightHand"])),
                                    obj("LeftHandTarget", position=list(at["leftHand"]))])
    column = obj("SteeringColumn", position=list(at["steeringWheel"]), rotation=[at["steeringTilt"], 0, 0],
                 children=[wheel, rig])
    pedal = mesh("box", (0.05, 0.02, 0.08), BLACK)
    gas = obj("GasPedal", position=list(at["gasPedal"]), components=[pedal],
              children=[obj("RightFootTarget", position=[0, 0.02, 0])])
    brake = obj("BrakePedal", position=list(at["brakePedal"]), components=[dict(pedal)],
                children=[obj("LeftFootTarget", position=[0, 0.02, 0])])
    torso = obj("Torso", components=[mesh("box", (0.26, 0.26, 0.14), SHIRT, offset=(0, 0.13, 0))], children=[
        obj("Head", position=[0, 0.30, 0], components=[mesh("sphere", (0.14, 0.14, 0.14), SKIN)]),
        arm("Right", 0.15), arm("Left", -0.15)])

    def limb(upper, lower, end, base=""):
        u = f"./{base}{upper}"
        return {"upper": u, "lower": f"{u}/{lower}", "end": f"{u}/{lower}/{end}"}

    animator = {"type": "Animator", "ikPass": True,
                "rightArm": limb("RightUpperArm", "RightLowerArm", "RightHand", "Torso/"),
                "leftArm": limb("LeftUpperArm", "LeftLowerArm", "LeftHand", "Torso/"),
                "rightLeg": limb("RightUpperLeg", "RightLowerLeg", "RightFoot"),
                "leftLeg": limb("LeftUpperLeg", "LeftLowerLeg", "LeftFoot")}
    handler = {"type": "CarDriverHandler", "IkActive": True,
               "hands": f"{car_path}/SteeringColumn/HandsRig",
               "SteeringWheel": f"{car_path}/SteeringColumn/SteeringWheel",
               "IKPoints": {"RightHand": f"{car_path}/SteeringColumn/HandsRig/RightHandTarget",
                            "LeftHand": f"{car_path}/SteeringColumn/HandsRig/LeftHandTarget",
                            "RightFoot": f"{car_path}/GasPedal/RightFootTarget",
                            "LeftFoot": f"{car_path}/BrakePedal/LeftFootTarget"}}
    driver = obj("Driver", position=list(at["seat"]), components=[animator, handler],
                 children=[torso, leg("Right", 0.07), leg("Left", -0.07)])
    return [column, gas, brake, driver]
