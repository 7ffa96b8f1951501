"""The JSON shapes every scene generator writes: an object with its components and children, a UI
object (one UI component, on the "UI" layer), a text label, and the one JSON layout of the scene
files. freeworld.py, mainmenu.py and their modules import these; nothing here writes a file."""
import json


def obj(name, *, children=None, components=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def ui(name, comp, *, children=None, shown=True, **fields):
    c = {"type": comp}
    c.update(fields)
    o = obj(name, layer="UI", components=[c], children=children)
    if not shown:
        o["shown"] = False
    return o


def mesh(kind, size, color, offset=None, shadows=True):
    m = {"type": "MeshRenderer", "mesh": kind, "size": list(size), "color": list(color)}
    if offset:
        m["offset"] = list(offset)
    if not shadows:
        m["castShadows"] = False
    return m


def text(name, s, anchor, size, font=32, pivot=None, offset=(0, 0), color=(1, 1, 1, 1), bold=True, align=1):
    f = dict(text=s, anchor=list(anchor), size=list(size), fontSize=font, offset=list(offset), color=list(color),
             bold=bold, align=align)
    if pivot:
        f["pivot"] = list(pivot)
    return ui(name, "UiText", **f)


def dump(value, indent=0, width=110):
    """JSON with short lists and small objects on one line, so the file reads well by hand."""
    pad = "  " * indent
    flat = json.dumps(value)
    if len(flat) + len(pad) <= width or not isinstance(value, (list, dict)):
        return flat
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + "  " + dump(v, indent + 1, width) for v in value) + "\n" + pad + "]"
    return "{\n" + ",\n".join(pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1, width) for k, v in value.items()) + \
        "\n" + pad + "}"
