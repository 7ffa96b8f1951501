#pragma once
// The game's screen furniture each frame: the scene's UI elements and the on-screen driving
// controls. Before a frame, Pointer() turns the mouse into button clicks, slider drags and
// on-screen control input; while the renderer draws, Draw() paints both (Dear ImGui).
//
// The on-screen controls show while the current car is shown and drives by DrivingInput, the game
// is not paused and no modal panel is up. The ads SDK's overlay (banners, a full-screen ad) is drawn over everything
// and takes the pointer first: under a full-screen ad nothing of the game can be tapped.

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Image.h"

#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

struct ImDrawList;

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
  int move = 0;        ///< −1 previous button, +1 next, 0 stay
  bool press = false;  ///< click the focused button
};

/// The live buttons of a layout in the order the panel keys visit them: focus group, then reading
/// order (rows top to bottom, each left to right).
std::vector<UiButton*> FocusOrder(const std::vector<UiNode>& nodes);

/// Whether the on-screen driving controls are up.
bool DrivingControlsShown(const Engine& engine);

class GameUi {
 public:
  explicit GameUi(Engine& engine) : engine_(engine) {}

  /// Applies one frame of pointer input (call before Engine::RunFrame).
  void Pointer(const PointerFrame& frame);
  /// Applies one frame of panel keys: only while a modal panel is up (driving keys are free otherwise).
  void Keys(const PanelKeys& keys);
  /// The button the panel keys would press, or null.
  const UiButton* focused() const { return focused_; }
  /// Paints the UI of the current state into the ImGui frame of a `windowPixels` window.
  void Draw(RenderSystem& system, const UiFonts& fonts, glm::ivec2 windowPixels);

  const UiPointer& pointer() const { return pointer_; }
  /// The layout of the last Pointer or Draw call.
  const std::vector<UiNode>& nodes() const { return nodes_; }

 private:
  void DrawAds(::ImDrawList* dl, RenderSystem& system, const UiFonts& fonts, const UiCanvas& canvas);
  int CreativeTexture(RenderSystem& system, const std::shared_ptr<const Image>& image);

  Engine& engine_;
  UiPointer pointer_;
  std::vector<UiNode> nodes_;
  UiButton* focused_ = nullptr;
  bool adPressed_ = false;  // the press began on the ad overlay
  std::map<std::shared_ptr<const Image>, int> creativeTextures_;
};

}  // namespace curb
