#pragma once
// A layer of the screen that is not scene data: the ads' overlay (banners, a full-screen ad) above the
// scene's UI, the on-screen driving controls below it. Overlays are engine systems found by type, so
// the UI routes the pointer and Back to the layers above it without including them.
//
// Pointer order each frame: overlays above the UI (highest first), then the UI, then overlays below
// it. Drawing goes the other way: below, the UI, above.

#include <glm/glm.hpp>

struct ImDrawList;

namespace curb {

class RenderSystem;
class UiPainter;
struct UiCanvas;
struct UiFonts;

/// One frame of pointer input as the overlays see it.
struct UiPointerInput {
  glm::vec2 at{0.0f};          ///< canvas reference pixels
  glm::vec2 canvasSize{0.0f};  ///< reference pixels
  bool down = false;           ///< held this frame (below the UI: only when the UI left the pointer free)
  bool tapped = false;         ///< pressed and let go since the last frame
  bool padConnected = false;
  float stickX = 0.0f;         ///< −1..1
  float dt = 1.0f / 60.0f;     ///< real seconds
  bool uiHasPointer = false;   ///< the UI holds the pointer from an earlier press (a slider drag)
};

/// What an overlay draws with, inside the UI's one full-screen canvas.
struct UiDrawContext {
  ImDrawList* dl;
  RenderSystem& system;
  const UiFonts& fonts;
  UiPainter& painter;
  const UiCanvas& canvas;
};

class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  /// Above the scene's UI (sees the pointer before it) or below it (sees what the UI left).
  virtual bool aboveUi() const = 0;
  /// One frame of pointer input. Above the UI: true when the overlay takes the pointer this frame; the
  /// UI then sees it released and the overlays below let go.
  virtual bool Pointer(const UiPointerInput& in) = 0;
  /// The pointer went elsewhere this frame (taken above, or the window lost focus).
  virtual void ReleasePointer() {}
  /// Back was pressed: true when the overlay used it.
  virtual bool Back() { return false; }
  virtual void Draw(const UiDrawContext& ctx) = 0;
};

}  // namespace curb
