/*
 * Parses a glTF file with tinygltf, walks the chosen scene's nodes from the roots down while
 * multiplying their matrices, and appends each triangle primitive to a part picked by its
 * material. Reader checks an accessor once, on construction; its getters check nothing, so they
 * may be called only after ok() and with an element below count(). Builder gathers the parts
 * across calls: AddNode runs for each root, then Finish moves the result out. A failure at any
 * depth leaves its reason in `why` and ends the load with false.
 */
#include "platform/render/ModelFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

namespace curb {
namespace {

namespace fs = std::filesystem;

// Images are not decoded here: the renderer loads each texture file once, however many models
// name it. tinygltf has already read the file's bytes; keeping only the uri is enough.
bool KeepImageUri(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Success has to be reported here, since tinygltf takes false as a failed image and rejects the
  // model.
  return true;
}

// A checked view of one accessor's elements as floats (or integers for indices).
class Reader {
 public:
  // Follows accessor, buffer view and buffer, testing each index before it is used. An early
  // return leaves ok_ false, with the reason in `why`.
  Reader(const tinygltf::Model& m, int accessor, int wantComponents, std::string* why) {
    if (accessor < 0 || accessor >= int(m.accessors.size())) {
      *why = "accessor " + std::to_string(accessor) + " does not exist";
      return;
    }
    const tinygltf::Accessor& a = m.accessors[size_t(accessor)];
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size())) {
      *why = "accessor " + std::to_string(accessor) + " has no buffer view";
      return;
    }
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= int(m.buffers.size())) {
      *why = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
      return;
    }
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    components_ = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    componentSize_ = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    type_ = a.componentType;
    if (components_ != wantComponents || componentSize_ <= 0) {
      *why = "accessor " + std::to_string(accessor) + " has the wrong element type";
      return;
    }
    stride_ = size_t(a.ByteStride(v));
    count_ = a.count;
    const size_t start = v.byteOffset + a.byteOffset;
    const size_t element = size_t(components_) * size_t(componentSize_);
    // The last element needs only its own bytes, not a full stride: 4 positions of 12 bytes at
    // stride 32 need 3 * 32 + 12 = 108 bytes, not 128.
    const size_t needed = count_ == 0 ? 0 : stride_ * (count_ - 1) + element;
    // `start` is compared with the size first, because the unsigned subtraction after it would
    // wrap round if start were larger.
    if (stride_ == 0 || start > data.size() || needed > data.size() - start || a.byteOffset + needed > v.byteLength) {
      *why = "accessor " + std::to_string(accessor) + " reaches past its buffer";
      return;
    }
    base_ = data.data() + start;
    ok_ = true;
  }

  bool ok() const { return ok_; }
  size_t count() const { return count_; }

  float Float(size_t i, int c) const {
    // Elements lie a stride apart, components within one are packed. The bytes are copied out
    // because this address need not be aligned for a float.
    const unsigned char* p = base_ + i * stride_ + size_t(c) * size_t(componentSize_);
    if (type_ == TINYGLTF_COMPONENT_TYPE_FLOAT) {
      float f;
      std::memcpy(&f, p, sizeof f);
      return f;
    }
    return float(Index(p));
  }

  uint32_t Index(size_t i) const { return Index(base_ + i * stride_); }

 private:
  uint32_t Index(const unsigned char* p) const {
    switch (type_) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, p, 2); return s; }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t u; std::memcpy(&u, p, 4); return u; }
      default: return 0;
    }
  }

  const unsigned char* base_ = nullptr;
  size_t stride_ = 0, count_ = 0;
  int components_ = 0, componentSize_ = 0, type_ = 0;
  bool ok_ = false;
};

// What a material contributes: tint, paint, glow and brake go into every vertex, while the other
// fields choose or describe the part. Zero for worldUvTile or repeatAlongZ means the material does
// not ask for it.
struct MaterialLook {
  glm::vec3 tint{1.0f};
  float alpha = 1, paint = 0, glow = 0, brake = 0, worldUvTile = 0, repeatAlongZ = 0;
  fs::path texture;
};

