#pragma once
// The element kinds the game's panels are made of. Game code writes their values; the renderer draws
// them and the input layer clicks buttons and drags sliders.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/FieldCodec.h"
#include "platform/ui/UiElement.h"

namespace curb {

struct Image;

/// A filled, optionally rounded rectangle: panel backgrounds.
class UiPanel : public UiElement {
 public:
  float rounding = 12.0f;
  float fadeRight = 0.0f;  ///< reference pixels at the right edge over which the colour fades out (square corners)
};

class UiText : public UiElement {
 public:
  std::string text;
  float fontSize = 28.0f;  ///< reference pixels
  int align = 1;           ///< 0 left, 1 centre, 2 right
  bool bold = false;
};

/// A picture from a named sprite, with a fill amount for gauges (0..1 from the left).
class UiImage : public UiElement {
 public:
  std::string sprite;      ///< name of a built-in sprite or a file under assets/sprites/
  float fillAmount = 1.0f;
  bool preserveAspect = true;
};

/// A picture from a texture (a downloaded banner, say) with a tint.
class UiRawImage : public UiElement {
 public:
  std::string texture;  ///< file path or cache key; empty draws the tint alone
  /// A picture made at run time (a downloaded banner); drawn in place of `texture` when set.
  std::shared_ptr<const Image> image;
};

class UiSlider : public UiElement {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  glm::vec4 fillColor{0.3f, 0.8f, 0.3f, 1.0f};
  bool interactable = false;
  /// Value as a share of the range, 0..1.
  float Normalized() const;
};

/// What a button calls: an operation of a component on another object, by name.
struct UiAction {
  GameObject* target = nullptr;
  std::string component;  ///< type name
  std::string op;         ///< operation name
  bool hasArg = false;
  int arg = 0;
  static void Describe(RecordFields<UiAction>& f);
};

/// Runs bound operations in order; `who` names the caller in the log line of a broken binding.
void RunActions(const std::string& who, const std::vector<UiAction>& actions);

class UiButton : public UiElement {
 public:
  std::string label;
  float fontSize = 30.0f;
  bool interactable = true;
  std::string sprite;  ///< optional picture drawn behind the label
  /// Keyboard focus visits a panel's buttons group by group (0 first), each in reading order.
  int focusGroup = 0;
  /// Why the button cannot be used while it is not interactable ("You need 120 more coins"): such a
  /// button still takes the key focus, and a press on it shows this instead of doing nothing.
  std::string whyUnusable;
  std::vector<UiAction> onClick;

  /// Told of every click with each action it runs (recording a drive); empty when nobody listens.
  static std::function<void(const UiAction& action)> onClickObserver;

  /// Runs the bound operations, as a tap would, when the button is shown, interactable and not under
  /// a modal panel (UiModal). Returns whether it did.
  bool Click();
};

/// Marks where the on-screen driving controls belong: they are drawn and take touches only while one
/// of these is shown, so hiding the panel that holds it (a finished level) takes them away too.
class UiDrivingControls : public UiElement {
 public:
  UiDrivingControls();
  ~UiDrivingControls() override;
  static bool AnyShown();

 private:
  static std::vector<UiDrivingControls*>& Live();
};

/// Registers the UI element types with the scene loader.
void RegisterUiComponents(class ComponentRegistry& registry);

}  // namespace curb
