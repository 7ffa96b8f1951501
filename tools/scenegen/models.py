"""Gives the generated scenes their models and textures (tools/art makes them): the drivers, the ground, roads, kerbs, buildings and the stunt and parking pieces that the level layout
still builds from primitives, and hides the look of trigger volumes (the player sees the painted bay,
the gate and the arch, never a tinted box).

It runs over a finished object tree and finds what it needs by name and prefab, so the layout can
change without touching it. freeworld.py calls apply_freeworld, mainmenu.py apply_menu and
seated_driver. Pieces built from the level kit (assets/prefabs/kit_*.json) already carry their
models, and the cars theirs (model and paint from assets/cars/<id>.json).
"""
from .driver_rig import driver_parts

ROAD_REPEAT = 28.0  # metres of road per repeat of road.png


def _walk(objects, fn, parent=""):
    for o in objects:
        path = parent + "/" + o.get("name", "")
        fn(o, path)
        _walk(o.get("children", []), fn, path)


def _renderer(o):
    for c in o.get("components", []):
        if c.get("type") == "MeshRenderer":
            return c
    c = {"type": "MeshRenderer"}
    o.setdefault("components", []).append(c)
    return c


def _look(o, **fields):
    """Sets the object's renderer fields; a model drops the primitive's mesh, size and offset."""
    r = _renderer(o)
    if "model" in fields:
        for k in ("mesh", "size", "offset"):
            if k not in fields:
                r.pop(k, None)
    r.update(fields)


# --------------------------------------------------------------------------------------------------
# Gameplay scene


def _road(o, along_x):
    """A flat road strip: the road model, turned so its markings run along the strip."""
    sx, sy, sz = o["scale"]
    if along_x:
        o["scale"] = [sz, sy, sx]
        o["rotation"] = [0, 90, 0]
    o["components"] = [{"type": "MeshRenderer", "model": "kit_road.glb", "color": [1, 1, 1, 1], "castShadows": False}]


def _is_block(o, *names):
    return o.get("prefab") == "block" and any(o.get("name", "").startswith(n) for n in names)


def apply_freeworld(objects):
    cars = next((o for o in objects if o.get("name") == "Cars"), None)

    def visit(o, path):
        name = o.get("name", "")
        if o.get("prefab") == "volume":
            # triggers are felt, not seen
            o["components"] = [c for c in o.get("components", []) if c.get("type") != "MeshRenderer"]
            if not o["components"]:
                del o["components"]
        elif name == "Ground" and o.get("prefab") == "block":
            _look(o, texture="grass.png", textureTile=8, color=[1, 1, 1, 1])
        elif name.startswith("RoadNS") or name.startswith("RoadEW"):
            _road(o, name.startswith("RoadEW"))
        elif _is_block(o, "Road") and "/StuntMode/" in path:
            _look(o, model="kit_road.glb", color=[1, 1, 1, 1])
        elif _is_block(o, "Building"):
            _look(o, model="kit_building.glb")
        elif _is_block(o, "Kerb", "BackWall", "EndWall"):
            _look(o, model="kit_kerb.glb", color=[1, 1, 1, 1])
        elif _is_block(o, "Edge"):
            _look(o, model="kit_barrier.glb", color=[1, 1, 1, 1])
        elif o.get("prefab") == "ramp":
            _look(o, model="kit_ramp.glb", color=[1, 1, 1, 1])
        elif o.get("prefab") == "cone" and "scale" not in o:
            # the cone prefab is a unit cylinder scaled 0.5 x 0.8 x 0.5 about its middle
            _look(o, model="kit_cone.glb", size=[2, 1.25, 2], offset=[0, -0.5, 0], color=[1, 1, 1, 1])
        elif name == "FinishArch" and o.get("prefab") == "block":
            x, y, z = o["position"]
            o.pop("prefab")
            o["position"] = [x, round(y - 5, 3), z]
            o.pop("scale", None)
            o["components"] = [{"type": "MeshRenderer", "model": "kit_arch.glb", "color": [1, 1, 1, 1]}]
        elif name == "StationRoof" and o.get("prefab") == "block":
            # the station model stands on the ground; the roof block stays the arrow's target
            sx, sy, sz = o["scale"]
            _look(o, model="kit_fuel_station.glb", size=[round(1 / sx, 5), round(1 / sy, 5), round(1 / sz, 5)],
                  offset=[0, round(-o["position"][1] / sy, 4), 0], color=[1, 1, 1, 1])
        elif name.startswith("StationPillar") and o.get("prefab") == "block":
            _look(o, color=[1, 1, 1, 0])  # the model has the pillars; the blocks stay solid

    _walk(objects, visit)
    _add_bay_markings(objects)
    _add_gates(objects)
    for car in cars.get("children", []) if cars else []:
        _dress_driver(car)
    _walk(objects, lambda o, path: _mark_streets(o) if o.get("name") == "FreeWorld" else None)


