// The car lab: measures each car headless on a flat test layout with the real physics, and turns the
// figures into the garage's four bars and the cars' prices.
//
//   curb_carlab [--write FILE] [--check FILE] [--assets DIR]
//
// The cars are the files in assets/cars (<id>.json); each is measured as the gameplay scene has it,
// /Cars/Car<index>, with the tuning the scene generator gave it from that file. Figures per car:
// 0-30, 0-60 and 0-100 km/h, top speed, cornering grip held on a 35 m circle (in g), and the best time
// through a slalom of eight cones 20 m apart. --write puts them with the bars and prices into FILE
// (tools/car_ratings.json, under each car's id; the menu's generator reads it); --check measures again
// and fails when FILE or the menu scene's garage disagree with the measurement (a stale bar).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/ComponentCatalogue.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

using physics::PhysicsWorld;
using physics::VehicleDef;
using physics::VehicleInput;

constexpr float kDt = 1.0f / 60.0f;

struct Lab {
  PhysicsWorld world;
  physics::VehicleId car;
  explicit Lab(VehicleDef def) {
    physics::BodyDef ground;
    ground.pose.position = {0, -0.5f, 0};
    physics::ShapeDef box;
    box.halfExtents = {4000, 0.5f, 4000};
    ground.shapes.push_back(box);
    ground.mass = 0;
    world.CreateBody(ground);
    def.pose = {{0, 0.7f, 0}, glm::quat(1, 0, 0, 0)};
    car = world.CreateVehicle(def);
    for (int i = 0; i < 60; ++i) world.Step();  // settle on the springs
  }
  physics::VehicleState Drive(float throttle, float brake, float steer) {
    VehicleInput in;
    in.throttle = throttle;
    in.brake = brake;
    in.steer = steer;
    world.SetVehicleInput(car, in);
    world.Step();
    return world.GetVehicleState(car);
  }
  glm::vec3 Position() const { return world.GetPosition(world.GetVehicleChassis(car)); }
  glm::vec3 Forward() const { return world.GetRotation(world.GetVehicleChassis(car)) * glm::vec3(0, 0, -1); }
};

struct Figures {
  std::string id;  // the car file's name
  int index = 0;   // its /Cars/Car<index> in the gameplay scene and its place in the garage
  float t30 = 0, t60 = 0, t100 = 0, top = 0, grip = 0, slalom = 0;
};

void Straight(const VehicleDef& def, Figures& f) {
  Lab lab(def);
  float best = 0, t = 0, lastGain = 0;
  for (int step = 0; step < 60 * 150; ++step) {
    const float v = lab.Drive(1, 0, 0).forwardSpeedKmh;
    t += kDt;
    if (!f.t30 && v >= 30) f.t30 = t;
    if (!f.t60 && v >= 60) f.t60 = t;
    if (!f.t100 && v >= 100) f.t100 = t;
    if (v > best + 0.05f) best = v, lastGain = t;
    if (t - lastGain > 5) break;  // no more speed to gain
  }
  f.top = best;
}

// Steering toward a point ahead (pure pursuit), as a driver keeps a line.
float SteerToward(const Lab& lab, glm::vec2 target, float maxSteer) {
  const glm::vec3 p = lab.Position(), fw = lab.Forward();
  glm::vec2 d{fw.x, fw.z};
  d = glm::normalize(d);
  const glm::vec2 to = target - glm::vec2{p.x, p.z};
  const float alpha = std::atan2(glm::dot(to, glm::vec2{-d.y, d.x}), glm::dot(to, d));
  const float delta = std::atan(2.0f * 2.6f * std::sin(alpha) / std::max(glm::length(to), 1.0f));
  return std::clamp(delta / maxSteer, -1.0f, 1.0f);
}

float SpeedControl(float want, float have, float& brake) {
  brake = 0;
  const float err = want - have;
  if (err < -3) brake = std::clamp(-err * 0.08f, 0.0f, 1.0f);
  return err > 0 ? std::clamp(err * 0.2f, 0.0f, 1.0f) : 0.0f;
}

