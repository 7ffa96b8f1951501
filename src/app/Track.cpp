#include "app/Track.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/scene/Engine.h"
#include "platform/core/FileRead.h"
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

// The first bracket that opens deeper than `maxDepth`, if any: a track is {"steps": [{...}]}, and a
// file of nested brackets must be refused before a tree of millions of nodes is built from it.
std::optional<size_t> TooDeep(const std::string& text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::nullopt;
}

// Finds what the tree parse would throw on (bad syntax, a number out of range such as 1e400) and
// where, without exceptions: the SAX interface hands the byte offset of the fault.
class SyntaxCheck : public json::json_sax_t {
 public:
  std::string why;
  size_t offset = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    why = e.id == 406 ? "a number is out of range" : "not valid JSON";
    offset = position > 0 ? position - 1 : 0;
    return false;
  }
};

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
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxTrackSeconds))
        return "\"t\" must be seconds from 0 to " + std::to_string(static_cast<long>(kMaxTrackSeconds));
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
  std::string why;
  const std::optional<std::string> text = ReadFileBounded(file, kMaxTrackBytes, why);
  if (!text) {
    error = file.string() + ":1: " + why;
    return std::nullopt;
  }
  return ParseTrack(*text, file.string(), error);
}

std::optional<Track> ParseTrack(const std::string& text, const std::string& fileName, std::string& error) {
  auto fail = [&](size_t offset, const std::string& reason) {
    error = fileName + ":" + std::to_string(LineAt(text, offset)) + ": " + reason;
    return std::nullopt;
  };
  if (auto deep = TooDeep(text, 8)) return fail(*deep, "nested too deep");
  SyntaxCheck check;
  if (!json::sax_parse(text, &check)) return fail(check.offset, check.why);
  const json doc = json::parse(text);
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    return fail(0, "a track is an object with a \"steps\" list");
  }
  const std::vector<size_t> offsets = StepOffsets(text);
  Track track;
  double lastT = 0;
  for (size_t i = 0; i < doc["steps"].size(); ++i) {
    TrackStep step;
    if (auto why = ReadStep(doc["steps"][i], step, lastT)) return fail(i < offsets.size() ? offsets[i] : 0, *why);
    lastT = step.t;
    track.steps.push_back(std::move(step));
  }
  return track;
}

namespace {

std::string TrackText(const Track& track) {
  std::string out = "{\"steps\": [\n";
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
    out += "  " + j.dump(-1, ' ', false, json::error_handler_t::replace) + (i + 1 < track.steps.size() ? ",\n" : "\n");
  }
  return out + "]}\n";
}

}  // namespace

bool WriteTrack(const Track& track, const std::filesystem::path& file, std::string& error) {
  const std::string text = TrackText(track);
  // O_NONBLOCK: a FIFO without a reader is refused at once rather than waited on.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  size_t done = 0;
  int writeErrno = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeErrno = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a full disk only when the data leaves the cache.
  if (!writeErrno && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) writeErrno = errno;
  if (::close(fd) != 0 && !writeErrno) writeErrno = errno;
  if (writeErrno) {
    error = std::strerror(writeErrno);
    return false;
  }
  return true;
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
    // The player's recorded hands reach the car only where the keys would (DrivingInput).
    const bool drives = DrivingInput::Drives(engine);
    car->throttleInput = drives ? throttle_ : 0.0f;
    car->brakeInput = drives ? brake_ : 0.0f;
    car->steerInput = drives ? steer_ : 0.0f;
    car->handbrake = drives && handbrake_;
  }
}

TrackRecorder::TrackRecorder(bool inputsBeforeFrame) : inputsBeforeFrame_(inputsBeforeFrame) {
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
  if (frame_ > kMaxTrackSeconds * 60) {
    // A replay refuses a later step, so the recording stops where a replay can still follow it.
    if (!full_) Log::Warning("track: the recording stops at its limit of " +
                             std::to_string(static_cast<long>(kMaxTrackSeconds)) + " s");
    full_ = true;
    UiButton::onClickObserver = nullptr;
    return;
  }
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
  s.t = (inputsBeforeFrame_ ? frame : frame + 1) / 60.0;
  s.throttle = throttle_;
  s.brake = brake_;
  s.steer = steer_;
  s.handbrake = handbrake_;
  track_.steps.push_back(s);
}

}  // namespace curb