def _child(o, name):
    return next((c for c in o.get("children", []) if c.get("name") == name), None)


def _has_prefab(o, prefab):
    """A level built from the kit already has its own piece."""
    return any(c.get("prefab") == prefab for c in o.get("children", []))


def _add_bay_markings(objects):
    """The painted bay where a parking level's stop volume is; the old outline lines go."""
    def visit(o, path):
        place = _child(o, "ParkingPlace")
        if not place or _has_prefab(o, "kit_bay"):
            return
        o["children"] = [c for c in o["children"] if not c.get("name", "").startswith("BayLine")]
        x, _, z = place["position"]
        sx, _, sz = place["scale"]
        o["children"].append({"name": "BayMarking", "position": [x, 0.02, z], "scale": [sx + 0.2, 1, sz + 0.2],
                              "components": [{"type": "MeshRenderer", "model": "kit_bay.glb", "castShadows": False}]})
    _walk(objects, visit)


def _add_gates(objects):
    """A checkpoint gate round every stunt checkpoint volume, standing on the road below it."""
    def visit(o, path):
        if "/StuntMode/" not in path + "/":
            return
        cp = _child(o, "CheckPoint")
        if not cp or _child(o, "CheckPointGate") or _has_prefab(o, "kit_gate"):
            return
        x, y, z = cp["position"]
        o["children"].append({"name": "CheckPointGate", "position": [x, round(y - cp["scale"][1] / 2, 3), z],
                              "components": [{"type": "MeshRenderer", "model": "kit_gate.glb"}]})
    _walk(objects, visit)


# --------------------------------------------------------------------------------------------------
# The driver: the rig's bones (driver_rig.driver_parts) keep their joints and poses and draw the
# art pipeline's driver models in place of boxes: one body (torso, neck, head and hair), one limb
# shape sized per bone, the steering wheel.

LIMB_SIZES = {  # bone name ending: its limb's thickness across, thickness up, length (metres)
    "UpperArm": (0.068, 0.064, 0.18), "LowerArm": (0.058, 0.054, 0.18), "Hand": (0.055, 0.038, 0.08),
    "UpperLeg": (0.095, 0.09, 0.23), "LowerLeg": (0.078, 0.074, 0.23), "Foot": (0.07, 0.055, 0.12),
}


def _dress_driver(car):
    def visit(o, path):
        name = o.get("name", "")
        if name == "SteeringWheel":
            o["components"] = [{"type": "MeshRenderer", "model": "steering_wheel.glb"}]
            o.pop("children", None)
        elif name == "Torso" and "/Driver/" in path:
            _look(o, model="driver_body.glb")
        elif name == "Head" and "/Driver/" in path:
            o["components"] = [c for c in o.get("components", []) if c.get("type") != "MeshRenderer"]
        elif "/Driver/" in path:
            size = next((v for k, v in LIMB_SIZES.items() if name.endswith(k)), None)
            if size and any(c.get("type") == "MeshRenderer" for c in o.get("components", [])):
                _look(o, model="driver_limb.glb", size=list(size))
    _walk([car], visit)


def seated_driver(car):
    """The driver at the wheel of a car on show (the garage, the menu): the play rig without its
    animation, resting hands on the rim."""
    column, _, _, driver = driver_parts("", car)
    driver["components"] = []
    holder = {"name": "ShowDriver", "children": [column, driver]}
    _dress_driver(holder)
    return [column, driver]


# --------------------------------------------------------------------------------------------------
# The city's streets: plain asphalt slabs (they stay the colliders), with the marked road laid over
# each stretch between two crossings, so no lane line runs through a junction; a stop line where a
# street meets a crossing.

MARK_LIFT = 0.015   # the marked strips lie this far over their slab: clear of depth fighting at range
LINE = [0.95, 0.95, 0.9, 1]
STOP_DEPTH = 0.45   # metres along the road


def _slab(o):
    """(centre x, centre z, top y, size x, size z) of a street slab; its length runs along the longer side."""
    x, y, z = o["position"]
    sx, sy, sz = o["scale"]
    return x, z, y + sy / 2, sx, sz


def _is_street(o):
    return o.get("prefab") == "kit_road" and o.get("name", "").startswith(("StreetNS", "StreetEW", "Ring"))


