#pragma once
// A small street scene for the GUI tests: grass, a road with lane marks, buildings, trees, crates,
// a ramp and a car on the road, under a clear sky with light haze.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/FrameDesc.h"
#include "platform/render/Renderer.h"

namespace curb::test {

struct DemoScene {
  FrameDesc frame;
  glm::vec3 carCenter{0};       ///< world centre of the car body
  std::vector<glm::vec3> rooftops;  ///< a point just below each building's roof edge nearest the street
  int distinctLooks = 0;        ///< distinct (mesh, texture, blended) groups among the items
};

/// Builds the scene, creating its textures on `renderer`.
DemoScene MakeDemoScene(Renderer& renderer);

}  // namespace curb::test
