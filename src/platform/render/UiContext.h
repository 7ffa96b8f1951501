#pragma once
// Dear ImGui set up for the game: a game-like style, DejaVu fonts, and a frame per rendered frame.
// With a window it runs the SDL2 + OpenGL3 backends; without one it runs headless (no drawing), so
// UI code can still be exercised by tests.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace curb {

class Window;

struct UiFonts {
  ImFont* regular = nullptr;  ///< body text and buttons
  ImFont* bold = nullptr;     ///< emphasis, button labels that must stand out
  ImFont* title = nullptr;    ///< large bold headings
};

struct UiOptions {
  std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  float fontSize = 30;   ///< pixels, baked; texts of other sizes scale from it
  float titleSize = 60;  ///< pixels, baked for large texts
};

/// The game's fonts baked into an atlas, ready for a context.
struct BakedFonts {
  BakedFonts();
  ~BakedFonts();
  std::unique_ptr<ImFontAtlas> atlas;
  UiFonts fonts;        ///< point into `atlas`
  std::string warning;  ///< set when a font file could not be used and the built-in font stands in
};

/// Reads and rasterises the fonts (about 20 ms: worth doing while the window and the GL driver
/// start). Safe on any thread while no UI context exists in the process: ImGui's allocator counts
/// into the current context.
std::unique_ptr<BakedFonts> BakeFonts(const UiOptions& options);

class UiContext {
 public:
  /// With `window` null the context is headless. `baked` (from BakeFonts with the same options)
  /// saves baking them here. Returns null, with one log line, when the GL backend cannot start.
  static std::unique_ptr<UiContext> Create(Window* window, const UiOptions& options = {},
                                           std::unique_ptr<BakedFonts> baked = nullptr);
  ~UiContext();
  UiContext(const UiContext&) = delete;
  UiContext& operator=(const UiContext&) = delete;

  /// Starts a UI frame; `displaySize` is used headless only (the window knows its own).
  void BeginFrame(glm::ivec2 displaySize, float deltaSeconds);
  /// Ends it and, with a window, draws it into the bound framebuffer.
  void EndFrame();

  const UiFonts& fonts() const { return baked_->fonts; }
  /// True while the pointer is over UI that takes it (the game should then ignore the click).
  bool wantsMouse() const;
  bool wantsKeyboard() const;
  /// Headless pointer for the next frame (windowed, SDL events feed it).
  void SetHeadlessMouse(glm::vec2 position, bool leftDown);

 private:
  UiContext() = default;

  std::unique_ptr<BakedFonts> baked_;  // outlives the context, which only borrows its atlas
  ImGuiContext* context_ = nullptr;
  Window* window_ = nullptr;
  bool sdlBackend_ = false;
  bool glBackend_ = false;
  glm::vec2 mouse_{-1, -1};
  bool mouseDown_ = false;
};

/// The game's look for ImGui: no title bars or borders, large rounded buttons, bright on dark.
void ApplyGameStyle();

}  // namespace curb
