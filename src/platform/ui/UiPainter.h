#pragma once
// Draws the laid-out UI model with Dear ImGui's draw lists in the game's look: rounded panels,
// texts with a soft shadow, big rounded buttons that light up under the pointer and sink when
// pressed, sliders, pictures (built-in vector sprites or image files) and the on-screen driving
// controls. Call between UiContext::BeginFrame and EndFrame, into one full-screen canvas's draw list.
//
// Built-in sprites: "coin", "heart_full", "heart_empty", "arrow_left", "arrow_right", "arrow_up",
// "arrow_down", "pause", "fuel", "steering_wheel", "lock" (a padlock whose body holds a centred label),
// "option_on" / "option_off" (a chosen option's rim and tick, a veil over the others; drawn over a
// button's face), "ramp_jump", "bar" (a filled rounded strip: progress bars), "done" (a tick on a
// green disc: a completed level). Any other name is an image file under assets/sprites/ (".png"
// added when the name has no extension).

#include <string_view>
#include <vector>

#include "platform/ui/UiLayout.h"

struct ImDrawList;
struct ImFont;

namespace curb {

class OnScreenControls;
class RenderSystem;
class UiButton;
class UiPointer;
struct OnScreenLayout;
struct UiFonts;

/// The font a text of `size` reference pixels is drawn in (large ones in the title font; button
/// labels are bold).
ImFont* FontFor(const UiFonts& fonts, float size, bool bold);
/// The pixel size a text of `basePixels` is drawn at under the player's `textScale`: scaled, but shrunk
/// back towards `basePixels` where the scaled text would be wider than `room` pixels (a button's face
/// inside its margins, a text's own width) or taller than `roomHeight`, so larger text never spills
/// out of its button. Never below `basePixels`: at 100% nothing changes.
float FittedTextPixels(const ImFont& font, std::string_view text, float basePixels, float textScale, float room,
                       float roomHeight = 1e30f);
/// Room kept free each side of a button's label, in reference pixels.
inline constexpr float kLabelMargin = 10.0f;
/// The span across a button of `size` (reference pixels, from its left edge) that its label is
/// centred in: inside the margins, and right of the chosen-option badge on an option button.
struct LabelSpan {
  float left, right;
};
LabelSpan ButtonLabelSpan(const UiButton& button, glm::vec2 size);
/// The radius of the chosen-option badge on a button `buttonHeight` reference pixels high.
float OptionBadgeRadius(float buttonHeight);

/// Whether `name` is one of the built-in sprites.
bool IsBuiltInSprite(std::string_view name);

class UiPainter {
 public:
  UiPainter(RenderSystem& system, const UiFonts& fonts) : system_(system), fonts_(fonts) {}
  /// Text sizes times `textScale`; high contrast: dark opaque panels and outlined text.
  void SetAccessibility(float textScale, bool highContrast) {
    textScale_ = textScale;
    highContrast_ = highContrast;
  }

  /// The elements in order, pressed and highlighted buttons as `pointer` has them.
  /// `focused`: the button the panel keys point at (drawn lit with a ring), or null.
  void Draw(ImDrawList* dl, const std::vector<UiNode>& nodes, const UiCanvas& canvas, const UiPointer& pointer,
            const UiButton* focused = nullptr);
  void DrawControls(ImDrawList* dl, const OnScreenLayout& layout, const OnScreenControls& controls, const UiCanvas& canvas);
  /// A short notice (the Android bridge's toast) in a dark box above the bottom edge.
  void DrawNotice(ImDrawList* dl, std::string_view text, const UiCanvas& canvas);

 private:
  void Sprite(ImDrawList* dl, std::string_view name, const UiRect& rect, unsigned tint, float fill, bool preserveAspect);

  RenderSystem& system_;
  const UiFonts& fonts_;
  float textScale_ = 1.0f;
  bool highContrast_ = false;
  UiCanvas canvas_;
};

}  // namespace curb
