#!/usr/bin/env python3
"""The JSON shapes every scene generator writes: an object with its components and children, and a
UI object (one UI component, on the "UI" layer). tools/make_freeworld.py, tools/make_mainmenu.py and
their modules import these; nothing here writes a file."""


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
