#include "app/Track.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

using nlohmann::json;

// Counts the newlines before `offset`, so the first line is 1. An offset past the end gives the
// last line.
int LineAt(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// A track is {"steps": [{...}]}: anything nested deeper is refused before it is walked.
constexpr int kMaxDepth = 8;

// Walks the text for the parser and leaves how far it has read where the reader can see it: the
// SAX interface hands no positions, and a bad step or bracket is reported by its line.
class ReadingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReadingIterator(const char* at, const char** read) : at_(at), read_(read) {}
  reference operator*() const { return *at_; }
  ReadingIterator& operator++() {
    *read_ = ++at_;
    return *this;
  }
  bool operator==(const ReadingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** read_;
};

// A step's keys in the order a fault among them is reported: alphabetical, as the keys of a parsed
// object came, so a step with two bad values names the same one it always did.
enum StepKey { kArg, kBack, kBrake, kHandbrake, kPress, kSteer, kT, kThrottle, kStepKeys, kNoStepKey = kStepKeys };
constexpr std::string_view kStepKeyNames[kStepKeys] = {"arg", "back", "brake", "handbrake", "press", "steer", "t", "throttle"};

StepKey FindStepKey(std::string_view key) {
  for (int k = 0; k < kStepKeys; ++k)
    if (kStepKeyNames[k] == key) return static_cast<StepKey>(k);
  return kNoStepKey;
}

// The last value a step gave a key (a later one replaces it).
struct StepValue {
  enum Kind { kAbsent, kOther, kBool, kSigned, kUnsigned, kFloat, kString } kind = kAbsent;
  bool boolean = false;
  int64_t whole = 0;
  uint64_t natural = 0;
  double real = 0;

  bool number() const { return kind == kSigned || kind == kUnsigned || kind == kFloat; }
  double asDouble() const {
    return kind == kSigned ? static_cast<double>(whole) : kind == kUnsigned ? static_cast<double>(natural) : real;
  }
};

struct Fault {
  size_t offset = 0;
  std::string why;
};

// Reads a track in one pass of the parser: counts the depth, checks each step when it closes and
// notes where it opened. A fault in the syntax or the depth ends the pass and is the one reported;
// a bad step is kept until the end, so a file that is not JSON further on says so instead.
class TrackReader final : public json::json_sax_t {
 public:
  TrackReader(const char* begin, const char* const& read) : begin_(begin), read_(read) {}

  /// Set when the pass ended early: bad syntax, a number out of range or nesting too deep.
  const std::optional<Fault>& stop() const { return stop_; }
  /// Whether the document is an object whose "steps" is a list (the last "steps" counts).
  bool isTrack() const { return documentIsObject_ && stepsIsList_; }
  const std::optional<Fault>& stepFault() const { return stepFault_; }
  Track take() { return std::move(track_); }

  bool null() override { return Scalar(StepValue{StepValue::kOther}); }
  bool boolean(bool b) override { return Scalar(StepValue{.kind = StepValue::kBool, .boolean = b}); }
  bool number_integer(number_integer_t n) override { return Scalar(StepValue{.kind = StepValue::kSigned, .whole = n}); }
  bool number_unsigned(number_unsigned_t n) override {
    return Scalar(StepValue{.kind = StepValue::kUnsigned, .natural = n});
  }
  bool number_float(number_float_t n, const string_t&) override {
    return Scalar(StepValue{.kind = StepValue::kFloat, .real = n});
  }
  bool string(string_t& s) override {
    if (depth_ == 3 && inStep_ && key_ == kPress) press_ = std::move(s);
    return Scalar(StepValue{StepValue::kString});
  }
  bool binary(binary_t&) override { return Scalar(StepValue{StepValue::kOther}); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    if (depth_ == 1) {
      stepsKey_ = k == "steps";
    } else if (depth_ == 3 && inStep_) {
      key_ = FindStepKey(k);
      if (key_ == kNoStepKey && (!unknown_ || k < *unknown_)) unknown_ = k;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    stop_ = Fault{position > 0 ? position - 1 : 0, e.id == 406 ? "a number is out of range" : "not valid JSON"};
    return false;
  }

 private:
  // The parser has just read a bracket, or the last character of a value (or the one after a number,
  // on the same line): either way the line of what is being read.
  size_t Here() const { return static_cast<size_t>(read_ - begin_) - 1; }

  // Depth 0 is outside everything; the document's value opens depth 1, "steps" depth 2 and a step 3.
  bool Scalar(const StepValue& v) {
    if (depth_ == 1 && stepsKey_) {
      NewSteps(false);
    } else if (depth_ == 2 && inSteps_) {
      StepFault(Here(), "a step must be an object");
    } else if (depth_ == 3 && inStep_ && key_ != kNoStepKey) {
      values_[key_] = v;
    }
    return true;
  }

  bool Open(bool object) {
    const size_t at = Here();
    if (++depth_ > kMaxDepth) {
      stop_ = Fault{at, "nested too deep"};
      return false;
    }
    if (depth_ == 1) {
      documentIsObject_ = object;
    } else if (depth_ == 2 && stepsKey_) {
      NewSteps(!object);
    } else if (depth_ == 3 && inSteps_) {
      if (object) BeginStep(at);
      else StepFault(at, "a step must be an object");
    } else if (depth_ == 4 && inStep_ && key_ != kNoStepKey) {
      values_[key_] = StepValue{StepValue::kOther};
    }
    return true;
  }

  bool Close() {
    if (depth_ == 3 && inStep_) EndStep();
    else if (depth_ == 2) inSteps_ = false;
    --depth_;
    return true;
  }

  // A value for "steps": a later one replaces what an earlier one gave.
  void NewSteps(bool list) {
    stepsKey_ = false;
    stepsIsList_ = inSteps_ = list;
    track_.steps.clear();
    stepFault_.reset();
    lastT_ = 0;
  }

  void StepFault(size_t at, std::string why) {
    if (!stepFault_) stepFault_ = Fault{at, std::move(why)};
  }

  void BeginStep(size_t at) {
    // After a bad step the rest are only parsed: the first one is reported.
    inStep_ = !stepFault_;
    stepAt_ = at;
    key_ = kNoStepKey;
    for (StepValue& v : values_) v = StepValue{};
    unknown_.reset();
    press_.clear();
  }

  void EndStep() {
    inStep_ = false;
    TrackStep step;
    if (auto why = CheckStep(step)) return StepFault(stepAt_, std::move(*why));
    lastT_ = step.t;
    track_.steps.push_back(std::move(step));
  }

  std::optional<std::string> CheckStep(TrackStep& step) {
    for (int k = 0; k < kStepKeys; ++k) {
      if (unknown_ && std::string_view(*unknown_) < kStepKeyNames[k]) break;
      const StepValue& v = values_[k];
      if (v.kind == StepValue::kAbsent) continue;
      auto number = [&](float lo, float hi) -> std::optional<float> {
        if (!v.number()) return std::nullopt;
        const double d = v.asDouble();
        if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
        return static_cast<float>(d);
      };
      switch (k) {
        case kArg: {
          const bool fits = v.kind == StepValue::kUnsigned ? v.natural <= uint64_t(INT32_MAX)
                            : v.kind == StepValue::kSigned && v.whole >= INT32_MIN && v.whole <= INT32_MAX;
          if (!fits) return "\"arg\" must be a whole number";
          step.arg = static_cast<int>(v.kind == StepValue::kUnsigned ? static_cast<int64_t>(v.natural) : v.whole);
          break;
        }
        case kBack:
          if (v.kind != StepValue::kBool) return "\"back\" must be true or false";
          step.back = v.boolean;
          break;
        case kBrake:
          if (!(step.brake = number(0, 1))) return "\"brake\" must be a number from 0 to 1";
          break;
        case kHandbrake:
          if (v.kind != StepValue::kBool) return "\"handbrake\" must be true or false";
          step.handbrake = v.boolean;
          break;
        case kPress:
          if (v.kind != StepValue::kString || press_.empty()) return "\"press\" must name an operation";
          step.press = std::move(press_);
          break;
        case kSteer:
          if (!(step.steer = number(-1, 1))) return "\"steer\" must be a number from -1 to 1";
          break;
        case kT:
          if (!v.number() || !(v.asDouble() >= 0 && v.asDouble() <= kMaxTrackSeconds))
            return "\"t\" must be seconds from 0 to " + std::to_string(static_cast<long>(kMaxTrackSeconds));
          step.t = v.asDouble();
          if (step.t < lastT_) return "\"t\" goes back in time";
          break;
        case kThrottle:
          if (!(step.throttle = number(-1, 1))) return "\"throttle\" must be a number from -1 to 1";
          break;
      }
    }
    // The key comes from the file: shown printable, so the error stays one line.
    if (unknown_) return "unknown key \"" + Log::Printable(*unknown_) + "\"";
    if (values_[kT].kind == StepValue::kAbsent) return "a step needs \"t\"";
    if (step.arg && step.press.empty()) return "\"arg\" belongs to a \"press\"";
    if (step.back && !step.press.empty()) return "a step either presses a button or goes back";
    return std::nullopt;
  }

  const char* begin_;
  const char* const& read_;
  int depth_ = 0;
  bool documentIsObject_ = false;
  bool stepsKey_ = false;     ///< the document's key being read is "steps"
  bool stepsIsList_ = false;  ///< the last "steps" is a list
  bool inSteps_ = false;      ///< inside that list
  bool inStep_ = false;       ///< inside a step being read
  size_t stepAt_ = 0;
  StepKey key_ = kNoStepKey;
  StepValue values_[kStepKeys];
  std::optional<std::string> unknown_;  ///< the first unknown key in key order
  std::string press_;
  double lastT_ = 0;
  Track track_;
  std::optional<Fault> stop_, stepFault_;
};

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
  auto fail = [&](const Fault& fault) {
    error = fileName + ":" + std::to_string(LineAt(text, fault.offset)) + ": " + fault.why;
    return std::nullopt;
  };
  const char* read = text.data();
  TrackReader reader(text.data(), read);
  if (!json::sax_parse(ReadingIterator(text.data(), &read), ReadingIterator(text.data() + text.size(), &read), &reader))
    return fail(reader.stop().value_or(Fault{0, "not valid JSON"}));
  if (!reader.isTrack()) return fail(Fault{0, "a track is an object with a \"steps\" list"});
  if (reader.stepFault()) return fail(*reader.stepFault());
  return reader.take();
}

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
    if (s.back) j["back"] = true;
    if (s.arg) j["arg"] = *s.arg;
    out += "  " + j.dump(-1, ' ', false, json::error_handler_t::replace) + (i + 1 < track.steps.size() ? ",\n" : "\n");
  }
  return out + "]}\n";
}

