// The autopilot: steers the real car through a level's route (tools/level_routes.json) with the real
// physics, headless, and writes what it did as a recorded drive. It is how the shipped tracks of
// assets/tracks/ are made, and it writes the tracks that must fail a level (ramming into the bay).
//
//   curb_autopilot --mode 0|1 --level N --out FILE [--style drive|ram] [--car N] [--routes FILE]
//                  [--assets DIR] [--speed-scale S] [--lead M] [--from-checkpoints 1]
//
// It prints one line of JSON: whether the level completed, the frames taken, hearts and time left.
// With --from-checkpoints 1 (stunt) it starts at rest at each checkpoint in turn, as a fall leaves the
// car, and reports whether the course can still be finished from there; it writes no track then.
// Exit code 0 when the drive did what its style asks (drive: completed; ram: did not), else 1.
// AUTOPILOT_TRACE=1 prints the car's state every 20 frames, AUTOPILOT_LOG=1 the game's log, to stderr.
//
//   curb_autopilot --grades FILE [--tracks DIR] [--assets DIR]
//
// derives every level's grade thresholds from the autopilot's shipped drives (assets/tracks/parking-N
// and stunt-N, replayed): the time each took, its precision in the bay, and from them, with the margins
// below, the times and precision that three and two stars ask for. It writes FILE (tools/level_grades.json,
// which the scene generators put on the levels); run it after the tracks are recorded again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/Track.h"
#include "game/CrossingCar.h"
#include "game/GameManager.h"
#include "game/LevelGrader.h"
#include "game/MovingBarrier.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "app/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

struct Point {
  glm::vec2 p;
  float kmh;  // negative: reversing
};

// A kerbside gap: where its centre is, the lane's direction and the kerb's side (+1 right).
struct Kerbside {
  bool on = false;
  int side = 1;
  glm::vec2 centre{0}, axis{0, -1};
};

// A hammer swinging across a stunt course: where its swing crosses the route, and how far out of its
// rest pose (degrees) it leaves the middle of the road clear.
struct Gate {
  std::string path;
  glm::vec2 at{0};
  float clear = 30;
  const MovingBarrier* barrier = nullptr;
  bool committed = false;
  float commitKmh = 0;
};

struct Options {
  int mode = 0, level = 0, car = 0;
  std::string out, style = "drive", routes = std::string(CURB_SOURCE_DIR) + "/tools/level_routes.json";
  std::string assets = std::string(CURB_SOURCE_DIR) + "/assets";
  float speedScale = 1.0f;
  std::optional<float> lead;  // kerbside gaps: metres past the gap's centre to start reversing from
  bool fromCheckpoints = false;  // stunt: start at rest at each checkpoint, as a fall leaves the car
  std::string grades;  // derive the grade thresholds into this file
  std::string tracks = std::string(CURB_SOURCE_DIR) + "/assets/tracks";
};

// The world a headless run of the game builds (the runtime, over a data folder of its own), with
// the pilot at the wheel instead of the keyboard.
struct World {
  std::unique_ptr<Runtime> runtime;
  Engine& engine;
  explicit World(const std::string& assets) : runtime(Runtime::Create(Config(assets))), engine(runtime->engine()) {}
  static RuntimeConfig Config(const std::string& assets) {
    RuntimeConfig c;
    c.assetsDir = assets;
    c.keyboardDrives = false;
    return c;
  }
};

bool Completed() {
  return GameManager::GM && GameManager::GM->LevelCompletePanel && GameManager::GM->LevelCompletePanel->shown();
}
bool Failed() { return GameManager::GM && GameManager::GM->LevelFailPanel && GameManager::GM->LevelFailPanel->shown(); }

float Quantize(float v, float step) { return std::round(v / step) * step; }

class Pilot {
 public:
  Pilot(std::vector<Point> route, bool parking, bool ram, float speedScale, Kerbside kerb = {}, float lead = 0)
      : route_(std::move(route)), parking_(parking), ram_(ram), scale_(speedScale), kerb_(kerb), lead_(lead) {
    if (ram_ && route_.size() >= 2) {
      // Ramming: the same way in, at speed, on through the far end of the bay.
      const Point a = route_[route_.size() - 2], b = route_.back();
      glm::vec2 dir = b.p - a.p;
      if (glm::length(dir) > 1e-3f) dir = glm::normalize(dir);
      route_.push_back({b.p + dir * 8.0f, b.kmh});
      for (Point& q : route_) q.kmh = q.kmh < 0 ? std::min(q.kmh, -18.0f) : std::max(q.kmh, 22.0f);
    }
  }

