#pragma once
// What a ghost or a saved run needs of a car's file (assets/cars/<id>.json): which garage entry it
// is, and its model and paint. The files are read once per call; a car that cannot be read is one
// the game does not have.

#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace curb {

struct CarLook {
  std::string id;     ///< the file's name without ".json"
  int index = 0;      ///< the garage entry (SelectedCar)
  std::string model;  ///< under assets/models
  glm::vec4 paint{0.8f, 0.8f, 0.8f, 1.0f};
  // Where its wheels stand (the tuning's, with the vehicle's defaults where it gives none).
  float wheelBase = 2.6f, track = 1.6f, chassisHalfHeight = 0.45f;
};

/// The car of garage entry `index`, or nothing.
std::optional<CarLook> CarAtIndex(const std::filesystem::path& assetsDir, int index);
/// The car with file name `id`, or nothing (an id that is not a plain file name is no car).
std::optional<CarLook> CarById(const std::filesystem::path& assetsDir, const std::string& id);

}  // namespace curb