namespace {

}  // namespace

bool WriteTrack(const Track& track, const std::filesystem::path& file, std::string& error) {
  return WriteWholeFile(file, TrackText(track), &error);
}

namespace {

void LogNoButton(const std::string& operation, std::optional<int> arg) {
  Log::Warning("track: no shown, usable, uncovered button calls \"" + operation + "\"" +
               (arg ? " with " + std::to_string(*arg) : std::string()));
}

}  // namespace

bool PressButton(Engine& engine, const std::string& operation, std::optional<int> arg) {
  UiButton* found = nullptr;
  engine.ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    if (found || !b || !b->gameObject().shown() || !b->interactable || !TakesInput(b->gameObject())) return;
    for (const UiAction& a : b->onClick)
      if (a.op == operation && (!arg || (a.hasArg && a.arg == *arg))) found = b;
  });
  if (!found) {
    LogNoButton(operation, arg);
    return false;
  }
  return found->Click();
}

// Multiplied, not divided: the rounding every recorded track was made with.
long StepOf(double t) { return std::lround(t * kStepsPerSecond); }

// The flag is static, so it holds for the whole program and not for one car.
TrackPlayer::TrackPlayer(Track track) : track_(std::move(track)) { DrivingInput::suppressed = true; }

long TrackPlayer::lastStep() const { return track_.steps.empty() ? 0 : StepOf(track_.steps.back().t); }

