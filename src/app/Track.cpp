#include "app/Track.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

using nlohmann::json;

int LineAt(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Where each element of the top-level "steps" array starts, so a bad step can be reported by line.
std::vector<size_t> StepOffsets(const std::string& text) {
  std::vector<size_t> starts;
  size_t at = text.find("\"steps\"");
  if (at == std::string::npos) return starts;
  at = text.find('[', at);
  if (at == std::string::npos) return starts;
  int depth = 0;
  bool inString = false, expectStart = true;
  for (size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (depth == 0 && c == ']') break;
    if (depth == 0 && expectStart) {
      starts.push_back(i);
      expectStart = false;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') ++depth;
    else if (c == '}' || c == ']') --depth;
    else if (c == ',' && depth == 0) expectStart = true;
  }
  return starts;
}

std::optional<std::string> ReadStep(const json& j, TrackStep& step, double lastT) {
  if (!j.is_object()) return "a step must be an object";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    auto number = [&](float lo, float hi) -> std::optional<float> {
      if (!v.is_number()) return std::nullopt;
      double d = v.get<double>();
      if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
      return static_cast<float>(d);
    };
    if (k == "t") {
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) return "\"t\" must be seconds, 0 or more";
      step.t = v.get<double>();
      if (step.t < lastT) return "\"t\" goes back in time";
    } else if (k == "throttle") {
      if (!(step.throttle = number(-1, 1))) return "\"throttle\" must be a number from -1 to 1";
    } else if (k == "brake") {
      if (!(step.brake = number(0, 1))) return "\"brake\" must be a number from 0 to 1";
    } else if (k == "steer") {
      if (!(step.steer = number(-1, 1))) return "\"steer\" must be a number from -1 to 1";
    } else if (k == "handbrake") {
      if (!v.is_boolean()) return "\"handbrake\" must be true or false";
      step.handbrake = v.get<bool>();
    } else if (k == "press") {
      if (!v.is_string() || v.get<std::string>().empty()) return "\"press\" must name an operation";
      step.press = v.get<std::string>();
    } else if (k == "arg") {
      const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                        : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
      if (!fits) return "\"arg\" must be a whole number";
      step.arg = static_cast<int>(v.get<int64_t>());
    } else {
      return "unknown key \"" + k + "\"";
    }
  }
  if (!j.contains("t")) return "a step needs \"t\"";
  if (step.arg && step.press.empty()) return "\"arg\" belongs to a \"press\"";
  return std::nullopt;
}

}  // namespace

std::optional<Track> ReadTrack(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ":1: cannot be read";
    return std::nullopt;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = file.string() + ":" + std::to_string(LineAt(text, e.byte > 0 ? e.byte - 1 : 0)) + ": not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    error = file.string() + ":1: a track is an object with a \"steps\" list";
    return std::nullopt;
  }
  const std::vector<size_t> offsets = StepOffsets(text);
  Track track;
  double lastT = 0;
  for (size_t i = 0; i < doc["steps"].size(); ++i) {
    TrackStep step;
    if (auto why = ReadStep(doc["steps"][i], step, lastT)) {
      error = file.string() + ":" + std::to_string(i < offsets.size() ? LineAt(text, offsets[i]) : 1) + ": " + *why;
      return std::nullopt;
    }
    lastT = step.t;
    track.steps.push_back(std::move(step));
  }
  return track;
}

bool WriteTrack(const Track& track, const std::filesystem::path& file) {
  std::ofstream out(file);
  out << "{\"steps\": [\n";
  for (size_t i = 0; i < track.steps.size(); ++i) {
    const TrackStep& s = track.steps[i];
    json j;
    j["t"] = std::round(s.t * 1000) / 1000;
    if (s.throttle) j["throttle"] = *s.throttle;
    if (s.brake) j["brake"] = *s.brake;
    if (s.steer) j["steer"] = *s.steer;
    if (s.handbrake) j["handbrake"] = *s.handbrake;
    if (!s.press.empty()) j["press"] = s.press;
    if (s.arg) j["arg"] = *s.arg;
    out << "  " << j.dump() << (i + 1 < track.steps.size() ? ",\n" : "\n");
  }
  out << "]}\n";
  return static_cast<bool>(out);
}

bool PressButton(Engine& engine, const std::string& operation, std::optional<int> arg) {
  UiButton* found = nullptr;
  engine.ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    if (found || !b || !b->gameObject().shown() || !b->interactable || !TakesInput(b->gameObject())) return;
    for (const UiAction& a : b->onClick)
      if (a.op == operation && (!arg || (a.hasArg && a.arg == *arg))) found = b;
  });
  if (!found) {
    Log::Warning("track: no shown, usable, uncovered button calls \"" + operation + "\"" +
                 (arg ? " with " + std::to_string(*arg) : std::string()));
    return false;
  }
  return found->Click();
}

TrackPlayer::TrackPlayer(Track track) : track_(std::move(track)) { DrivingInput::suppressed = true; }

long TrackPlayer::lastFrame() const {
  return track_.steps.empty() ? 0 : std::lround(track_.steps.back().t * 60.0);
}

void TrackPlayer::BeforeFrame(Engine& engine, long frame) {
  while (next_ < track_.steps.size() && std::lround(track_.steps[next_].t * 60.0) <= frame) {
    const TrackStep& s = track_.steps[next_++];
    if (s.throttle) throttle_ = *s.throttle;
    if (s.brake) brake_ = *s.brake;
    if (s.steer) steer_ = *s.steer;
    if (s.handbrake) handbrake_ = *s.handbrake;
    if (!s.press.empty()) PressButton(engine, s.press, s.arg);
  }
  if (VehicleController* car = VehicleController::current) {
    car->throttleInput = throttle_;
    car->brakeInput = brake_;
    car->steerInput = steer_;
    car->handbrake = handbrake_;
  }
}

TrackRecorder::TrackRecorder() {
  // The argument is kept: a replay of "stunt mode" must not press the first mode button.
  UiButton::onClickObserver = [this](const UiAction& action) {
    TrackStep s;
    s.t = frame_ / 60.0;
    s.press = action.op;
    if (action.hasArg) s.arg = action.arg;
    track_.steps.push_back(s);
  };
}

TrackRecorder::~TrackRecorder() { UiButton::onClickObserver = nullptr; }

void TrackRecorder::AfterFrame(Engine&, long frame) {
  frame_ = frame + 1;
  VehicleController* car = VehicleController::current;
  if (!car) return;
  if (car->throttleInput == throttle_ && car->brakeInput == brake_ && car->steerInput == steer_ &&
      car->handbrake == handbrake_ && !track_.steps.empty())
    return;
  throttle_ = car->throttleInput;
  brake_ = car->brakeInput;
  steer_ = car->steerInput;
  handbrake_ = car->handbrake;
  // Inputs set during this frame first reach the physics in the next one, which is when a replay
  // must apply them.
  TrackStep s;
  s.t = (frame + 1) / 60.0;
  s.throttle = throttle_;
  s.brake = brake_;
  s.steer = steer_;
  s.handbrake = handbrake_;
  track_.steps.push_back(s);
}

}  // namespace curb
