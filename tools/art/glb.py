"""Writes glTF 2.0 binaries (.glb) and PNG images with the Python standard library alone.

A model is a list of parts; each part is one mesh (triangles with normals and texture coordinates)
in one material, placed by its node's translation. Materials follow the game's conventions:
  - a material whose name starts with "paint" takes the car's or prop's own colour in the game;
  - a material whose name starts with "brake" glows while the car brakes;
  - emissiveFactor makes a part glow always (head lights, lamp heads).
Output is byte-for-byte the same for the same input, so rebuilt assets only change when the script does.
"""
import json
import struct
import zlib

# --------------------------------------------------------------------------------------------------
# PNG


def write_png(path, width, height, pixels, channels=4):
    """pixels: bytes or bytearray of width * height * channels (4 RGBA, 3 RGB), top row first."""
    raw = bytearray()
    stride = width * channels
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, {3: 2, 4: 6}[channels], 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --------------------------------------------------------------------------------------------------
# glTF


class Material:
    def __init__(self, name, color, emissive=(0, 0, 0), texture=None, metallic=0.0, roughness=0.8):
        self.name, self.color, self.emissive = name, tuple(color), tuple(emissive)
        self.texture, self.metallic, self.roughness = texture, metallic, roughness
        self.extras = None  # e.g. {"worldUvTile": 6}: the game lays the texture in world space


class Part:
    """One mesh in one material: positions, normals, uvs (lists of tuples) and triangle indices."""

    def __init__(self, name, material, positions, normals, uvs, indices, translation=(0, 0, 0)):
        self.name, self.material = name, material
        self.positions, self.normals, self.uvs, self.indices = positions, normals, uvs, indices
        self.translation = tuple(translation)


def _pad(b, fill=b"\x00"):
    while len(b) % 4:
        b += fill
    return b


def write_glb(path, model_name, parts):
    materials = []
    for p in parts:
        if p.material not in materials:
            materials.append(p.material)
    textures = []
    for m in materials:
        if m.texture and m.texture not in textures:
            textures.append(m.texture)

    blob = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def add_view(data, target):
        off = len(blob)
        blob.extend(data)
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": off, "byteLength": len(data), "target": target})
        return len(views) - 1

    def add_floats(values, width, kind, bounds=False):
        flat = [round(float(c), 5) for v in values for c in v]
        view = add_view(struct.pack("<%df" % len(flat), *flat), 34962)
        acc = {"bufferView": view, "componentType": 5126, "count": len(values), "type": kind}
        if bounds:
            acc["min"] = [min(round(float(v[i]), 5) for v in values) for i in range(width)]
            acc["max"] = [max(round(float(v[i]), 5) for v in values) for i in range(width)]
        accessors.append(acc)
        return len(accessors) - 1

    for p in parts:
        pos = add_floats(p.positions, 3, "VEC3", bounds=True)
        nor = add_floats(p.normals, 3, "VEC3")
        uv = add_floats(p.uvs, 2, "VEC2")
        view = add_view(struct.pack("<%dI" % len(p.indices), *p.indices), 34963)
        accessors.append({"bufferView": view, "componentType": 5125, "count": len(p.indices), "type": "SCALAR"})
        meshes.append({"name": p.name, "primitives": [{
            "attributes": {"POSITION": pos, "NORMAL": nor, "TEXCOORD_0": uv},
            "indices": len(accessors) - 1, "material": materials.index(p.material)}]})
        node = {"name": p.name, "mesh": len(meshes) - 1}
        if any(p.translation):
            node["translation"] = [round(c, 5) for c in p.translation]
        nodes.append(node)
    nodes.append({"name": model_name, "children": list(range(len(parts)))})

    mats = []
    for m in materials:
        pbr = {"baseColorFactor": [round(c, 4) for c in m.color], "metallicFactor": m.metallic,
               "roughnessFactor": m.roughness}
        if m.texture:
            pbr["baseColorTexture"] = {"index": textures.index(m.texture)}
        mat = {"name": m.name, "pbrMetallicRoughness": pbr}
        if any(m.emissive):
            mat["emissiveFactor"] = [round(c, 4) for c in m.emissive]
        if m.extras:
            mat["extras"] = m.extras
        if m.color[3] < 1:
            mat["alphaMode"] = "BLEND"
        mats.append(mat)

    doc = {"asset": {"version": "2.0", "generator": "curbline tools/art"},
           "scene": 0, "scenes": [{"nodes": [len(nodes) - 1]}], "nodes": nodes, "meshes": meshes,
           "materials": mats, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(blob)}]}
    if textures:
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        doc["images"] = [{"uri": "../textures/" + t} for t in textures]
        doc["textures"] = [{"sampler": 0, "source": i} for i in range(len(textures))]
    js = _pad(json.dumps(doc, separators=(",", ":"), sort_keys=True).encode(), b" ")
    bin_chunk = _pad(bytes(blob))
    total = 12 + 8 + len(js) + 8 + len(bin_chunk)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(bin_chunk), 0x004E4942) + bin_chunk)
