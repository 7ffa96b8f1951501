// The car lab: measures each car headless on a flat test layout with the real physics, and turns the
// figures into the garage's four bars and the cars' prices.
//
//   curb_carlab [--write FILE] [--check FILE] [--assets DIR] [--baseline]
//
// The cars are the files in assets/cars (<id>.json); each is measured as the gameplay scene has it,
// /Cars/Car<index>, with the tuning the scene generator gave it from that file. Figures per car:
// 0-30, 0-60 and 0-100 km/h, top speed, cornering grip held on a 35 m circle (in g), and the best time
// through a slalom of eight cones 20 m apart. --write puts them with the bars and prices into FILE
// (tools/car_ratings.json, under each car's id; the menu's generator reads it); --check measures again
// and fails when FILE or the menu scene's garage disagree with the measurement (a stale bar). Each car's
// "feel" (CarLab.h) is measured too: the yaw table of a held key, a lane change on the keys, stopping
// from 50 km/h, coasting, reverse and a wall met at 30 and 60 degrees. --baseline measures the cars as
// they drove before keys ramped and the engine braked (printed only, to compare).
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

#include "app/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "tools/carlab/CarLab.h"

namespace curb {
namespace {

using carlab::Figures;
using physics::VehicleDef;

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

double R2(double v) { return std::round(v * 100) / 100; }

// How the car feels on the keys: the yaw table, a lane change, stopping, coasting, reverse, the wall.
nlohmann::json Feel(const carlab::Car& car) {
  nlohmann::json yaw = nlohmann::json::object();
  for (float kmh : carlab::kYawSpeeds) {
    nlohmann::json row = nlohmann::json::object();
    for (float held : carlab::kYawHeld) {
      char key[16];
      std::snprintf(key, sizeof key, "%.2fs", held);
      row[key] = R2(carlab::YawAfterHold(car, kmh, held));
    }
    yaw[std::to_string(static_cast<int>(kmh)) + "kmh"] = row;
  }
  const carlab::LaneChange lane = carlab::ChangeLane(car, 80);
  const carlab::Stop coast = carlab::StopFrom(car, 50, false), brake = carlab::StopFrom(car, 50, true);
  auto glance = [&](float angle) {
    const carlab::Glance g = carlab::GlanceWall(car, 60, angle);
    return nlohmann::json{{"keptShare", R2(g.keptShare)}, {"alongKmh", R2(g.alongKmh)}, {"awayKmh", R2(g.awayKmh)}, {"peakAwayKmh", R2(g.peakAwayKmh)},
                          {"worstStepLossKmh", R2(g.worstStepLoss)}};
  };
  return {{"yawDegrees", yaw},
          {"laneChange80", {{"seconds", R2(lane.seconds)}, {"overshootMetres", R2(lane.overshoot)},
                            {"peakYawDegrees", R2(lane.peakYaw)}, {"keyPresses", lane.keyPresses}}},
          {"stopFrom50", {{"coastMetres", R2(coast.metres)}, {"coastSeconds", R2(coast.seconds)},
                          {"brakeMetres", R2(brake.metres)}, {"brakeSeconds", R2(brake.seconds)}}},
          {"coast7kmhAfter5s", R2(carlab::CoastFor(car, 7, 5))},
          {"reverseKmhAfter1s", R2(carlab::ReverseFor(car, 1))},
          {"wallAt60kmh30deg", glance(30)},
          {"wallAt60kmh60deg", glance(60)}};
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
  bool baseline = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--baseline") {
      baseline = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "curb_carlab: %s needs a value\n", a.c_str());
      return 2;
    }
    if (a == "--write") write = argv[i + 1];
    else if (a == "--check") check = argv[i + 1];
    else if (a == "--assets") assets = argv[i + 1];
    else {
      std::fprintf(stderr, "curb_carlab: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  Log::SetStderr(false);
  // The game's runtime, only to read the cars of the gameplay scene (no frame runs): the lab drives
  // them on a physics world of its own.
  RuntimeConfig config;
  config.assetsDir = assets;
  auto runtime = Runtime::Create(config);
  Engine& engine = runtime->engine();
  if (!engine.LoadSceneNow("FreeWorldScene")) {
    std::fprintf(stderr, "curb_carlab: the gameplay scene cannot be loaded\n");
    return 2;
  }
  std::vector<Figures> cars;
  nlohmann::json feel = nlohmann::json::object();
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
    carlab::Car car{v->Def({}), v->DigitalSteer()};
    if (baseline) carlab::Baseline(car);
    carlab::Straight(car.def, f);
    carlab::Circle(car.def, f);
    carlab::Slalom(car.def, f);
    feel[f.id] = Feel(car);
  }
  if (engine.Find("/Cars/Car" + std::to_string(cars.size()))) {
    std::fprintf(stderr, "curb_carlab: the gameplay scene has more cars than assets/cars: regenerate the scenes\n");
    return 2;
  }
  nlohmann::json ratings = Ratings(cars);
  for (auto it = feel.begin(); it != feel.end(); ++it) ratings[it.key()]["feel"] = it.value();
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
