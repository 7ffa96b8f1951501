/*
 * Builds one fixed street scene in code: it paints four textures, sets the sky, fog, light and
 * camera, and then adds every object as a draw item to a single frame. All variation comes from a
 * hash of coordinates and a seed, so each call gives the same picture. Along with the frame it
 * returns points on the rooftops and the car, and the number of different looks among the items.
 */
#include "DemoScene.h"

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb::test {
namespace {

// Small deterministic noise for the procedural textures.
float Hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps around, so a negative input such as side -1 is fine. The low 16 bits
  // are divided by 65535, which gives a value from 0 to 1 with both ends included.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Calls shade for each texel and stores the colour as opaque RGBA bytes, row by row. Colours are
// clamped to 0 to 1 first, as a larger value would not fit in a byte; 0.5 becomes 127 because the
// fraction is cut off.
int MakeTexture(Renderer& r, int size, auto&& shade) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      glm::vec3 c = glm::clamp(shade(x, y), glm::vec3(0), glm::vec3(1)) * 255.0f;
      uint8_t* p = &px[size_t(y * size + x) * 4];
      p[0] = uint8_t(c.r);
      p[1] = uint8_t(c.g);
      p[2] = uint8_t(c.b);
      p[3] = 255;
    }
  }
  return r.CreateTexture(size, size, px);
}

// The matrices act from right to left: scale, then turn, then move. Scaling after the turn would
// skew a rotated box, and turning after the move would swing it around the origin.
glm::mat4 Place(glm::vec3 pos, glm::vec3 scale, float yawDeg = 0) {
  glm::mat4 m = glm::translate(glm::mat4(1), pos);
  m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

}  // namespace