  /// Inputs for the next frame from the car's state now.
  void Steer(const VehicleController& car, float& throttle, float& brake, float& steer) {
    const glm::vec3 p3 = car.gameObject().position();
    const glm::vec2 pos{p3.x, p3.z};
    if (first_) last_ = pos, first_ = false;
    const glm::vec3 f3 = car.gameObject().forward();
    glm::vec2 fwd{f3.x, f3.z};
    if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
    const float speed = car.forwardSpeedKmh();
    throttle = brake = steer = 0;
    if (done_) {
      brake = 1;
      return;
    }
    if (kerb_.on && !ram_ && (phase_ > 0 || (k_ + 1 < route_.size() && route_[k_].kmh < 0))) {
      Reverse(car, pos, fwd, speed, throttle, brake, steer);
      return;
    }
    // A fall zone sent the car back: pick the route up again from the nearest point.
    if (glm::length(pos - last_) > 8.0f) {
      size_t best = 0;
      for (size_t i = 0; i < route_.size(); ++i)
        if (glm::length(route_[i].p - pos) < glm::length(route_[best].p - pos)) best = i;
      k_ = best;
      for (Gate& g : gates_) g.committed = false;
    }
    last_ = pos;
    // Where the current run in one direction ends.
    size_t end = k_;
    while (end + 1 < route_.size() && std::signbit(route_[end + 1].kmh) == std::signbit(route_[k_].kmh)) ++end;
    const bool reverse = route_[k_].kmh < 0;
    const glm::vec2 drive = reverse ? -fwd : fwd;
    // Move on past the points the car has reached or left behind.
    while (k_ < end) {
      const glm::vec2 to = route_[k_].p - pos;
      if (glm::length(to) < 2.0f || glm::dot(to, drive) < 0) ++k_;
      else break;
    }
    const glm::vec2 toEnd = route_[end].p - pos;
    const float distEnd = glm::length(toEnd);
    const bool lastRun = end + 1 == route_.size();
    const bool passedEnd = glm::dot(toEnd, drive) < 0 && k_ == end && distEnd < 15.0f;
    if ((distEnd < 0.25f || passedEnd) && !(lastRun && ram_)) {
      // The end of this run: stop, then turn round into the next one.
      brake = 1;
      if (std::abs(speed) < 0.5f) {
        if (lastRun) {
          done_ = !parking_ ? done_ : true;
        } else if (held_ < HoldFrames(end)) {
          ++held_;
        } else {
          held_ = 0;
          k_ = end + 1;
          settle_ = kSettleFrames;
        }
      }
      if (lastRun && !parking_) {
        brake = 1;
        done_ = true;
      }
      return;
    }
    const float wheelbase = 2.6f;
    if (parking_) {
      // Stanley steering from the leading axle (the rear one when reversing): line the car up with
      // the route's direction and pull it onto the line, softly at speed.
      const glm::vec2 ref = pos + drive * (wheelbase * 0.5f);
      size_t best = k_;
      float bestD = 1e9f;
      for (size_t i = k_ > 0 ? k_ - 1 : 0; i < end; ++i) {
        const glm::vec2 a = route_[i].p, b = route_[i + 1].p;
        const glm::vec2 ab = b - a;
        const float u = std::clamp(glm::dot(ref - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        const float d = glm::length(a + ab * u - ref);
        if (d < bestD) bestD = d, best = i;
      }
      glm::vec2 tangent = best < end ? route_[best + 1].p - route_[best].p : route_[end].p - route_[std::max<size_t>(end, 1) - 1].p;
      if (glm::length(tangent) < 1e-4f) tangent = drive;
      tangent = glm::normalize(tangent);
      const glm::vec2 rightOfDrive{-drive.y, drive.x};
      const float psi = std::atan2(glm::dot(tangent, rightOfDrive), glm::dot(tangent, drive));
      const glm::vec2 a = route_[best].p;
      const glm::vec2 rightOfPath{-tangent.y, tangent.x};
      const float cross = -glm::dot(ref - a, rightOfPath);  // > 0: the route lies to the right
      const float v = std::abs(speed) / 3.6f;
      const float delta = psi + std::atan2(1.2f * cross, v + 0.8f);
      steer = std::clamp(delta / car.maxSteerAngle, -1.0f, 1.0f) * (reverse ? -1.0f : 1.0f);
    } else {
      // Pure pursuit toward a point a little ahead on the route.
      const float lookahead = std::clamp(std::abs(speed) / 3.6f * 0.45f, 3.0f, 12.0f);
      glm::vec2 target = route_[end].p;
      for (size_t i = k_; i <= end; ++i) {
        if (glm::length(route_[i].p - pos) >= lookahead) {
          target = route_[i].p;
          break;
        }
      }
      const glm::vec2 to = target - pos;
      const glm::vec2 rightOfDrive{-drive.y, drive.x};
      const float alpha = std::atan2(glm::dot(to, rightOfDrive), glm::dot(to, drive));
      const float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / std::max(glm::length(to), 1.0f));
      steer = std::clamp(delta / car.maxSteerAngle, -1.0f, 1.0f);
    }
    if (car.wheelsOnGround() == 0) steer = 0;  // in the air the wheel does nothing useful
    if (parking_ && settle_ > 0 && !ram_) {
      // A new run starts from a standstill: the wheel turns to the run's lock before the car moves,
      // so the first metres of a tight arc are not lost to the wheel turning.
      --settle_;
      brake = 1;
      return;
    }
    // Speed: the route's, slowing for the end of the run so that the car can stop on it.
    float want = std::abs(route_[k_].kmh) * scale_;
    if (!(lastRun && ram_) && (parking_ || !lastRun)) {
      const float stopKmh = std::sqrt(2.0f * 1.6f * std::max(distEnd - 0.2f, 0.0f)) * 3.6f + 1.5f;
      want = std::min(want, stopKmh);
    }
    bool hold = false;
    if (!parking_ && !gates_.empty()) want = GateSpeed(pos, drive, speed, want, hold);
    if (parking_ && !crossings_.empty()) {
      bool yield = false;
      want = Yield(pos, drive, speed, want, yield);
      if (yield) {
        brake = 1;
        throttle = 0;
        return;
      }
    }
    const float have = reverse ? -speed : speed;
    const float err = want - have;
    if (err > 0) {
      throttle = std::clamp(err * 0.25f, 0.0f, 1.0f) * (reverse ? -1.0f : 1.0f);
    } else if (err < -2.5f) {
      brake = std::clamp(-err * 0.08f, 0.0f, 1.0f);
    }
    if (hold && want < 1.0f) brake = 1;
  }

  bool done() const { return done_; }

  void WatchGates(std::vector<Gate> gates) { gates_ = std::move(gates); }

  /// Run ends (route point indices) where the car stands still a while before going on: the first
  /// bay of a two-stage level.
  void SetHolds(std::vector<std::pair<size_t, float>> holds) { holds_ = std::move(holds); }
  /// Cars crossing the lot on their timed loops, to wait for.
  void SetCrossings(std::vector<const CrossingCar*> cars) { crossings_ = std::move(cars); }

 private:
  /// The speed to drive at before a swinging hammer: on at the route's speed when the car will be
  /// through the hammer's path while it is out to the side, else slowing to wait short of it for the
  /// hammer to pass. `hold` is set while it waits.
  float GateSpeed(glm::vec2 pos, glm::vec2 fwd, float speed, float want, bool& hold) {
    constexpr float kHalfZone = 3.2f;  // half the car's length, half the hammer's, and a margin, m
    constexpr float kHoldAt = 4.5f;    // where to wait, m before the hammer's path
    constexpr float kDecideAt = 14.0f; // from where the speed is held: go on or stop short
    for (Gate& g : gates_) {
      if (!g.barrier) continue;
      const float d = glm::dot(g.at - pos, fwd);
      if (d < -kHalfZone - 1 || glm::length(g.at - pos) > 40.0f) continue;
      // Through at the speed it was timed at, or from a standstill at the route's.
      if (g.committed) return g.commitKmh > 0 ? std::max(g.commitKmh, 5.0f) : want;
      if (d > kDecideAt) return want;
      auto clear = [&](float t0, float t1) {
        const double now = g.barrier->seconds();
        for (float t = std::max(t0, 0.0f); t <= t1; t += 1.0f / 60.0f)
          if (std::abs(g.barrier->AngleAt(now + t)) < g.clear) return false;
        return true;
      };
      const float v = speed / 3.6f;
      bool go;
      if (d < kHalfZone) {
        go = true;  // already under it: on through
      } else if (v > 1.5f) {
        go = clear((d - kHalfZone) / v - 0.15f, (d + kHalfZone) / v + 0.15f);
        if (go) g.commitKmh = speed;
      } else {
        // From a standstill: the soonest a quick car and the latest a slow one is through.
        go = clear(std::sqrt(2 * std::max(d - kHalfZone, 0.0f) / 9.0f) - 0.1f,
                   std::sqrt(2 * (d + kHalfZone) / 2.5f) + 0.25f);
        g.commitKmh = 0;
      }
      if (go) {
        g.committed = true;
        return want;
      }
      hold = true;
      return std::min(want, std::sqrt(2.0f * 5.0f * std::max(d - kHoldAt, 0.0f)) * 3.6f);
    }
    return want;
  }

  /// The frames to stand still at the end of the run that ends at `end`.
  long HoldFrames(size_t end) const {
    for (const auto& [at, seconds] : holds_)
      if (at == end) return std::lround(seconds * 60);
    return 0;
  }

  /// Slower or a stop before a crossing car's path while it would be there when the car is: the
  /// car watches where each one will be over the time it needs to get across, and waits at a line
  /// clear of it until that time is free.
  float Yield(glm::vec2 pos, glm::vec2 drive, float speed, float want, bool& hold) {
    if (ram_) return want;
    for (const CrossingCar* c : crossings_) {
      const glm::vec2 a{c->from.x, c->from.z}, b{c->to.x, c->to.z};
      if (glm::length(b - a) < 1e-3f) continue;
      const glm::vec2 n = glm::normalize(b - a);
      // Where the route crosses its path: the route point nearest the line between its ends.
      size_t kc = 0;
      float best = 1e9f;
      for (size_t i = 0; i < route_.size(); ++i) {
        const glm::vec2 q = route_[i].p - a;
        const float d = glm::length(q - n * glm::clamp(glm::dot(q, n), 0.0f, glm::length(b - a)));
        if (d < best) best = d, kc = i;
      }
      if (best > 1.5f || k_ > kc + 2) continue;
      const glm::vec2 cross = route_[kc].p;
      const float dist = glm::dot(cross - pos, drive);
      const float stopAt = 0.9f + 2.3f + 1.2f;  // its half width, the car's half length, a margin
      if (dist > 18.0f || dist < stopAt - 0.5f) continue;  // far off, or past the line: committed
      const float v = std::max(std::abs(route_[kc].kmh) * scale_ / 3.6f, 0.8f);
      const float pass = (dist + stopAt) / v * 1.15f + (std::abs(speed) < 1.0f ? 1.8f : 0.6f);
      const float enter = std::max(dist - stopAt, 0.0f) / v;
      bool clear = true;
      for (float t = std::max(enter - 0.6f, 0.0f); t <= pass && clear; t += 0.1f) {
        const glm::vec3 p3 = c->PositionAt(c->seconds() + t);
        clear = std::abs(glm::dot(glm::vec2{p3.x, p3.z} - cross, n)) > 2.15f + 0.9f + 1.6f;
      }
      if (clear) continue;
      const float room = dist - stopAt;
      want = std::min(want, std::sqrt(2.0f * 1.6f * std::max(room - 0.2f, 0.0f)) * 3.6f);
      if (room < 0.3f) hold = true;
    }
    return want;
  }

  std::vector<Gate> gates_;

  /// Into a kerbside gap the way a driver does it, from beside the front car: line up, full lock toward
  /// the kerb while reversing until half the sideways distance is made, full lock the other way until
  /// the car is parallel again, then straight to the middle of the gap. The wheel turns only at a
  /// standstill, so every arc has the full lock.
  void Reverse(const VehicleController& car, glm::vec2 pos, glm::vec2 fwd, float speed, float& throttle,
               float& brake, float& steer) {
    const glm::vec2 u = kerb_.axis;
    const glm::vec2 n = float(kerb_.side) * glm::vec2{-u.y, u.x};  // toward the kerb
    const float along = glm::dot(pos - kerb_.centre, u);
    // Sideways progress is the rear axle's: it runs on the arcs' circles, so half of its way across is
    // where the lock changes. The body's centre swings out first and would switch too late.
    const glm::vec2 rear = pos - fwd * (car.wheelBase * 0.5f);
    const float across = -glm::dot(rear - kerb_.centre, n);       // > 0: still on the lane's side
    const float psi = std::atan2(glm::dot(fwd, n), glm::dot(fwd, u)); // > 0: nose toward the kerb
    const float lock = float(kerb_.side);
    const bool still = std::abs(speed) < 0.3f;
    auto creep = [&](float want) {  // km/h, negative = back
      const float err = want - speed;
      if (std::abs(want) < 0.05f) {
        brake = 1;
      } else if (want * err > 0) {
        throttle = std::clamp(std::abs(err) * 0.3f, 0.0f, 0.6f) * (want < 0 ? -1.0f : 1.0f);
      } else if (std::abs(err) > 1.0f) {
        brake = std::clamp(std::abs(err) * 0.1f, 0.0f, 1.0f);
      }
    };
    auto next = [&](int p) {
      phase_ = p;
      wait_ = 0;
    };
    switch (phase_) {
      case 0:  // stop where the route's forward run ended
        brake = 1;
        if (still) next(1);
        break;
      case 1: {  // straight wheel, line the car up at `lead_` metres past the gap's centre
        const float err = lead_ - along;
        steer = 0;
        if (std::abs(err) < 0.08f) {
          brake = 1;
          if (still) next(2);
        } else {
          creep(std::clamp(err * 4.0f, -4.0f, 4.0f) + (err > 0 ? 0.8f : -0.8f));
        }
        break;
      }
      case 2:  // full lock toward the kerb, turned at a standstill, then back until half way across
        steer = lock;
        if (wait_ == 0) across0_ = across;
        if (++wait_ < 34) {
          brake = 1;
        } else if (across <= across0_ * 0.5f + 0.14f) {  // the stop adds a little
          brake = 1;
          if (still) next(3);
        } else {
          creep(-3.5f);
        }
        break;
      case 3:  // the other lock until the car is parallel to the kerb
        steer = -lock;
        if (++wait_ < 34) {
          brake = 1;
        } else if (psi >= -0.01f) {
          brake = 1;
          if (still) next(4);
        } else {
          creep(-3.5f);
        }
        break;
      case 4: {  // straight wheel, to the middle of the gap
        steer = 0;
        const float err = -along;
        if (++wait_ < 34) {
          brake = 1;
        } else if (std::abs(err) < 0.1f) {
          brake = 1;
          if (still) done_ = true;
        } else {
          creep(std::clamp(err * 3.0f, -2.5f, 2.5f) + (err > 0 ? 0.5f : -0.5f));
        }
        break;
      }
    }
  }

  std::vector<Point> route_;
  bool parking_, ram_;
  float scale_;
  size_t k_ = 0;
  bool done_ = false;
  glm::vec2 last_{0.0f};
  bool first_ = true;
  Kerbside kerb_;
  float lead_;
  int phase_ = 0, wait_ = 0;
  float across0_ = 0;
  std::vector<std::pair<size_t, float>> holds_;
  long held_ = 0;
  static constexpr int kSettleFrames = 30;
  int settle_ = 0;
  std::vector<const CrossingCar*> crossings_;
};

/// The route entry of the level being driven (tools/level_routes.json), or null.
std::optional<nlohmann::json> RouteEntry(const Options& o) {
  std::ifstream in(o.routes);
  if (!in) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  for (const auto& r : doc[o.mode == 0 ? "parking" : "stunt"])
    if (r.value("index", -1) == o.level) return r;
  return std::nullopt;
}

/// The run ends of a parking route where the car stands still a while ("holds": [[point, seconds]]).
std::vector<std::pair<size_t, float>> ReadHolds(const nlohmann::json& r) {
  std::vector<std::pair<size_t, float>> holds;
  if (r.contains("holds"))
    for (const auto& h : r["holds"]) holds.emplace_back(h[0].get<size_t>(), h[1].get<float>());
  return holds;
}

/// The crossing cars of the parking level being driven.
std::vector<const CrossingCar*> Crossings() {
  std::vector<const CrossingCar*> cars;
  if (GameObject* level = GameManager::GM ? GameManager::GM->level() : nullptr)
    for (GameObject* c : level->children())
      if (const auto* car = c->GetComponent<CrossingCar>()) cars.push_back(car);
  return cars;
}

std::optional<std::vector<Point>> ReadRoute(const Options& o, float& countdown, Kerbside& kerb) {
  const std::optional<nlohmann::json> entry = RouteEntry(o);
  if (!entry) return std::nullopt;
  const nlohmann::json& r = *entry;
  std::vector<Point> pts;
  for (const auto& q : r["points"]) pts.push_back({{q[0].get<float>(), q[1].get<float>()}, q[2].get<float>()});
  countdown = r.value("countdown", 0.0f);
  if (r.value("kind", std::string()) == "parrev" && pts.size() >= 2) {
    // The forward run ends beside the front car; the gap's centre is the route's goal.
    kerb.on = true;
    kerb.side = r.value("side", 1);
    kerb.centre = {r["goal"][0].get<float>(), r["goal"][1].get<float>()};
    size_t turn = 1;
    while (turn + 1 < pts.size() && pts[turn + 1].kmh > 0) ++turn;
    glm::vec2 axis = pts[turn].p - pts[turn - 1].p;
    kerb.axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : glm::vec2{0, -1};
  }
  return pts;
}

/// The swinging hammers of a stunt course's route, found in the loaded scene.
std::vector<Gate> ReadGates(const nlohmann::json& r, Engine& engine) {
  std::vector<Gate> gates;
  if (!r.contains("gates")) return gates;
  for (const auto& q : r["gates"]) {
    Gate g;
    g.path = q.value("barrier", std::string());
    g.at = {q["at"][0].get<float>(), q["at"][1].get<float>()};
    g.clear = q.value("clear", 30.0f);
    GameObject* obj = engine.Find(g.path);
    g.barrier = obj ? obj->GetComponent<MovingBarrier>() : nullptr;
    if (!g.barrier) std::fprintf(stderr, "curb_autopilot: no swinging barrier at %s\n", g.path.c_str());
    gates.push_back(g);
  }
  return gates;
}

struct Outcome {
  bool loaded = true;
  bool completed = false, failed = false;
  long frames = 0;
  int hearts = 0;
  float timeLeft = 0;
  glm::vec3 position{0};
  LevelGrader::Grade grade;  // what the complete panel graded
};

std::vector<std::pair<std::string, int>> Prefs(const Options& o) {
  std::vector<std::pair<std::string, int>> p = {{"ModeSelection", o.mode}, {"SelectedCar", o.car},
                                                {"parkingmode", o.mode == 0 ? 1 : 0}};
  p.emplace_back(o.mode == 0 ? "ParkingLevel" : "StuntLevels", o.level);
  return p;
}

Outcome Finish(long frames) {
  Outcome out;
  out.completed = Completed();
  out.failed = Failed();
  out.frames = frames;
  if (MyCarScript::CS) out.hearts = MyCarScript::CS->Health;
  if (TimerScript::timer) out.timeLeft = TimerScript::timer->timeRemaining;
  if (VehicleController::current) out.position = VehicleController::current->gameObject().position();
  if (LevelGrader::live) out.grade = LevelGrader::live->grade();
  return out;
}

// Puts the car at rest at the level's checkpoint `index` (in scene order), facing along the route there,
// and makes that the respawn point: where and how a fall after that checkpoint leaves it.
bool PutAtCheckpoint(Engine& engine, const Options& o, const std::vector<Point>& route, int index) {
  GameObject* level = engine.Find("/Modes/StuntMode/StuntLevel" + std::to_string(o.level));
  VehicleController* car = VehicleController::current;
  if (!level || !car || !MyCarScript::CS || route.size() < 2) return false;
  int seen = 0;
  for (GameObject* c : level->children()) {
    if (c->tag() != "CheckPoint" || seen++ != index) continue;
    const glm::vec3 at = c->position() - glm::vec3(0, 0.8f, 0);  // the gate's middle is 0.8 m above a car's
    size_t k = 0;
    for (size_t i = 0; i < route.size(); ++i)
      if (glm::distance(route[i].p, glm::vec2(at.x, at.z)) < glm::distance(route[k].p, glm::vec2(at.x, at.z))) k = i;
    k = std::min(k, route.size() - 2);
    const glm::vec2 d = route[k + 1].p - route[k].p;
    const float yaw = glm::degrees(std::atan2(-d.x, -d.y));
    car->Teleport(at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)), false);
    MyCarScript::CS->RespwanPoint = at;
    MyCarScript::CS->RespawnYaw = yaw;
    return true;
  }
  return false;
}