// The highest sideways acceleration the car holds on a 35 m circle, the speed rising slowly.
void Circle(const VehicleDef& def, Figures& f) {
  constexpr float R = 35;
  Lab lab(def);
  // Start on the circle's edge, heading along it (the circle's centre to the right).
  float want = 25, held = 0, t = 0, goodFor = 0;
  for (int step = 0; step < 60 * 90; ++step) {
    const glm::vec3 p = lab.Position();
    const glm::vec2 c{R, 0};
    glm::vec2 rel = glm::vec2{p.x, p.z} - c;
    const float r = glm::length(rel);
    const float ang = std::atan2(rel.y, rel.x) + 0.25f;  // ahead on the circle
    const glm::vec2 target = c + R * glm::vec2{std::cos(ang), std::sin(ang)};
    float brake;
    const physics::VehicleState st = lab.world.GetVehicleState(lab.car);
    const float throttle = SpeedControl(want, st.forwardSpeedKmh, brake);
    lab.Drive(brake > 0 ? 0 : throttle, brake, SteerToward(lab, target, def.maxSteerAngle));
    t += kDt;
    const float v = st.forwardSpeedKmh / 3.6f;
    if (std::abs(r - R) < 1.5f && t > 4) {
      goodFor += kDt;
      if (goodFor > 1.0f) held = std::max(held, v * v / R / 9.81f);
    } else if (t > 4) {
      goodFor = 0;
      if (std::abs(r - R) > 4) break;  // run wide: past the limit
    }
    want += 1.5f * kDt;  // km/h per second
  }
  f.grip = held;
}

// Eight cones 20 m apart on a straight line, passed on alternate sides: the best time at any entry
// speed at which the car clears every cone (its centre 1.15 m to the cone's side: half the car and the
// cone) without spinning.
void Slalom(const VehicleDef& def, Figures& f) {
  constexpr int kCones = 8;
  constexpr float kGap = 20, kStart = -60, kSide = 2.2f, kClear = 1.15f;
  auto lineX = [&](float z) {
    const float u = (kStart - z) / kGap;  // cone index along the course
    if (u < -0.5f || u > kCones - 0.5f) return 0.0f;
    return kSide * std::cos(u * 3.14159265f) * std::min(1.0f, (u + 0.5f) * 2);
  };
  float best = 1e9f;
  for (float speed = 30; speed <= 130; speed += 2.5f) {
    Lab lab(def);
    float t = 0, entry = -1, lastZ = lab.Position().z;
    int cleared = 0;
    bool spun = false, hit = false;
    for (int step = 0; step < 60 * 40; ++step) {
      const glm::vec3 p = lab.Position();
      const float ahead = std::max(4.0f, speed / 3.6f * 0.3f);
      const glm::vec2 target{lineX(p.z - ahead), p.z - ahead};
      const physics::VehicleState st = lab.world.GetVehicleState(lab.car);
      float brake;
      const float throttle = SpeedControl(speed, st.forwardSpeedKmh, brake);
      lab.Drive(brake > 0 ? 0 : throttle, brake, SteerToward(lab, target, def.maxSteerAngle));
      t += kDt;
      const glm::vec3 q = lab.Position();
      if (q.z <= kStart && entry < 0) entry = t;
      for (int c = 0; c < kCones; ++c) {
        const float cz = kStart - c * kGap;
        if (lastZ > cz && q.z <= cz) {
          const float side = c % 2 == 0 ? 1.0f : -1.0f;  // first cone passed on its right
          if (q.x * side >= kClear) ++cleared;
          else hit = true;
        }
      }
      lastZ = q.z;
      if (lab.Forward().z > -0.5f) spun = true;
      if (q.z <= kStart - kGap * (kCones - 1) || spun || hit) break;
    }
    const float run = t - entry;
    if (std::getenv("CARLAB_TRACE"))
      std::fprintf(stderr, "slalom %.0f: spun %d hit %d cleared %d time %.2f\n", speed, spun, hit, cleared, run);
    if (!spun && !hit && cleared == kCones) best = std::min(best, run);
  }
  f.slalom = best < 1e8f ? best : 99;
}

double Clamp01(double v) { return std::round(std::clamp(v, 0.0, 1.0) * 100) / 100; }

