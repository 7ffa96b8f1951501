#pragma once
// glTF 2.0 models (.glb or .gltf) read into the renderer's mesh data. Node transforms are baked into
// the vertices; every triangle primitive's material becomes vertex data (its base colour as tint,
// "paint..." materials take the item's colour, "brake..." ones light up with the brake glow, an
// emissive factor glows always), so a model of many materials that shares one texture is one mesh
// and one draw. Primitives are grouped into parts by texture, see-through alpha and world mapping.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Aabb.h"
#include "platform/render/MeshData.h"

namespace curb {

struct ModelPart {
  MeshData mesh;
  std::filesystem::path texture;  ///< the base-colour image file, empty for none
  float alpha = 1;                ///< below 1: drawn see-through (glass)
  float worldUvTile = 0;          ///< material extras "worldUvTile": texture laid in world space, metres
  float repeatAlongZ = 0;         ///< material extras "repeatAlongZ": v repeats once per this many metres of the
                                  ///< drawn length (a road's markings keep their spacing however long it is)
};

struct ModelData {
  std::vector<ModelPart> parts;
  Aabb bounds;                    ///< model space, over every part
  int materials = 0;              ///< materials the file defines
};

/// Reads `file`. False, with the reason in `why`, for a file that is missing, not glTF, inconsistent
/// (an accessor reaching past its buffer, an index past the vertices) or without any triangles.
bool LoadModelFile(const std::filesystem::path& file, ModelData& out, std::string* why);

}  // namespace curb