void TrackPlayer::BeforeStep(Engine& engine, long step) {
  // Between two presses of one step only a click changes what is shown, so a press that found no
  // button finds none again until a click succeeds: it is logged without searching every component
  // once more (a track of a million such presses took minutes).
  std::set<std::pair<std::string_view, std::optional<int>>> missing;
  while (next_ < track_.steps.size() && StepOf(track_.steps[next_].t) <= step) {
    const TrackStep& s = track_.steps[next_++];
    if (s.throttle) throttle_ = *s.throttle;
    if (s.brake) brake_ = *s.brake;
    if (s.steer) steer_ = *s.steer;
    if (s.handbrake) handbrake_ = *s.handbrake;
    if (s.back) {
      // As Escape would: a full-screen ad closes, else the top panel goes back; one line when
      // nothing takes it.
      if (!GoBack(engine)) Log::Warning("track: nothing on screen takes the way back");
      missing.clear();
      continue;
    }
    if (s.press.empty()) continue;
    if (missing.contains({s.press, s.arg})) {
      LogNoButton(s.press, s.arg);
    } else if (PressButton(engine, s.press, s.arg)) {
      missing.clear();
    } else {
      missing.emplace(s.press, s.arg);
    }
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

TrackRecorder::TrackRecorder(bool inputsBeforeStep) : inputsBeforeStep_(inputsBeforeStep) {
  // The argument is kept: a replay of "stunt mode" must not press the first mode button. A click
  // comes between two steps (a window reads the pointer before a frame's first step), so it acts
  // before the next one, where a replay presses it.
  UiButton::onClickObserver = [this](const UiAction& action) {
    TrackStep s;
    s.t = TimeOfStep(nextStep_);
    s.press = action.op;
    if (action.hasArg) s.arg = action.arg;
    track_.steps.push_back(s);
  };
  // Escape (a pad's Start or B) reaches a panel's way back without a button: recorded as its own.
  UiModal::onBackObserver = [this] {
    TrackStep s;
    s.t = TimeOfStep(nextStep_);
    s.back = true;
    track_.steps.push_back(s);
  };
}

TrackRecorder::~TrackRecorder() {
  UiButton::onClickObserver = nullptr;
  UiModal::onBackObserver = nullptr;
}

void TrackRecorder::Finish(long steps) {
  if (full_) return;
  const long last = track_.steps.empty() ? 0 : StepOf(track_.steps.back().t);
  TrackStep end;
  end.t = TimeOfStep(std::max(last, steps - static_cast<long>(kStepsPerSecond)));
  track_.steps.push_back(end);
}

void TrackRecorder::AfterStep(Engine&, long step) {
  nextStep_ = step + 1;
  if (nextStep_ > StepOf(kMaxTrackSeconds)) {
    // A replay refuses a later step, so the recording stops where a replay can still follow it.
    if (!full_) Log::Warning("track: the recording stops at its limit of " +
                             std::to_string(static_cast<long>(kMaxTrackSeconds)) + " s");
    full_ = true;
    UiButton::onClickObserver = nullptr;
    UiModal::onBackObserver = nullptr;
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
  // Inputs set during this step's update first reach the physics in the next one, which is when a
  // replay must apply them.
  TrackStep s;
  s.t = TimeOfStep(inputsBeforeStep_ ? step : step + 1);
  s.throttle = throttle_;
  s.brake = brake_;
  s.steer = steer_;
  s.handbrake = handbrake_;
  track_.steps.push_back(s);
}

}  // namespace curb
