"""The level kit: one placing function per kit prefab (assets/prefabs/kit_*.json), and the small
geometry the level modules share (a level's own frame, turtle routes).

A piece's look lives in its prefab file only, so giving a piece a model changes that one file.
"""
import math


def _place(prefab, name, pos, *, yaw=0.0, scale=None, color=None, tag=None, rot=None):
    o = {"prefab": prefab, "name": name, "position": [round(v, 3) for v in pos]}
    if rot is not None:
        o["rotation"] = [round(v, 2) for v in rot]
    elif yaw:
        o["rotation"] = [0, round(yaw, 2), 0]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if color is not None:
        o["components"] = [{"type": "MeshRenderer", "color": list(color)}]
    if tag is not None:
        o["tag"] = tag
    return o


def road(name, centre, size, yaw=0.0, color=None):
    """A solid slab: centre is the middle of its top face."""
    x, y, z = centre
    return _place("kit_road", name, (x, y - size[1] / 2, z), yaw=yaw, scale=size, color=color)


def kerb(name, centre, size, yaw=0.0, color=None):
    """A wall or kerb that costs a heart; centre is the middle of its base."""
    x, y, z = centre
    return _place("kit_kerb", name, (x, y + size[1] / 2, z), yaw=yaw, scale=size, color=color)


def bay(name, centre, width, length, yaw=0.0):
    """Bay markings; the stop end (wall side) is toward the bay's local -z."""
    x, y, z = centre
    return _place("kit_bay", name, (x, y + 0.012, z), yaw=yaw, scale=(width, 1, length))


def parked_car(name, pos, yaw=0.0, color=None):
    return _place("kit_parked_car", name, pos, yaw=yaw, color=color)


def cone(name, pos):
    return _place("kit_cone", name, pos)


def barrier(name, centre, size, yaw=0.0, tag=None, color=None):
    x, y, z = centre
    return _place("kit_barrier", name, (x, y + size[1] / 2, z), yaw=yaw, scale=size, tag=tag, color=color)


def ramp(name, base_centre, size, yaw=0.0, color=None):
    """A wedge rising toward its local -z; base_centre is the middle of its footprint."""
    x, y, z = base_centre
    return _place("kit_ramp", name, (x, y + size[1] / 2, z), yaw=yaw, scale=size, color=color)


def gate(name, pos, yaw=0.0):
    return _place("kit_gate", name, pos, yaw=yaw)


def arch(name, pos, yaw=0.0):
    return _place("kit_arch", name, pos, yaw=yaw)


def building(name, base_centre, size, color=None, yaw=0.0):
    x, y, z = base_centre
    return _place("kit_building", name, (x, y + size[1] / 2, z), yaw=yaw, scale=size, color=color)


def tree(name, pos):
    return _place("kit_tree", name, pos)


def lamp(name, pos, yaw=0.0):
    return _place("kit_lamp", name, pos, yaw=yaw)


def fuel_station(name, pos, yaw=0.0):
    return _place("kit_fuel_station", name, pos, yaw=yaw)


def bench(name, pos, yaw=0.0):
    return _place("kit_bench", name, pos, yaw=yaw)


def volume(name, tag, centre, size, yaw=0.0, color=None):
    o = {"prefab": "volume", "name": name, "tag": tag, "position": [round(v, 3) for v in centre],
         "scale": [round(v, 3) for v in size]}
    if yaw:
        o["rotation"] = [0, round(yaw, 2), 0]
    if color:
        o["components"] = [{"type": "MeshRenderer", "mesh": "box", "color": list(color), "castShadows": False}]
    return o


def coin(name, pos):
    return {"prefab": "coin", "name": name, "position": [round(v, 3) for v in pos]}


def marker(name, pos, yaw=0.0):
    return {"name": name, "position": [round(v, 3) for v in pos], "rotation": [0, round(yaw, 2), 0]}