int CountCheckpoints(const Options& o) {
  World w(o.assets);
  for (const auto& [k, v] : Prefs(o)) w.engine.prefs().SetInt(k, v);
  if (!w.engine.LoadSceneNow("FreeWorldScene")) return -1;
  GameObject* level = w.engine.Find("/Modes/StuntMode/StuntLevel" + std::to_string(o.level));
  if (!level) return -1;
  int n = 0;
  for (GameObject* c : level->children()) n += c->tag() == "CheckPoint";
  return n;
}

Outcome Fly(const Options& o, const std::vector<Point>& route, const Kerbside& kerb, float lead, float limitSeconds,
            Track& track, int checkpoint = -1) {
  World w(o.assets);
  for (const auto& [k, v] : Prefs(o)) w.engine.prefs().SetInt(k, v);
  if (!w.engine.LoadSceneNow("FreeWorldScene")) return {.loaded = false};
  Pilot pilot(route, o.mode == 0, o.style == "ram", o.speedScale, kerb, lead);
  if (const std::optional<nlohmann::json> entry = RouteEntry(o)) {
    if (o.mode == 0) {
      pilot.SetHolds(ReadHolds(*entry));
      pilot.SetCrossings(Crossings());
    } else {
      pilot.WatchGates(ReadGates(*entry, w.engine));
    }
  }
  float lastT = -1, lastB = -1, lastS = -2;
  long completeAt = -1;
  const long limit = std::lround(limitSeconds * 60);
  long frame = 0;
  const bool trace = std::getenv("AUTOPILOT_TRACE") != nullptr;
  for (; frame < limit; ++frame) {
    float t = 0, b = 0, s = 0;
    if (VehicleController* car = VehicleController::current) {
      pilot.Steer(*car, t, b, s);
      t = Quantize(t, 0.25f);
      b = Quantize(b, 0.25f);
      s = Quantize(s, 0.05f);
      if (t != lastT || b != lastB || s != lastS) {
        TrackStep step;
        step.t = frame / 60.0;
        step.throttle = t;
        step.brake = b;
        step.steer = s;
        track.steps.push_back(step);
        lastT = t, lastB = b, lastS = s;
      }
      car->throttleInput = t;
      car->brakeInput = b;
      car->steerInput = s;
    }
    w.engine.RunFrame(1.0 / 60.0);
    // After the pilot has seen the start: the jump to the checkpoint reads to it as a fall's.
    if (frame == 0 && checkpoint >= 0 && !PutAtCheckpoint(w.engine, o, route, checkpoint)) return {.loaded = false};
    if (trace && frame % 20 == 0 && VehicleController::current) {
      const glm::vec3 q = VehicleController::current->gameObject().position();
      const glm::vec3 fw = VehicleController::current->gameObject().forward();
      std::fprintf(stderr, "%ld %.2f %.2f yaw=%.1f v=%.1f t=%.2f b=%.2f s=%.2f h=%d\n", frame, q.x, q.z,
                   glm::degrees(std::atan2(-fw.x, -fw.z)),
                   VehicleController::current->forwardSpeedKmh(), lastT, lastB, lastS,
                   MyCarScript::CS ? MyCarScript::CS->Health : -1);
    }
    if (completeAt < 0 && Completed()) completeAt = frame;
    if (completeAt >= 0 && frame >= completeAt + 10) break;
    if (Failed() && frame > 30) break;
  }
  if (frame == limit) --frame;  // the last frame that ran
  TrackStep last;
  last.t = frame / 60.0;
  track.steps.push_back(last);
  return Finish(frame);
}