MaterialLook LookOf(const tinygltf::Model& m, int index, const fs::path& folder) {
  MaterialLook look;
  if (index < 0 || index >= int(m.materials.size())) {
    look.paint = 1;  // no material: the item's colour, as for the built-in meshes
    return look;
  }
  const tinygltf::Material& mat = m.materials[size_t(index)];
  const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
  if (f.size() == 4) {
    look.tint = glm::clamp(glm::vec3(float(f[0]), float(f[1]), float(f[2])), 0.0f, 1.0f);
    look.alpha = std::clamp(float(f[3]), 0.0f, 1.0f);
  }
  // Matches only at the start of the name: "paint_body" counts, "repaint" does not.
  auto starts = [&](const char* prefix) { return mat.name.rfind(prefix, 0) == 0; };
  look.paint = starts("paint") ? 1.0f : 0.0f;
  look.brake = starts("brake") ? 1.0f : 0.0f;
  // Glow is one number, the strongest emissive channel: (0.2, 1, 0.5) gives 1. The light's colour
  // still comes from the tint.
  for (double e : mat.emissiveFactor) look.glow = std::max(look.glow, std::clamp(float(e), 0.0f, 4.0f));
  // A missing, non-numeric or negative extra reads as 0, the same as not set.
  auto extra = [&](const char* key) {
    return mat.extras.Has(key) && mat.extras.Get(key).IsNumber() ? std::max(0.0f, float(mat.extras.Get(key).GetNumberAsDouble())) : 0.0f;
  };
  look.worldUvTile = extra("worldUvTile");
  look.repeatAlongZ = extra("repeatAlongZ");
  int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
  if (tex >= 0 && tex < int(m.textures.size())) {
    int source = m.textures[size_t(tex)].source;
    if (source >= 0 && source < int(m.images.size()) && !m.images[size_t(source)].uri.empty()) {
      // Image uris are relative to the model's folder. Normalising makes "a/../b.png" and "b.png"
      // the same path, so their materials can share a part. An image without a uri leaves the
      // texture empty.
      look.texture = (folder / m.images[size_t(source)].uri).lexically_normal();
    }
  }
  return look;
}

// A full matrix takes precedence over separate translation, rotation and scale. It is copied
// straight across, as glTF and glm both store columns first. Otherwise the product is T * R * S,
// so a point is scaled first and moved last; an absent piece counts as identity.
glm::mat4 LocalMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
    return m;
  }
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
  if (n.rotation.size() == 4) {
    // glTF stores a quaternion as x, y, z, w, but this glm constructor takes w first.
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  }
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
  return m;
}

// Keeps a reference to the model, which must therefore outlive the builder.
class Builder {
 public:
  Builder(const tinygltf::Model& m, const fs::path& folder) : m_(m), folder_(folder) {}

  // Adds the node's mesh, then its children, depth first. Roots start at depth 0, and the limit of
  // 64 also ends the recursion when a node is its own descendant. After false, parts_ may hold
  // half a model and should not be finished.
  bool AddNode(int index, const glm::mat4& parent, int depth, std::string* why) {
    if (index < 0 || index >= int(m_.nodes.size()) || depth > 64) {
      *why = "node " + std::to_string(index) + " does not exist or nests too deep";
      return false;
    }
    const tinygltf::Node& n = m_.nodes[size_t(index)];
    const glm::mat4 world = parent * LocalMatrix(n);
    if (n.mesh >= 0) {
      if (n.mesh >= int(m_.meshes.size())) {
        *why = "node " + std::to_string(index) + " names a mesh that does not exist";
        return false;
      }
      for (const tinygltf::Primitive& p : m_.meshes[size_t(n.mesh)].primitives) {
        if (!AddPrimitive(p, world, why)) return false;
      }
    }
    for (int child : n.children) {
      if (!AddNode(child, world, depth + 1, why)) return false;
    }
    return true;
  }

  // Call once, after the last AddNode, because the parts are moved out of the map. The first
  // part's box replaces out.bounds rather than being merged, so the earlier value cannot widen the
  // result.
  void Finish(ModelData& out) {
    for (auto& [key, part] : parts_) out.parts.push_back(std::move(part));
    bool first = true;
    for (const ModelPart& p : out.parts) {
      Aabb b = MeshBounds(p.mesh);
      out.bounds = first ? b : Aabb{glm::min(out.bounds.min, b.min), glm::max(out.bounds.max, b.max)};
      first = false;
    }
    out.materials = int(m_.materials.size());
  }

