#pragma once
// The game's runtime for a benchmark: headless over the real assets, with only the systems the
// measurement has always included, so a number stays comparable with the ones before it
// (BenchRuntime({.physics = true}) is the engine, its store and Bullet). An empty data folder is
// a fresh temporary one of the runtime's own.

#include <filesystem>

#include "app/Runtime.h"

namespace curb::bench {

struct Systems {
  bool physics = false;
  bool animation = false;
  bool engineSound = false;
  bool render = false;
  bool ads = false;
  bool analytics = false;
};

inline RuntimeConfig BenchRuntime(Systems s, std::filesystem::path data = {}) {
  RuntimeConfig c;
  c.assetsDir = CURB_BENCH_ASSETS;
  c.dataDir = std::move(data);
  c.physics = s.physics;
  c.animation = s.animation;
  c.engineSound = s.engineSound;
  c.render = s.render;
  c.ads = s.ads;
  c.analytics = s.analytics;
  return c;
}

}  // namespace curb::bench