Outcome Replay(const Options& o, const Track& track) {
  World w(o.assets);
  for (const auto& [k, v] : Prefs(o)) w.engine.prefs().SetInt(k, v);
  if (!w.engine.LoadSceneNow("FreeWorldScene")) return {.loaded = false};
  TrackPlayer player(track);
  const long last = player.lastFrame();
  long f = 0;
  for (; f <= last; ++f) {
    player.BeforeFrame(w.engine, f);
    w.engine.RunFrame(1.0 / 60.0);
  }
  return Finish(f);
}

struct Attempt {
  Track track;
  Outcome replayed;
  bool same = false, ok = false;
};

Attempt Try(const Options& o, const std::vector<Point>& route, const Kerbside& kerb, float lead, float limit) {
  Attempt a;
  const Outcome flown = Fly(o, route, kerb, lead, limit, a.track);
  if (!flown.loaded) return a;
  // The written track must do on replay exactly what the autopilot saw.
  a.replayed = Replay(o, a.track);
  a.same = a.replayed.completed == flown.completed && glm::distance(a.replayed.position, flown.position) < 0.01f;
  const bool clean = o.mode != 0 || a.replayed.hearts >= 3;  // a shipped parking drive touches nothing
  a.ok = a.same && (o.style == "ram" ? !a.replayed.completed : a.replayed.completed && clean);
  return a;
}