 private:
  // Appends one primitive to the part that matches its material, with positions and normals
  // already in model space. The readers are all built and checked before a part is touched.
  bool AddPrimitive(const tinygltf::Primitive& p, const glm::mat4& world, std::string* why) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) return true;  // lines and points are not drawn
    auto attr = [&](const char* name) { auto it = p.attributes.find(name); return it == p.attributes.end() ? -1 : it->second; };
    if (attr("POSITION") < 0) {
      *why = "a primitive has no positions";
      return false;
    }
    Reader pos(m_, attr("POSITION"), 3, why);
    if (!pos.ok()) return false;
    std::optional<Reader> normal, uv, index;
    // The comma builds the reader in place and then tests it. A missing attribute leaves the
    // optional empty and gets a default below; one that is present but unusable fails the model.
    if (attr("NORMAL") >= 0 && !(normal.emplace(m_, attr("NORMAL"), 3, why), normal->ok())) return false;
    if (attr("TEXCOORD_0") >= 0 && !(uv.emplace(m_, attr("TEXCOORD_0"), 2, why), uv->ok())) return false;
    if (p.indices >= 0 && !(index.emplace(m_, p.indices, 1, why), index->ok())) return false;
    // The vertex loop reads all three with the position's index, so shorter lists would be
    // overrun. Longer ones are accepted.
    if ((normal && normal->count() < pos.count()) || (uv && uv->count() < pos.count())) {
      *why = "a primitive has fewer normals or texture coordinates than positions";
      return false;
    }

    const MaterialLook look = LookOf(m_, p.material, folder_);
    // Alpha enters the key only as opaque or see-through. Glass of 0.3 and 0.6 with equal other
    // values shares one part, which ends up with the lower alpha, 0.3.
    auto key = std::make_tuple(look.texture.string(), look.alpha < 1.0f, look.worldUvTile, look.repeatAlongZ);
    ModelPart& part = parts_[key];
    part.texture = look.texture;
    part.alpha = std::min(part.alpha, look.alpha);
    part.worldUvTile = look.worldUvTile;
    part.repeatAlongZ = look.repeatAlongZ;
    MeshData& mesh = part.mesh;

    // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled
    // by 2, normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, still square to the stretched
    // slope (2, -1, 0).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
    // File indices count from 0 in each primitive, but the part may already hold vertices: after
    // 24 of them, index 3 is stored as 27.
    const auto first = uint32_t(mesh.vertices.size());
    for (size_t i = 0; i < pos.count(); ++i) {
      MeshVertex v;
      v.position = glm::vec3(world * glm::vec4(pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2), 1.0f));
      glm::vec3 n = normal ? glm::vec3(normal->Float(i, 0), normal->Float(i, 1), normal->Float(i, 2)) : glm::vec3(0, 1, 0);
      n = normalMatrix * n;
      v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
      v.uv = uv ? glm::vec2(uv->Float(i, 0), uv->Float(i, 1)) : glm::vec2(0);
      v.tint = look.tint;
      v.paint = look.paint;
      v.glow = look.glow;
      v.brake = look.brake;
      mesh.vertices.push_back(v);
    }
    // Without an index list, vertices are taken in order, three to a triangle. The loop drops an
    // incomplete tail: n = 7 gives triangles at 0 and 3.
    const size_t n = index ? index->count() : pos.count();
    // A negative determinant, such as from scaling x by -1, means the transform turns the winding
    // round.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    for (size_t t = 0; t + 2 < n; t += 3) {
      uint32_t tri[3];
      for (int k = 0; k < 3; ++k) {
        tri[k] = index ? index->Index(t + size_t(k)) : uint32_t(t + size_t(k));
        if (tri[k] >= pos.count()) {
          *why = "an index points past the vertices";
          return false;
        }
      }
      if (mirrored) std::swap(tri[1], tri[2]);  // keep triangles counter-clockwise from outside
      for (uint32_t i : tri) mesh.indices.push_back(first + i);
    }
    return true;
  }

  const tinygltf::Model& m_;
  fs::path folder_;
  std::map<std::tuple<std::string, bool, float, float>, ModelPart> parts_;
};

}  // namespace

// `why` may be null; the reason then goes to a local string. `out` is cleared first and filled
// only by Finish, so a failed load leaves it empty.
bool LoadModelFile(const fs::path& file, ModelData& out, std::string* why) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  out = {};
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    reason = "does not exist";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(KeepImageUri, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  const bool read = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
  if (!read) {
    // Line breaks are removed so that the reason stays on one line.
    err.erase(std::remove(err.begin(), err.end(), '\n'), err.end());
    reason = "is not a readable glTF model" + (err.empty() ? std::string() : ": " + err);
    return false;
  }
  Builder builder(model, file.parent_path());
  std::vector<int> roots;
  // Falls back to the first scene when the default is unset or out of range. With no scenes there
  // are no roots, and the triangle count below rejects the file.
  if (model.defaultScene >= 0 && model.defaultScene < int(model.scenes.size())) {
    roots = model.scenes[size_t(model.defaultScene)].nodes;
  } else if (!model.scenes.empty()) {
    roots = model.scenes[0].nodes;
  }
  for (int node : roots) {
    if (!builder.AddNode(node, glm::mat4(1.0f), 0, &reason)) {
      reason = "is not usable: " + reason;
      return false;
    }
  }
  builder.Finish(out);
  size_t triangles = 0;
  for (const ModelPart& p : out.parts) triangles += p.mesh.indices.size() / 3;
  if (triangles == 0) {
    reason = "has no triangles";
    out = {};
    return false;
  }
  return true;
}

}  // namespace curb
