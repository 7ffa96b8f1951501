/*
 * Bakes the UI fonts into an atlas, builds an ImGui context on it and runs that context frame by
 * frame. Create takes fonts baked earlier or bakes them on the spot. With a window, SDL events and
 * the two backends supply size and input, and EndFrame draws; without one, BeginFrame fills in the
 * size and the stored pointer itself. BeginFrame, EndFrame and the destructor first make their
 * context current, because ImGui calls act on whichever context is current.
 */
#include "platform/render/UiContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/core/Log.h"
#include "platform/window/Window.h"

namespace curb {
namespace {

// A font file is handed to ImGui only when it looks like TrueType or OpenType: ImGui treats a
// broken font as a programming error and stops the program.
bool ReadFontFile(const std::string& path, std::vector<char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Also turns away an empty file, so the four signature bytes below can be read.
  if (bytes->size() < 12) return false;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes->data());
  bool trueType = b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0;
  bool openType = std::memcmp(b, "OTTO", 4) == 0 || std::memcmp(b, "true", 4) == 0;
  return trueType || openType;
}

ImFont* AddFont(ImFontAtlas& atlas, const std::string& path, float size) {
  std::vector<char> bytes;
  if (!ReadFontFile(path, &bytes)) return nullptr;
  // The atlas frees this buffer itself.
  void* owned = IM_ALLOC(bytes.size());
  // The vector frees its own storage on return, so the atlas gets a copy in memory from ImGui's
  // allocator.
  std::memcpy(owned, bytes.data(), bytes.size());
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 2;
  return atlas.AddFontFromMemoryTTF(owned, int(bytes.size()), size, &config);
}

}  // namespace

// Both are defined here because the header only declares ImFontAtlas, and unique_ptr needs the
// full type to delete it.
BakedFonts::BakedFonts() : atlas(std::make_unique<ImFontAtlas>()) {}
BakedFonts::~BakedFonts() = default;

std::unique_ptr<BakedFonts> BakeFonts(const UiOptions& options) {
  auto baked = std::make_unique<BakedFonts>();
  ImFontAtlas& atlas = *baked->atlas;
  UiFonts& fonts = baked->fonts;
  fonts.regular = AddFont(atlas, options.regularFont, options.fontSize);
  if (fonts.regular) {
    fonts.bold = AddFont(atlas, options.boldFont, options.fontSize);
    fonts.title = AddFont(atlas, options.boldFont, options.titleSize);
  }
  // It is both files or neither: a missing bold font also drops a good regular one. Clear
  // invalidates the pointers handed out so far, which is why all three are set again below.
  if (!fonts.regular || !fonts.bold) {
    baked->warning = "UI: font " + (fonts.regular ? options.boldFont : options.regularFont) +
                     " cannot be used; falling back to the built-in font";
    atlas.Clear();
    ImFontConfig config;
    // Rounds to the nearest whole multiple, at least one: size 30 gives 30 / 13 = 2.3, so 2 and 26
    // pixels.
    config.SizePixels = 13 * std::max(1.0f, std::round(options.fontSize / 13));  // the built-in font is sharp at multiples of 13
    ImFont* fallback = atlas.AddFontDefault(&config);
    fonts = {fallback, fallback, fallback};
  }
  // The backend wants RGBA; converting here keeps that off the first frame too.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Called for its side effect: it builds the atlas and keeps the converted pixels there, so the
  // three outputs go unused.
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  return baked;
}

std::unique_ptr<UiContext> UiContext::Create(Window* window, const UiOptions& options,
                                             std::unique_ptr<BakedFonts> baked) {
  std::unique_ptr<UiContext> ui(new UiContext());
  ui->baked_ = baked ? std::move(baked) : BakeFonts(options);
  if (!ui->baked_->warning.empty()) Log::Warning(ui->baked_->warning);
  IMGUI_CHECKVERSION();
  ui->context_ = ImGui::CreateContext(ui->baked_->atlas.get());
  // CreateContext leaves an already current context in place, so the switch has to be explicit
  // before GetIO and the style call.
  ImGui::SetCurrentContext(ui->context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window positions come from code, never from a file in the working folder
  io.LogFilename = nullptr;
  io.FontDefault = ui->baked_->fonts.regular;
  ApplyGameStyle();
  ui->window_ = window;
  if (!window) return ui;
  ui->sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window->sdlWindow(), window->glContext());
  ui->glBackend_ = ui->sdlBackend_ && ImGui_ImplOpenGL3_Init("#version 330 core");
  // SDL may have started even though OpenGL did not. Returning null destroys ui, and the
  // destructor shuts down just the part whose flag is set.
  if (!ui->glBackend_) {
    Log::Error("UI: the ImGui SDL2 / OpenGL3 backend did not start; the UI is not drawn");
    return nullptr;
  }
  // Hooked up last, so no event reaches the SDL backend before it has started.
  window->SetEventHook([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
  return ui;
}

// Undoes Create in reverse: events stop first, then the backends go while their context still
// exists. The atlas is freed after this body, with baked_.
UiContext::~UiContext() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  if (window_) window_->SetEventHook(nullptr);
  if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void UiContext::BeginFrame(glm::ivec2 displaySize, float deltaSeconds) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  if (glBackend_) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    io.DisplaySize = ImVec2(float(std::max(displaySize.x, 1)), float(std::max(displaySize.y, 1)));
    io.MousePos = ImVec2(mouse_.x, mouse_.y);
    io.MouseDown[0] = mouseDown_;
  }
  io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60.0f;
  ImGui::NewFrame();
}