/// A fall after a checkpoint leaves the car there at rest: from each one the course must still be
/// possible (room to gather speed for the next jump). Prints one line per checkpoint; 0 when all finish.
int FromCheckpoints(const Options& o, const std::vector<Point>& route, float limit) {
  const int count = o.mode == 1 ? CountCheckpoints(o) : -1;
  if (count <= 0) {
    std::fprintf(stderr, "curb_autopilot: stunt level %d has no checkpoints to start from\n", o.level);
    return 2;
  }
  bool all = true;
  for (int i = 0; i < count; ++i) {
    Track track;
    const Outcome out = Fly(o, route, {}, 0, limit, track, i);
    if (!out.loaded) {
      std::fprintf(stderr, "curb_autopilot: cannot start stunt level %d at checkpoint %d\n", o.level, i);
      return 2;
    }
    all = all && out.completed;
    std::printf("%s\n", nlohmann::json({{"level", o.level}, {"checkpoint", i}, {"completed", out.completed},
                                        {"frames", out.frames}}).dump().c_str());
  }
  return all ? 0 : 1;
}

// The margins of the thresholds over the autopilot's drive. The autopilot drives cleanly and slowly
// (route speeds of 4 to 14 km/h in a car park), so three stars allow a player a quarter more time than
// it took and two seconds besides, and 10 points less precision than its own (it leaves the car some
// 4 degrees askew in a bay); two stars ask for no
// more than finishing well inside the countdown and a car plainly in its bay.
constexpr float kThreeStarTime = 1.25f, kThreeStarExtraSeconds = 2.0f;  // parking: time taken at most
constexpr float kTwoStarTime = 1.75f, kTwoStarExtraSeconds = 4.0f;
// On the hard levels, whose countdowns leave little to spare, those margins would reach past the
// countdown and three stars would ask no time at all: the time taken is held to the autopilot's and at
// most half (three stars) or four fifths (two stars) of the time to spare.
constexpr float kThreeStarSlackShare = 0.5f, kTwoStarSlackShare = 0.8f;
constexpr int kThreeStarPrecisionBelow = 10, kTwoStarPrecisionBelow = 35;  // points under the autopilot's
constexpr int kThreeStarPrecisionMax = 85, kTwoStarPrecisionMax = 60;      // never asking more than these
constexpr float kPar = 1.15f, kTwoStarStunt = 1.5f;                        // stunt: the autopilot's time times

