#include "menu/SettingsScript.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"

namespace curb {
namespace {

constexpr int kQualities[] = {1, 2, 3, 5};  // the Options panel's Low, Medium, High, Ultra
constexpr const char* kQualityNames[] = {"Low", "Medium", "High", "Ultra"};
constexpr const char* kSchemes[] = {"Arrows", "Tilt", "Steering wheel"};
constexpr int kScales[] = {50, 75, 100};

int Wrap(int value, int count) { return ((value % count) + count) % count; }

template <class T, size_t N>
int IndexOf(const T (&list)[N], T value, int fallback) {
  for (size_t i = 0; i < N; ++i)
    if (list[i] == value) return int(i);
  return fallback;
}

}  // namespace

std::string SettingsScript::ValueText(int row, const PlayerSettings& s, int qualityInForce) {
  switch (row) {
    case kMaster: return std::to_string(s.masterVolume) + "%";
    case kMusic: return std::to_string(s.musicVolume) + "%";
    case kEffects: return std::to_string(s.effectsVolume) + "%";
    case kDisplay: return s.fullscreen ? "Fullscreen" : "Window";
    case kWindowSize: {
      const glm::ivec2 size = kWindowSizes[size_t(std::clamp(s.windowSize, 0, int(kWindowSizes.size()) - 1))];
      return std::to_string(size.x) + " x " + std::to_string(size.y);
    }
    case kRenderScale: return std::to_string(s.renderScale) + "%";
    case kVsync: return s.vsync ? "On" : "Off";
    case kQuality: {
      const int level = s.quality >= 0 ? s.quality : qualityInForce;
      const int i = IndexOf(kQualities, level, -1);
      return i >= 0 ? kQualityNames[i] : "Level " + std::to_string(level);
    }
    case kControls: return kSchemes[std::clamp(s.controlScheme >= 0 ? s.controlScheme : VehicleController::controlScheme, 0, 2)];
    case kTextScale: return std::to_string(s.textScale) + "%";
    case kHighContrast: return s.highContrast ? "On" : "Off";
    case kReducedMotion: return s.reducedMotion ? "On" : "Off";
    case kSteering: return std::to_string(s.steerSensitivity) + "%";
    default: return "";
  }
}

void SettingsScript::OnCreate() { Refresh(); }

void SettingsScript::OnShownChanged(bool shown) {
  if (shown) Refresh();  // the Options panel may have changed the quality or the scheme meanwhile
}

void SettingsScript::Refresh() {
  settings_ = PlayerSettings::Load(engine().prefs());
  for (int row = 0; row < kRows && row < int(Values.size()); ++row)
    if (Values[size_t(row)]) Values[size_t(row)]->text = ValueText(row, settings_, engine().qualityLevel());
}

void SettingsScript::Step(int row, int by) {
  AudioManager::PlaySound("ButtonClickSound");
  PlayerSettings& s = settings_;
  // Amounts stop at their ends; choices go round.
  auto volume = [by](int& v) { v = std::clamp((v + 5) / 10 + by, 0, 10) * 10; };
  switch (row) {
    case kMaster: volume(s.masterVolume); break;
    case kMusic: volume(s.musicVolume); break;
    case kEffects: volume(s.effectsVolume); break;
    case kDisplay: s.fullscreen = !s.fullscreen; break;
    case kWindowSize: s.windowSize = Wrap(s.windowSize + by, int(kWindowSizes.size())); break;
    case kRenderScale: s.renderScale = kScales[std::clamp(IndexOf(kScales, s.renderScale, 2) + by, 0, 2)]; break;
    case kVsync: s.vsync = !s.vsync; break;
    case kQuality: {
      const int current = IndexOf(kQualities, s.quality >= 0 ? s.quality : engine().qualityLevel(), 1);
      s.quality = kQualities[Wrap(current + by, 4)];
      engine().SetQualityLevel(s.quality);  // chosen here, it holds over the run's own
      break;
    }
    case kControls: {
      s.controlScheme = Wrap((s.controlScheme >= 0 ? s.controlScheme : VehicleController::controlScheme) + by, 3);
      VehicleController::controlScheme = s.controlScheme;
      break;
    }
    case kTextScale: s.textScale = std::clamp(s.textScale + 25 * by, 100, 150); break;
    case kHighContrast: s.highContrast = !s.highContrast; break;
    case kReducedMotion: s.reducedMotion = !s.reducedMotion; break;
    case kSteering: s.steerSensitivity = std::clamp(s.steerSensitivity + 10 * by, 50, 150); break;
    default:
      Log::Warning("settings: " + gameObject().path() + " has no row " + std::to_string(row));
      return;
  }
  s.Save(engine().prefs());
  ApplyPlayerSettings(engine(), s);
  Refresh();
}

void SettingsScript::Next(int row) { Step(row, +1); }
void SettingsScript::Previous(int row) { Step(row, -1); }

void SettingsScript::Close() {
  AudioManager::PlaySound("ButtonClickSound");
  gameObject().SetShown(false);
}

void SettingsScript::Register(ComponentRegistry& registry) {
  registry.Register<SettingsScript>("SettingsScript")
      .Field("Values", &SettingsScript::Values)
      .Op("Next", &SettingsScript::Next)
      .Op("Previous", &SettingsScript::Previous)
      .Op("Close", &SettingsScript::Close);
}

}  // namespace curb
