#pragma once
// The game's screen furniture each frame: the scene's UI elements and the overlays around them
// (UiOverlay.h: the ads' overlay above, the on-screen driving controls below). Before a frame,
// Pointer() turns the mouse into button clicks, slider drags and overlay input; while the renderer
// draws, Draw() paints them all (Dear ImGui). An overlay above the UI takes the pointer first: under
// a full-screen ad nothing of the game can be tapped. A system notice is drawn over everything.

#include <vector>

#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "platform/ui/FocusMap.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

namespace curb {

class Engine;
class RenderSystem;
struct UiFonts;

struct PointerFrame {
  glm::ivec2 windowPixels{1280, 720};  ///< size of the drawn window
  glm::vec2 mouse{0.0f};               ///< window pixels
  bool down = false;                   ///< left button or finger
  bool tapped = false;                 ///< pressed and let go again since the last frame (a quick tap)
  bool padConnected = false;
  float stickX = 0.0f;                 ///< −1..1
  float dt = 1.0f / 60.0f;             ///< real seconds
};

/// Panel keys of one frame: move the focus between the top panel's buttons and press the focused one.
struct PanelKeys {
  int move = 0;        ///< Tab: −1 previous button in reading order, +1 next, 0 stay
  FocusStep arrow = FocusStep::None;  ///< an arrow: the nearest button that way (FocusMap.h)
  bool press = false;  ///< click the focused button
};

class GameUi {
 public:
  explicit GameUi(Engine& engine) : engine_(engine) {}

  /// Applies one frame of pointer input (call before Engine::RunFrame).
  void Pointer(const PointerFrame& frame);
  /// Applies one frame of panel keys: only while a modal panel is up (driving keys are free otherwise).
  /// Left and Right run the top panel's UiArrowKeys actions where it has them (the garage's cars).
  void Keys(const PanelKeys& keys);
  /// Why the button last pressed could not be used, while that is still shown (about 2.5 s); else empty.
  std::string_view hint() const;
  /// The button the panel keys would press, or null.
  const UiButton* focused() const { return focused_; }
  /// Paints the UI of the current state into the ImGui frame of a `windowPixels` window.
  void Draw(RenderSystem& system, const UiFonts& fonts, glm::ivec2 windowPixels);

  const UiPointer& pointer() const { return pointer_; }
  /// The layout of the last Pointer or Draw call.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  /// The pointer left the game (the window lost focus): every overlay lets go.
  void ReleasePointer();

 private:
  Engine& engine_;
  UiPointer pointer_;
  std::vector<UiNode> nodes_;
  UiButton* focused_ = nullptr;
  std::string hint_;
  double hintUntil_ = -1.0;  ///< real seconds since start-up

  /// A press on a button that cannot be used: show its reason for a while.
  void Refused(const UiButton& button);
};

}  // namespace curb