double Tenths(float v) { return std::round(double(v) * 10) / 10; }

int DeriveGrades(const Options& base) {
  nlohmann::json parking = nlohmann::json::array(), stunt = nlohmann::json::array();
  bool all = true;
  for (int mode = 0; mode < 2; ++mode) {
    for (int level = 0; level <= 19; ++level) {
      Options o = base;
      o.mode = mode;
      o.level = level;
      const std::string file = o.tracks + "/" + (mode == 0 ? "parking-" : "stunt-") + std::to_string(level) + ".json";
      std::string why;
      const std::optional<Track> track = ReadTrack(file, why);
      if (!track) {
        std::fprintf(stderr, "curb_autopilot: %s\n", why.c_str());
        return 2;
      }
      const Outcome out = Replay(o, *track);
      if (!out.loaded) {
        std::fprintf(stderr, "curb_autopilot: the gameplay scene cannot be loaded from %s\n", o.assets.c_str());
        return 2;
      }
      if (!out.grade.graded || !out.completed) {
        std::fprintf(stderr, "curb_autopilot: %s does not complete its level; record the tracks first\n", file.c_str());
        all = false;
        continue;
      }
      LevelGrader::Grade g = out.grade;
      bool clean = g.resets == 0;
      if (!clean) {
        // A shipped course drive that fell and went on from a checkpoint says little about a clean run:
        // the autopilot flies the course again, a little slower or faster, for one without a reset.
        for (float scale : {1.0f, 0.95f, 1.05f, 0.9f, 1.1f, 0.85f, 1.15f, 0.8f, 1.2f}) {
          Options fly = o;
          fly.speedScale = scale;
          float countdown = 0;
          Kerbside kerb;
          const auto route = ReadRoute(fly, countdown, kerb);
          Track flown;
          const Outcome again = route ? Fly(fly, *route, kerb, 0, 120.0f, flown) : Outcome{.loaded = false};
          if (again.completed && again.grade.graded && again.grade.resets == 0) {
            g = again.grade;
            clean = true;
            break;
          }
        }
      }
      const float seconds = g.result.timeMs / 1000.0f;
      if (mode == 0) {
        float countdown = 0;
        Kerbside kerb;
        if (!ReadRoute(o, countdown, kerb) || countdown <= 0) {
          std::fprintf(stderr, "curb_autopilot: no countdown for parking level %d in %s\n", level, o.routes.c_str());
          return 2;
        }
        auto timeLeft = [&](float factor, float extra, float slackShare) {
          const float taken = std::min(seconds * factor + extra, seconds + (countdown - seconds) * slackShare);
          return std::max(0.0f, std::floor(countdown - taken));
        };
        const int p = g.result.precision;
        parking.push_back({{"level", level},
                           {"autopilot", {{"seconds", Tenths(seconds)}, {"precision", p}, {"hearts", out.hearts},
                                          {"offset", std::round(double(g.offset) * 100) / 100}, {"angle", Tenths(g.angle)}}},
                           {"countdown", countdown},
                           {"threeStarTimeLeft", timeLeft(kThreeStarTime, kThreeStarExtraSeconds, kThreeStarSlackShare)},
                           {"twoStarTimeLeft", timeLeft(kTwoStarTime, kTwoStarExtraSeconds, kTwoStarSlackShare)},
                           {"threeStarPrecision", std::clamp(p - kThreeStarPrecisionBelow, 0, kThreeStarPrecisionMax)},
                           {"twoStarPrecision", std::clamp(p - kTwoStarPrecisionBelow, 0, kTwoStarPrecisionMax)}});
      } else {
        stunt.push_back({{"level", level},
                         {"autopilot", {{"seconds", Tenths(seconds)}, {"resets", g.resets},
                                        {"shippedDriveResets", out.grade.resets}}},
                         {"par", std::ceil(seconds * kPar)},
                         {"twoStarTime", std::ceil(seconds * kTwoStarStunt)}});
      }
      if (!clean) std::fprintf(stderr, "curb_autopilot: no drive of stunt level %d without a reset; its par counts the fall\n", level);
      std::printf("%s level %d: %.1f s%s\n", mode == 0 ? "parking" : "stunt", level, seconds,
                  mode == 0 ? (", precision " + std::to_string(g.result.precision) + "%").c_str() : "");
    }
  }
  if (!all) return 1;
  const nlohmann::json doc = {
      {"about", "Grade thresholds of every level, derived by curb_autopilot --grades from the shipped drives; "
                "the scene generators put them on the levels."},
      {"margins",
       {{"parkingThreeStars", "time taken at most 1.25 x the autopilot's + 2 s, and at most its time + half the time to spare; precision 10 points under its own, 85 % at most"},
        {"parkingTwoStars", "time taken at most 1.75 x the autopilot's + 4 s, and at most its time + 4/5 of the time to spare; precision 35 points under its own, 60 % at most"},
        {"stuntPar", "1.15 x the autopilot's time, whole seconds up"},
        {"stuntTwoStars", "1.5 x the autopilot's time, whole seconds up"}}},
      {"parking", parking},
      {"stunt", stunt}};
  std::ofstream f(base.grades);
  f << doc.dump(1) << "\n";
  f.close();
  if (!f) {
    std::fprintf(stderr, "curb_autopilot: cannot write %s\n", base.grades.c_str());
    return 2;
  }
  return 0;
}