def paint(name, pos, size, color, yaw=0.0):
    """A flat marking on the ground: drawn, not solid."""
    o = {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": list(color), "castShadows": False}]}
    if yaw:
        o["rotation"] = [0, round(yaw, 2), 0]
    return o


# --------------------------------------------------------------------------------------------------
# Geometry. Headings are yaw angles in degrees as the scene uses them: yaw 0 faces -z, yaw 90 faces -x
# (a right-handed turn about +y), so "turning right" lowers the yaw.


def forward(yaw):
    r = math.radians(yaw)
    return (-math.sin(r), -math.cos(r))


def right(yaw):
    r = math.radians(yaw)
    return (math.cos(r), -math.sin(r))


def yaw_of(dx, dz):
    """The yaw that faces along (dx, dz)."""
    return math.degrees(math.atan2(-dx, -dz))


class Frame:
    """A level's own frame: origin and yaw in the world; local (lateral, longitudinal) = (right, ahead)."""

    def __init__(self, x, z, yaw):
        self.x, self.z, self.yaw = x, z, yaw

    def at(self, lat, lon):
        f, r = forward(self.yaw), right(self.yaw)
        return (self.x + r[0] * lat + f[0] * lon, self.z + r[1] * lat + f[1] * lon)

    def heading(self, local_yaw):
        return self.yaw + local_yaw


class Turtle:
    """Drives a route in a level frame: straights and 90-degree arcs, sampled every metre or so. Each
    point is (x, z, speed km/h); a negative speed means reversing along that stretch."""

    def __init__(self, frame, lat=0.0, lon=0.0, yaw=0.0):
        self.frame = frame
        self.lat, self.lon, self.yaw = lat, lon, yaw  # local, yaw 0 = ahead
        self.points = []

    def _emit(self, speed):
        x, z = self.frame.at(self.lat, self.lon)
        self.points.append((round(x, 3), round(z, 3), speed))

    def straight(self, length, speed, step=1.5, reverse=False):
        n = max(1, int(math.ceil(abs(length) / step)))
        f = forward(self.yaw)
        sign = -1 if reverse else 1
        for _ in range(n):
            # local forward in (lat, lon): forward(yaw) gives (x, z) for a frame with -z ahead; in the
            # local frame lat is +x and lon is -z.
            self.lat += f[0] * sign * length / n
            self.lon += -f[1] * sign * length / n
            self._emit(-speed if reverse else speed)

    def turn(self, direction, radius, speed, angle=90.0, reverse=False):
        """direction +1 right, -1 left, as seen by the driver facing the car's front."""
        steps = max(4, int(abs(angle) / 10))
        sign = -1 if reverse else 1
        for _ in range(steps):
            dyaw = -direction * angle / steps * (1 if not reverse else -1)
            arc = math.radians(abs(angle) / steps) * radius
            mid = self.yaw + dyaw / 2
            f = forward(mid)
            self.lat += f[0] * sign * arc
            self.lon += -f[1] * sign * arc
            self.yaw += dyaw
            self._emit(-speed if reverse else speed)

    def world(self):
        x, z = self.frame.at(self.lat, self.lon)
        return x, z, self.frame.heading(self.yaw)


# --------------------------------------------------------------------------------------------------
# The stunt kit: pieces with a tilt or a behaviour of their own.


def bank(name, centre, size, yaw=0.0, roll=0.0, color=None):
    """A slab of a banked curve: centre is the middle of its top face; roll tilts it about its length
    (positive raises its right edge)."""
    x, y, z = centre
    return _place("kit_bank", name, (x, y - size[1] / 2, z), scale=size, color=color, rot=(0, yaw, roll))


def boost(name, centre, width, length, yaw=0.0, gain=25.0, ceiling=110.0):
    """A boost pad lying on the road: centre is the middle of its floor."""
    x, y, z = centre
    o = _place("kit_boost", name, (x, y + 1.0, z), yaw=yaw, scale=(width, 2.0, length))
    o["components"] = [{"type": "BoostPad", "speedGainKmh": gain, "maxSpeedKmh": ceiling}]
    return o


PENDULUM_PIVOT = 7.0  # metres over the road: the hammer's lowest point clears it by half a metre


def pendulum(name, road_centre, yaw=0.0, period=6.0, amplitude=70.0, phase=0.0):
    """A hammer swinging across the road about a pivot over road_centre (a point on the road's top)."""
    x, y, z = road_centre
    o = _place("kit_pendulum", name, (x, y + PENDULUM_PIVOT, z), yaw=yaw)
    o["components"] = [{"type": "MovingBarrier", "period": period, "amplitude": amplitude, "phase": phase}]
    return o


def seesaw(name, pivot, size, yaw=0.0, tilt=9.0, color=None):
    """A plank tipping about its width at `pivot` (the middle of its top face, at rest)."""
    x, y, z = pivot
    o = _place("kit_seesaw", name, (x, y - size[1] / 2, z), yaw=yaw, scale=size)
    o["components"] = [{"type": "Seesaw", "maxTiltDegrees": tilt}]
    if color is not None:
        o["components"].append({"type": "MeshRenderer", "color": list(color)})
    return o
