"""Finding objects in a scene's object tree by path, for the passes that add to a built scene."""


def find(objects, path, who):
    """The object at `path` ("/Canvas/Panel/Child") among `objects`; KeyError naming `who` (the module
    that asked) when there is none."""
    names = path.strip("/").split("/")
    found = next((o for o in objects if o.get("name") == names[0]), None)
    for n in names[1:]:
        found = next((c for c in found.get("children", []) if c.get("name") == n), None) if found else None
    if found is None:
        raise KeyError(f"{who}: no object at {path}")
    return found
