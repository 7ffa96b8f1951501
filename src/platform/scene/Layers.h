#pragma once
// The 32 layers of the project, named in assets/layers.json (a list of up to 32 names, index = layer).

#include <filesystem>
#include <string>
#include <string_view>

namespace curb::Layers {

constexpr int kCount = 32;

/// Reads the names; a missing file leaves only "Default" (layer 0). A bad file logs one line.
void Load(const std::filesystem::path& file);
/// Layer of a name, or −1 when no layer has it.
int NameToLayer(std::string_view name);
/// Name of a layer ("" when unnamed or out of range).
std::string LayerToName(int layer);

}  // namespace curb::Layers