void UiContext::EndFrame() {
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  if (glBackend_) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The flag belongs to the current context, so the answer is false while another one is current.
// NewFrame updates it.
bool UiContext::wantsMouse() const { return ImGui::GetCurrentContext() == context_ && ImGui::GetIO().WantCaptureMouse; }

bool UiContext::wantsKeyboard() const {
  return ImGui::GetCurrentContext() == context_ && ImGui::GetIO().WantCaptureKeyboard;
}

// Kept until the next call and copied into ImGui by each headless BeginFrame.
void UiContext::SetHeadlessMouse(glm::vec2 position, bool leftDown) {
  mouse_ = position;
  mouseDown_ = leftDown;
}

void ApplyGameStyle() {
  ImGuiStyle& s = ImGui::GetStyle();
  // Starting from ImGui's defaults makes repeated calls give the same result, whatever was changed
  // in between.
  s = ImGuiStyle();
  s.WindowBorderSize = 0;
  s.ChildBorderSize = 0;
  s.PopupBorderSize = 0;
  s.FrameBorderSize = 0;
  s.WindowRounding = 14;
  s.ChildRounding = 12;
  s.FrameRounding = 14;
  s.PopupRounding = 12;
  s.GrabRounding = 10;
  s.ScrollbarRounding = 10;
  s.WindowPadding = ImVec2(18, 18);
  s.FramePadding = ImVec2(24, 14);
  s.ItemSpacing = ImVec2(14, 14);
  s.ItemInnerSpacing = ImVec2(10, 8);
  s.ScrollbarSize = 18;
  s.GrabMinSize = 22;
  s.WindowTitleAlign = ImVec2(0.5f, 0.5f);
  s.ButtonTextAlign = ImVec2(0.5f, 0.5f);
  s.AntiAliasedFill = true;
  s.AntiAliasedLines = true;

  ImVec4* c = s.Colors;
  const ImVec4 accent(0.98f, 0.55f, 0.10f, 1.00f);  // warm orange, reads well over sky and asphalt
  c[ImGuiCol_Text] = ImVec4(1, 1, 1, 1);
  c[ImGuiCol_TextDisabled] = ImVec4(0.65f, 0.67f, 0.70f, 1);
  c[ImGuiCol_WindowBg] = ImVec4(0.08f, 0.10f, 0.14f, 0.86f);
  c[ImGuiCol_ChildBg] = ImVec4(0.12f, 0.14f, 0.19f, 0.80f);
  c[ImGuiCol_PopupBg] = ImVec4(0.08f, 0.10f, 0.14f, 0.95f);
  c[ImGuiCol_Border] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = ImVec4(0.18f, 0.21f, 0.27f, 1);
  c[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.28f, 0.35f, 1);
  c[ImGuiCol_FrameBgActive] = ImVec4(0.28f, 0.32f, 0.40f, 1);
  c[ImGuiCol_Button] = accent;
  c[ImGuiCol_ButtonHovered] = ImVec4(1.00f, 0.64f, 0.25f, 1);
  c[ImGuiCol_ButtonActive] = ImVec4(0.86f, 0.44f, 0.05f, 1);
  c[ImGuiCol_SliderGrab] = accent;
  c[ImGuiCol_SliderGrabActive] = ImVec4(1.00f, 0.64f, 0.25f, 1);
  c[ImGuiCol_CheckMark] = accent;
  c[ImGuiCol_Header] = ImVec4(0.98f, 0.55f, 0.10f, 0.55f);
  c[ImGuiCol_HeaderHovered] = ImVec4(0.98f, 0.55f, 0.10f, 0.75f);
  c[ImGuiCol_HeaderActive] = accent;
  c[ImGuiCol_PlotHistogram] = accent;
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0.2f);
}

}  // namespace curb