def _cuts(s, others):
    """The stretches of slab s's length that a crossing slab covers from side to side: (start, end, kind)."""
    x, z, _, sx, sz = _slab(s)
    along_x = sx > sz
    out = []
    for t in others:
        tx, tz, _, tsx, tsz = _slab(t)
        if (tsx > tsz) == along_x:
            continue  # parallel
        if along_x:  # t runs along z: it crosses s when it spans s's width
            spans = tz - tsz / 2 <= z - sz / 2 and tz + tsz / 2 >= z + sz / 2
            lo, hi, inside = tx - tsx / 2, tx + tsx / 2, x - sx / 2 <= tx <= x + sx / 2
        else:
            spans = tx - tsx / 2 <= x - sx / 2 and tx + tsx / 2 >= x + sx / 2
            lo, hi, inside = tz - tsz / 2, tz + tsz / 2, z - sz / 2 <= tz <= z + sz / 2
        if spans and inside:
            out.append((lo, hi, t["name"]))
    return sorted(out)


def _plain(o, texture, tile):
    """A kit slab drawn as the built-in box in a world-laid texture: every such slab is one draw."""
    r = _renderer(o)
    r.update({"model": "", "mesh": "box", "texture": texture, "textureTile": tile, "color": [1, 1, 1, 1]})


def _mark_streets(free_world):
    kids = free_world.get("children", [])
    for o in kids:
        if o.get("prefab") == "kit_road" and o.get("name") == "Ground":
            _plain(o, "grass.png", 8)
    streets = [o for o in kids if _is_street(o)]
    if not streets:
        return
    # The old dashes ran through the crossings; the marked strips carry the lines now.
    kids[:] = [o for o in kids if not o.get("name", "").startswith(("LineNS", "RingDash"))]
    marks = []
    for s in streets:
        _plain(s, "asphalt.png", 4)
        x, z, top, sx, sz = _slab(s)
        along_x = sx > sz
        width, length = (sz, sx) if along_x else (sx, sz)
        start, end = (x - sx / 2, x + sx / 2) if along_x else (z - sz / 2, z + sz / 2)
        edges, pos = [], start
        for lo, hi, what in _cuts(s, [t for t in streets if t is not s]):
            edges.append((pos, lo, what))
            pos = hi
        edges.append((pos, end, None))
        prev = None
        for k, (a, b, ahead) in enumerate(edges):
            behind, prev = prev, ahead
            if b - a < 1:
                continue
            mid = (a + b) / 2
            cx, cz = (mid, z) if along_x else (x, mid)
            strip = {"name": f"{s['name']}Marks{k}", "position": [round(cx, 3), round(top + MARK_LIFT, 3), round(cz, 3)],
                     "scale": [width, 1, round(b - a, 3)],
                     "components": [{"type": "MeshRenderer", "mesh": "plane", "texture": "road.png",
                                      "textureScale": [1, round((b - a) / ROAD_REPEAT, 4)], "castShadows": False}]}
            if along_x:
                strip["rotation"] = [0, 90, 0]
            marks.append(strip)
            # Stop lines where a street runs into a crossing (the ring's corners are bends, not junctions).
            for at, heading, other in ((b, 1, ahead), (a, -1, behind)):
                if other is None or (s["name"].startswith("Ring") and other.startswith("Ring")):
                    continue
                c = at - heading * STOP_DEPTH / 2
                side = -heading * width / 4 if not along_x else heading * width / 4  # the right-hand lane
                px, pz = (c, z + side) if along_x else (x + side, c)
                size = [STOP_DEPTH, 0.002, width / 2 - 0.8] if along_x else [width / 2 - 0.8, 0.002, STOP_DEPTH]
                marks.append({"name": f"{s['name']}Stop{k}{'ab'[heading < 0]}",
                              "position": [round(px, 3), round(top + MARK_LIFT + 0.004, 3), round(pz, 3)],
                              "scale": [round(v, 3) for v in size],
                              "components": [{"type": "MeshRenderer", "mesh": "box", "color": LINE,
                                              "castShadows": False}]})
    kids.extend(marks)


# --------------------------------------------------------------------------------------------------
# Menu scene


def apply_menu(objects):
    def visit(o, path):
        name = o.get("name", "")
        if path.startswith("/Street/"):
            if name == "Ground":
                _look(o, texture="asphalt.png", textureTile=4, color=[1, 1, 1, 1])
            elif name == "Pavement":
                _look(o, texture="pavement.png", textureTile=3, color=[1, 1, 1, 1])
            elif name == "Kerb":
                _look(o, model="kit_kerb.glb", color=[1, 1, 1, 1])
            elif name.startswith("Building"):
                _look(o, model="kit_building.glb")
    _walk(objects, visit)