// The figures by car id.
nlohmann::json Ratings(const std::vector<Figures>& cars) {
  nlohmann::json out = nlohmann::json::object();
  std::vector<double> scores;
  for (const Figures& f : cars) {
    nlohmann::json bars = {
        {"CarAcceleration", Clamp01(1 - (f.t100 - 3) / 7)},   // 0-100 in 3 s full, 10 s empty
        {"CarHorsePower", Clamp01((f.top - 180) / 110)},      // top speed 180..290 km/h
        {"CarRoadGrip", Clamp01((f.grip - 1.2f) / 1.7f)},     // 1.2..2.9 g held on the circle
        {"CarHandling", Clamp01(1 - (f.slalom - 5) / 5)},     // slalom in 5 s full, 10 s empty
    };
    scores.push_back((bars["CarAcceleration"].get<double>() + bars["CarHorsePower"].get<double>() +
                      bars["CarRoadGrip"].get<double>() + bars["CarHandling"].get<double>()) / 4);
    auto r = [](double v) { return std::round(v * 100) / 100; };
    out[f.id] = {{"zeroTo30", r(f.t30)}, {"zeroTo60", r(f.t60)}, {"zeroTo100", r(f.t100)},
                 {"topSpeedKmh", r(f.top)}, {"circleGrip", r(f.grip)}, {"slalomSeconds", r(f.slalom)},
                 {"bars", bars}};
  }
  // Prices rise with the mean of the bars: the weakest car is free, the next one costs 90 (within reach
  // after the first level), the best 2500, and the others lie on the line between by their score.
  std::vector<double> sorted = scores;
  std::sort(sorted.begin(), sorted.end());
  const double lo = sorted.front(), second = sorted.size() > 1 ? sorted[1] : lo, hi = sorted.back();
  for (size_t i = 0; i < cars.size(); ++i) {
    int price = 0;
    if (scores[i] > lo) {
      const double share = hi > second ? (scores[i] - second) / (hi - second) : 0;
      price = 90 + static_cast<int>(std::round(share * 2410 / 10)) * 10;
    }
    out[cars[i].id]["score"] = std::round(scores[i] * 1000) / 1000;
    out[cars[i].id]["price"] = price;
  }
  return out;
}

// The garage's records in the menu scene, by the car's index.
bool MenuAgrees(const std::string& assets, const std::vector<Figures>& cars, const nlohmann::json& ratings,
                std::string& why) {
  std::ifstream in(assets + "/scenes/MainMenuScene.json");
  nlohmann::json menu = nlohmann::json::parse(in, nullptr, false);
  if (menu.is_discarded()) {
    why = "the menu scene cannot be read";
    return false;
  }
  nlohmann::json records;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (o.contains("components"))
      for (const auto& c : o["components"])
        if (c.value("type", "") == "CarSelectionScript") records = c["Car"];
    if (o.contains("children"))
      for (const auto& k : o["children"]) walk(k);
  };
  for (const auto& o : menu["objects"]) walk(o);
  if (!records.is_array() || records.size() != cars.size()) {
    why = "the garage lists " + std::to_string(records.size()) + " cars, assets/cars " + std::to_string(cars.size());
    return false;
  }
  for (const Figures& car : cars) {
    const auto& want = ratings[car.id];
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const nlohmann::json& r) { return r.value("CarIndex", -1) == car.index; });
    if (found == records.end()) {
      why = "the garage has no car of index " + std::to_string(car.index) + " (" + car.id + ")";
      return false;
    }
    const auto& have = *found;
    for (auto it = want["bars"].begin(); it != want["bars"].end(); ++it) {
      if (std::abs(have.value(it.key(), -1.0f) - it.value().get<float>()) > 0.015f) {
        why = car.id + " " + it.key() + " reads " + std::to_string(have.value(it.key(), -1.0f)) + ", measured " +
              std::to_string(it.value().get<float>());
        return false;
      }
    }
    if (have.value("CarPrice", -1) != want["price"].get<int>()) {
      why = car.id + " costs " + std::to_string(have.value("CarPrice", -1)) + ", measured price " +
            std::to_string(want["price"].get<int>());
      return false;
    }
  }
  return true;
}