DemoScene MakeDemoScene(Renderer& r) {
  const int grass = MakeTexture(r, 128, [](int x, int y) {
    // Half fine grain and half patches of 4 by 4 texels, so the grass does not look like plain
    // static.
    float n = Hash(x, y, 1) * 0.5f + Hash(x / 4, y / 4, 2) * 0.5f;
    return glm::vec3(0.80f + 0.2f * n, 0.92f + 0.08f * n, 0.70f + 0.2f * n);
  });
  const int asphalt = MakeTexture(r, 128, [](int x, int y) {
    float n = 0.88f + 0.12f * Hash(x, y, 3);
    // The dash is 3 texels wide and fills 36 of every 64 rows, so a tile of 128 rows holds two of
    // them.
    bool centreDash = std::abs(x - 64) < 2 && (y % 64) < 36;
    bool edge = x < 5 || x > 122;
    if (centreDash) return glm::vec3(1.0f, 0.93f, 0.55f);
    if (edge) return glm::vec3(0.95f);
    return glm::vec3(n);
  });
  const int facade = MakeTexture(r, 64, [](int x, int y) {
    // Each block of 16 texels holds one window, 9 wide and 8 high, which makes 4 by 4 windows in a
    // tile.
    bool window = (x % 16) > 3 && (x % 16) < 13 && (y % 16) > 4 && (y % 16) < 13;
    float n = 0.94f + 0.06f * Hash(x, y, 4);
    return window ? glm::vec3(0.55f, 0.68f, 0.82f) * (0.9f + 0.1f * float(y % 16) / 16.0f) : glm::vec3(n);
  });
  const int crate = MakeTexture(r, 64, [](int x, int y) {
    bool frame = x < 6 || x > 57 || y < 6 || y > 57 || std::abs(x - y) < 4;
    float grain = 0.85f + 0.15f * Hash(x / 2, y, 5);
    return (frame ? glm::vec3(0.62f, 0.45f, 0.26f) : glm::vec3(0.82f, 0.63f, 0.38f)) * grain;
  });

  DemoScene s;
  FrameDesc& f = s.frame;
  f.sky = {{0.22f, 0.48f, 0.86f}, {0.78f, 0.87f, 0.96f}, {0.50f, 0.52f, 0.48f}};
  // Fog takes the colour of the horizon, so distant objects fade into the sky without a visible
  // edge.
  f.fogColor = f.sky.horizon;
  f.fogStart = 40;
  f.fogEnd = 260;
  f.lightDir = {0.45f, -0.72f, 0.52f};
  f.lightColor = {1.0f, 0.95f, 0.86f};
  f.ambient = 0.5f;

  CameraView& cam = f.camera;
  cam.position = {4.2f, 2.9f, 8.0f};
  glm::vec3 target{1.8f, 1.1f, -4.0f};
  cam.rotation = glm::quatLookAt(glm::normalize(target - cam.position), glm::vec3(0, 1, 0));
  cam.fovYDeg = 55;
  cam.nearClip = 0.3f;
  cam.farClip = 600;
  cam.layerCullDistances[2] = 120;  // small props

  auto add = [&](MeshKind mesh, glm::mat4 model, glm::vec4 color, int texture = -1, int layer = 0,
                 glm::vec2 uv = {1, 1}) {
    DrawItem item;
    item.mesh = mesh;
    item.model = model;
    item.color = color;
    item.texture = texture;
    item.layer = layer;
    item.uvScale = uv;
    f.items.push_back(item);
  };

  // 150 repeats over 600 m make each grass tile 4 m wide.
  add(MeshKind::Plane, Place({0, 0, 0}, {600, 1, 600}), {0.42f, 0.62f, 0.30f, 1}, grass, 0, {150, 150});
  // 30 repeats along 240 m give tiles of 8 m, and so a centre dash every 4 m.
  add(MeshKind::Box, Place({0, 0.01f, -100}, {9, 0.02f, 240}), {0.36f, 0.37f, 0.40f, 1}, asphalt, 0, {1, 30});
  add(MeshKind::Box, Place({-15, 0.01f, -30}, {22, 0.02f, 7}), {0.36f, 0.37f, 0.40f, 1}, asphalt, 0, {1, 3});
  for (float side : {-1.0f, 1.0f}) {
    // 2.2 m wide and centred at 5.6, the pavement runs from 4.5 to 6.7 and so begins right at the
    // edge of the 9 m road.
    add(MeshKind::Box, Place({side * 5.6f, 0.1f, -100}, {2.2f, 0.2f, 240}), {0.68f, 0.67f, 0.64f, 1});
  }

  // Buildings down both sides of the street.
  const glm::vec4 tints[] = {{0.95f, 0.80f, 0.62f, 1}, {0.80f, 0.86f, 0.95f, 1}, {0.96f, 0.66f, 0.55f, 1},
                             {0.85f, 0.90f, 0.78f, 1}, {0.98f, 0.92f, 0.80f, 1}};
  for (int i = 0; i < 10; ++i) {
    for (float side : {-1.0f, 1.0f}) {
      float h = 8 + 14 * Hash(i, int(side), 9);
      float w = 9 + 4 * Hash(i, int(side), 10);
      // Half the width is added to 13, so every street front stands 13 m from the centre line
      // however wide the building is. Half the height puts its foot on the ground.
      glm::vec3 pos{side * (13 + w * 0.5f), h * 0.5f, -14.0f - i * 19.0f};
      // The side shifts the tint by one, so buildings facing each other differ. Dividing by 4
      // keeps the windows the same size on all of them.
      add(MeshKind::Box, Place(pos, {w, h, 14}), tints[(i + (side > 0)) % 5], facade, 0, {w / 4, h / 4});
      add(MeshKind::Box, Place(pos + glm::vec3(0, h * 0.5f + 0.3f, 0), {w + 0.6f, 0.6f, 14.6f}), {0.45f, 0.42f, 0.40f, 1});
      // A point on the street front, 0.8 m below the top and 6 m towards the camera from the
      // middle; the side walls end at 7 m.
      s.rooftops.push_back(pos + glm::vec3(-side * w * 0.5f, h * 0.5f - 0.8f, 6));
    }
  }

  // Trees along the pavement.
  for (int i = 0; i < 12; ++i) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 base{side * 8.2f, 0, 4.0f - i * 14.0f};
      add(MeshKind::Cylinder, Place(base + glm::vec3(0, 1.2f, 0), {0.35f, 2.4f, 0.35f}), {0.45f, 0.32f, 0.22f, 1}, -1, 2);
      float crown = 2.4f + 0.6f * Hash(i, int(side), 11);
      add(MeshKind::Sphere, Place(base + glm::vec3(0, 3.2f, 0), glm::vec3(crown)), {0.30f, 0.58f, 0.25f, 1}, -1, 2);
    }
  }

  // Props: crates, bollards and a ramp for the stunt-minded.
  add(MeshKind::Box, Place({-3.2f, 0.6f, -7}, glm::vec3(1.2f), 15), {1, 1, 1, 1}, crate, 2);
  add(MeshKind::Box, Place({-3.5f, 0.6f, -8.6f}, glm::vec3(1.2f), -10), {1, 1, 1, 1}, crate, 2);
  // Its centre is at 1.2 + 0.6 = 1.8, so it rests on top of the two crates below.
  add(MeshKind::Box, Place({-3.3f, 1.8f, -7.8f}, glm::vec3(1.2f), 40), {1, 1, 1, 1}, crate, 2);
  for (int i = 0; i < 6; ++i) {
    add(MeshKind::Cylinder, Place({4.0f, 0.45f, -6.0f - i * 2.2f}, {0.28f, 0.9f, 0.28f}), {0.98f, 0.45f, 0.10f, 1}, -1, 2);
  }
  add(MeshKind::Ramp, Place({1.6f, 0.7f, -22}, {4, 1.4f, 6}, 180), {0.95f, 0.78f, 0.20f, 1});

  // The car: body, cabin, bumpers, lights and four wheels.
  const glm::vec3 car{2.2f, 0.0f, 0.0f};  // in the right-hand lane
  const glm::vec4 paint{0.86f, 0.12f, 0.12f, 1};
  add(MeshKind::Box, Place(car + glm::vec3(0, 0.62f, 0), {1.9f, 0.55f, 4.2f}), paint);
  add(MeshKind::Box, Place(car + glm::vec3(0, 1.12f, 0.25f), {1.6f, 0.5f, 2.1f}), {0.16f, 0.20f, 0.26f, 1});
  add(MeshKind::Box, Place(car + glm::vec3(0, 1.39f, 0.25f), {1.5f, 0.06f, 1.9f}), paint);
  add(MeshKind::Box, Place(car + glm::vec3(0, 0.45f, 2.12f), {1.95f, 0.22f, 0.12f}), {0.2f, 0.2f, 0.22f, 1});
  add(MeshKind::Box, Place(car + glm::vec3(0, 0.45f, -2.12f), {1.95f, 0.22f, 0.12f}), {0.2f, 0.2f, 0.22f, 1});
  for (float x : {-0.7f, 0.7f}) {
    // Red lights go on the +z end and white ones on the other: the car faces -z, with its back to
    // the camera.
    add(MeshKind::Box, Place(car + glm::vec3(x, 0.72f, 2.11f), {0.38f, 0.14f, 0.06f}), {1.0f, 0.15f, 0.1f, 1});
    add(MeshKind::Box, Place(car + glm::vec3(x, 0.72f, -2.11f), {0.38f, 0.14f, 0.06f}), {1.0f, 0.97f, 0.85f, 1});
  }
  for (float x : {-0.92f, 0.92f}) {
    for (float z : {-1.35f, 1.35f}) {
      // The centre height of 0.36 is half the wheel's 0.72, so the tyres just touch the road.
      add(MeshKind::Wheel, Place(car + glm::vec3(x, 0.36f, z), {0.32f, 0.72f, 0.72f}), {0.12f, 0.12f, 0.13f, 1});
    }
  }
  s.carCenter = car + glm::vec3(0, 0.62f, 0);

  // A look is a mesh, a texture and whether the item is see-through; colour, layer and texture
  // scale do not count. It is computed last because it needs the full list. Here it comes to 9:
  // boxes with asphalt, facade, crate or no texture, and the plane, cylinder, sphere, ramp and
  // wheel.
  std::set<std::tuple<int, int, bool>> looks;
  for (const DrawItem& item : f.items) looks.insert({int(item.mesh), item.texture, item.color.a < 1});
  s.distinctLooks = int(looks.size());
  return s;
}

}  // namespace curb::test
