#include "app/GameWindow.h"

#include <future>
#include <optional>

#include "platform/android/JavaBridge.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/GameUi.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "platform/window/PadMappings.h"
#include "platform/ui/PanelKeys.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"
#include "state/PlayerSettings.h"

namespace curb {
struct GameWindow::Parts {
  Engine& engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<RenderSystem> render;
  DrivingControls drivingControls;
  GameUi ui;
  InputState input;
  bool focused = true;
  bool timedRun = false;
  std::optional<DisplaySettings> applied;  // what the window was last set to
  explicit Parts(Engine& e) : engine(e), drivingControls(e), ui(e) {}
};

GameWindow::GameWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

GameWindow::~GameWindow() {
  // The render system leaves the engine before the renderer and the window go.
  parts_->render.reset();
  parts_->renderer.reset();
  parts_->engine.SetInput(std::make_unique<ScriptedInput>());  // ours reads the window's state
}

std::unique_ptr<GameWindow> GameWindow::Open(Engine& engine, std::string* whyNot) {
  auto parts = std::make_unique<Parts>(engine);
  GlRendererOptions options;
  // The fonts bake on a worker while SDL and the GL driver start (a tenth of a second on a
  // software GL); no UI context exists before the renderer makes one.
  options.fonts = std::async(std::launch::async, [ui = options.ui] { return BakeFonts(ui); });
  // Linked shaders are kept in the data folder: a start after the first, or after the driver's own
  // cache was emptied, skips compiling them.
  if (!engine.config().dataDir.empty()) options.programBinaries = engine.config().dataDir / "program-binaries";
  options.gameVersion = CURB_GAME_VERSION;
  // A first launch opens on the menu, which draws at its own level (the saved one is not read yet;
  // a later start has the programs it kept and no warm-up to aim).
  options.firstFrameQuality = MenuQuality(engine.Setting(kQualityForTheRun, ""), -1);
  parts->window = Window::Open("Curbline", 1280, 720, whyNot);
  if (!parts->window) return nullptr;
  parts->renderer = GlRenderer::Create(*parts->window, whyNot, std::move(options));
  if (!parts->renderer) {
    *whyNot = "the OpenGL 3.3 renderer cannot start (" + *whyNot + "); run with --headless";
    return nullptr;
  }
  if (LoadPadMappings(engine.config().dataDir) > 0) parts->window->OpenFirstController();
  parts->render = std::make_unique<RenderSystem>(engine, *parts->renderer);
  Parts* p = parts.get();
  if (UiContext* ui = p->renderer->ui()) {
    p->renderer->SetUiCallback([p, ui] { p->ui.Draw(*p->render, ui->fonts(), p->window->drawableSize()); });
  }
  auto input = std::make_unique<WindowInput>(p->input);
  input->SetRumble([p](float low, float high, double seconds) { p->window->Rumble(low, high, seconds); });
  engine.SetInput(std::move(input));
  if (auto* bridge = dynamic_cast<DesktopJavaBridge*>(&engine.javaBridge())) bridge->SetDisplayDpi(p->window->displayDpi());
  Log::Info("window: OpenGL " + p->window->glVersion() + " on " + p->renderer->gpuName());
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(parts)));
}

void GameWindow::ApplyDisplay() {
  Parts& p = *parts_;
  const DisplaySettings& want = p.engine.display();
  // With nothing applied yet, each setting counts as changed.
  const bool first = !p.applied;
  if (first || p.applied->fullscreen != want.fullscreen) p.window->SetFullscreen(want.fullscreen);
  // The size is left alone in full screen and set again on leaving it, even if the wanted size is
  // the same as before.
  if (!want.fullscreen && (first || p.applied->windowSize != want.windowSize || p.applied->fullscreen))
    p.window->SetSize(want.windowSize);
  if (first || p.applied->vsync != want.vsync) p.window->SetVsync(want.vsync && !p.timedRun);
  p.applied = want;
}

void GameWindow::BeforeFrame(double dt) {
  Parts& p = *parts_;
  ApplyDisplay();
  p.window->PumpEvents(p.input);
  if (p.input.focused != p.focused) {
    p.focused = p.input.focused;
    if (!p.focused) p.ui.ReleasePointer();
    p.engine.SetAppFocus(p.focused);
  }
  PointerFrame f;
  f.windowPixels = p.window->drawableSize();
  const glm::ivec2 units = p.window->size();
  // SDL reports the mouse in window units; the UI is laid out in framebuffer pixels.
  f.mouse = units.x > 0 && units.y > 0 ? p.input.mousePosition * glm::vec2(f.windowPixels) / glm::vec2(units)
                                       : p.input.mousePosition;
  f.down = p.input.IsDown(MouseButton::Left);
  f.tapped = p.input.WasPressed(MouseButton::Left) && !f.down;
  f.padConnected = p.input.padConnected;
  f.stickX = p.input.padConnected ? p.input.Axis(PadAxis::LeftX) : 0.0f;
  f.dt = float(dt);
  p.ui.Pointer(f);
  ApplyPanelKeys(p.engine, p.ui, p.input);
}

void GameWindow::ForgetPresses() { parts_->input.BeginFrame(); }

bool GameWindow::quitRequested() const { return parts_->input.quitRequested; }

void GameWindow::KeepFrames(bool keep) { parts_->renderer->KeepFrames(keep); }

bool GameWindow::SaveScreenshot(const std::filesystem::path& file) { return parts_->renderer->SaveScreenshot(file); }

void GameWindow::SetTimedRun(bool timed) {
  // `applied` stores the wanted vsync, not the effective one, so a change of this flag alone would
  // go unnoticed without the reset below.
  parts_->timedRun = timed;
  parts_->applied.reset();  // applied again before the next frame
}

Renderer& GameWindow::renderer() const { return *parts_->renderer; }

const RenderSystem& GameWindow::renderSystem() const { return *parts_->render; }

RenderSystem& GameWindow::renderSystem() { return *parts_->render; }

}  // namespace curb