// The acceleration bar must rank the cars as their sprints from rest do, at parking speeds too.
bool RanksAgree(const nlohmann::json& ratings, std::string& why) {
  for (auto a = ratings.begin(); a != ratings.end(); ++a) {
    for (auto b = ratings.begin(); b != ratings.end(); ++b) {
      const bool barAhead = (*a)["bars"]["CarAcceleration"].get<double>() > (*b)["bars"]["CarAcceleration"].get<double>();
      if (!barAhead) continue;
      for (const char* sprint : {"zeroTo30", "zeroTo60", "zeroTo100"}) {
        if ((*a)[sprint].get<double>() >= (*b)[sprint].get<double>()) {
          why = a.key() + " has the higher acceleration bar but is not quicker " + sprint + " than " + b.key();
          return false;
        }
      }
    }
  }
  return true;
}

// The cars' files: id (the file name) and index of each, in index order.
bool CarFiles(const std::string& assets, std::vector<Figures>& cars, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(assets) / "cars";
  std::map<int, std::string> byIndex;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::ifstream in(it->path());
    const nlohmann::json car = nlohmann::json::parse(in, nullptr, false);
    const std::string id = it->path().stem().string();
    if (car.is_discarded() || !car.is_object() || !car.contains("index") || !car["index"].is_number_integer()) {
      why = it->path().string() + " is not a car file with an index";
      return false;
    }
    if (!byIndex.emplace(car["index"].get<int>(), id).second) {
      why = id + " and " + byIndex[car["index"].get<int>()] + " have the same index";
      return false;
    }
  }
  if (ec || byIndex.empty()) {
    why = "no car files in " + folder.string();
    return false;
  }
  for (const auto& [index, id] : byIndex) {
    Figures f;
    f.id = id;
    f.index = index;
    cars.push_back(f);
  }
  return true;
}

int Run(int argc, char** argv) {
  std::string write, check, assets = std::string(CURB_SOURCE_DIR) + "/assets";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--write") write = argv[i + 1];
    else if (a == "--check") check = argv[i + 1];
    else if (a == "--assets") assets = argv[i + 1];
    else {
      std::fprintf(stderr, "curb_carlab: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  RegisterAllComponents();
  Log::SetStderr(false);
  Engine engine(EngineConfig{assets, std::filesystem::temp_directory_path()});
  engine.SetPrefs(PrefsStore::OpenInMemory());
  engine.SetAudio(std::make_unique<NullAudioDevice>());
  if (!engine.LoadSceneNow("FreeWorldScene")) {
    std::fprintf(stderr, "curb_carlab: the gameplay scene cannot be loaded\n");
    return 2;
  }
  std::vector<Figures> cars;
  std::string why;
  if (!CarFiles(assets, cars, why)) {
    std::fprintf(stderr, "curb_carlab: %s\n", why.c_str());
    return 2;
  }
  for (Figures& f : cars) {
    GameObject* o = engine.Find("/Cars/Car" + std::to_string(f.index));
    VehicleController* v = o ? o->GetComponent<VehicleController>() : nullptr;
    if (!v) {
      std::fprintf(stderr, "curb_carlab: car %s (index %d) is not in the gameplay scene: regenerate the scenes\n",
                   f.id.c_str(), f.index);
      return 2;
    }
    const VehicleDef def = v->Def({});
    Straight(def, f);
    Circle(def, f);
    Slalom(def, f);
  }
  if (engine.Find("/Cars/Car" + std::to_string(cars.size()))) {
    std::fprintf(stderr, "curb_carlab: the gameplay scene has more cars than assets/cars: regenerate the scenes\n");
    return 2;
  }
  nlohmann::json ratings = Ratings(cars);
  std::printf("%s\n", ratings.dump(1).c_str());
  if (!write.empty()) {
    std::ofstream out(write);
    out << ratings.dump(1) << "\n";
  }
  if (!check.empty()) {
    std::ifstream in(check);
    nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    if (saved != ratings) {
      std::fprintf(stderr, "curb_carlab: %s is stale: measure again with --write and rerun the scene generators\n",
                   check.c_str());
      return 1;
    }
    if (!RanksAgree(ratings, why)) {
      std::fprintf(stderr, "curb_carlab: %s\n", why.c_str());
      return 1;
    }
    if (!MenuAgrees(assets, cars, ratings, why)) {
      std::fprintf(stderr, "curb_carlab: the garage's bars are stale: %s\n", why.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace curb

int main(int argc, char** argv) { return curb::Run(argc, argv); }