int Run(const Options& o) {
  if (!o.grades.empty()) return DeriveGrades(o);
  float countdown = 0;
  Kerbside kerb;
  auto route = ReadRoute(o, countdown, kerb);
  if (!route) {
    std::fprintf(stderr, "curb_autopilot: no route for mode %d level %d in %s\n", o.mode, o.level, o.routes.c_str());
    return 2;
  }
  // A ram drive of a long parking level gets as long as a drive to reach the bay at its speeds.
  const float limit = o.mode == 0 ? (o.style == "ram" ? std::max(30.0f, countdown * 0.5f) : countdown) : 120.0f;
  if (o.fromCheckpoints) return FromCheckpoints(o, *route, limit);
  // Into a kerbside gap: where to start reversing from depends on the car's lock, so try a few places
  // beside the front car, nearest the usual first.
  std::vector<float> leads = {0.0f};
  if (o.lead) leads = {*o.lead};
  else if (kerb.on && o.style != "ram")
    leads = {5.0f, 4.7f, 5.3f, 4.4f, 5.6f, 4.1f, 5.9f, 3.8f, 3.5f};
  Attempt a;
  float lead = leads.front();
  for (float l : leads) {
    a = Try(o, *route, kerb, l, limit);
    lead = l;
    if (!a.replayed.loaded) {
      std::fprintf(stderr, "curb_autopilot: the gameplay scene cannot be loaded from %s\n", o.assets.c_str());
      return 2;
    }
    if (a.ok) break;
  }
  const Outcome& r = a.replayed;
  nlohmann::json j = {{"mode", o.mode},           {"level", o.level},        {"style", o.style},
                      {"completed", r.completed}, {"failed", r.failed},      {"frames", r.frames},
                      {"hearts", r.hearts},       {"timeLeft", r.timeLeft},  {"replayMatches", a.same},
                      {"steps", a.track.steps.size()},
                      {"end", {r.position.x, r.position.y, r.position.z}}};
  if (kerb.on && o.style != "ram") j["lead"] = lead;
  std::printf("%s\n", j.dump().c_str());
  if (std::string why; a.ok && !o.out.empty() && !WriteTrack(a.track, o.out, why)) {
    std::fprintf(stderr, "curb_autopilot: cannot write %s: %s\n", o.out.c_str(), why.c_str());
    return 2;
  }
  return a.ok ? 0 : 1;
}

}  // namespace
}  // namespace curb

int main(int argc, char** argv) {
  curb::Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--mode") o.mode = std::stoi(v);
    else if (a == "--level") o.level = std::stoi(v);
    else if (a == "--car") o.car = std::stoi(v);
    else if (a == "--out") o.out = v;
    else if (a == "--style") o.style = v;
    else if (a == "--routes") o.routes = v;
    else if (a == "--assets") o.assets = v;
    else if (a == "--speed-scale") o.speedScale = std::stof(v);
    else if (a == "--lead") o.lead = std::stof(v);
    else if (a == "--from-checkpoints") o.fromCheckpoints = v == "1";
    else if (a == "--grades") o.grades = v;
    else if (a == "--tracks") o.tracks = v;
    else {
      std::fprintf(stderr, "curb_autopilot: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  curb::Log::SetStderr(std::getenv("AUTOPILOT_LOG") != nullptr);
  return curb::Run(o);
}
