#include "platform/render/GameUi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <imgui.h>

#include "platform/ads/AdsSdk.h"
#include "platform/android/JavaBridge.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UiContext.h"
#include "platform/render/UiCanvas.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

bool DrivingControlsShown(const Engine& engine) {
  VehicleController* car = VehicleController::current;
  // Under a modal panel (a level's end, the speed-camera view) they would drive the car behind it.
  return car && car->gameObject().shown() && car->gameObject().GetComponent<DrivingInput>() && UiDrivingControls::AnyShown() &&
         engine.timeScale() > 0.0f && !TopModal();
}

void GameUi::Pointer(const PointerFrame& f) {
  const UiCanvas canvas = CanvasFor(f.windowPixels);
  const glm::vec2 at = canvas.ToReference(f.mouse);
  LayoutUi(engine_, canvas, nodes_);
  // The ad overlay answers taps first; a press that began on it is not the game's.
  if (ads::AdsSdk* sdk = ads::AdsSdk::Of(engine_)) {
    ads::AdsCore& core = sdk->core();
    const bool press = f.down || f.tapped;
    if (press && !adPressed_ && !pointer_.captured()) adPressed_ = core.Hits(at, canvas.size);
    if (adPressed_ && !f.down) {
      core.Tap(at, canvas.size);
      adPressed_ = false;
      pointer_.Update(nodes_, at, false);
      OnScreenControls::Shared().Release();
      return;
    }
    if (adPressed_ || core.covering()) {
      pointer_.Update(nodes_, at, false);
      OnScreenControls::Shared().Release();
      return;
    }
  }
  // A tap that began and ended between two frames is seen as a press, then the release, so a slow
  // frame or a quick tap does not lose the click.
  if (f.tapped && !f.down) pointer_.Update(nodes_, at, true);
  pointer_.Update(nodes_, at, f.down);
  OnScreenControls& controls = OnScreenControls::Shared();
  if (!DrivingControlsShown(engine_)) {
    controls.Release();
    return;
  }
  controls.Update(VehicleController::controlScheme, canvas.size, at, f.down && !pointer_.captured(), f.padConnected,
                  f.stickX, f.dt);
}

namespace {

// The stacking layer of the panel a button sits on (the lowest for none).
int PanelLayer(const GameObject& object) {
  const UiModal* m = object.GetComponentInParent<UiModal>();
  return m ? m->layer : INT32_MIN;
}

}  // namespace

// The live buttons in the order the panel keys visit them: an overlay floating above the top panel
// (the consent question) first, then by focus group, then in reading order (rows top to bottom, a
// row left to right), not in drawing order.
std::vector<UiButton*> FocusOrder(const std::vector<UiNode>& nodes) {
  struct Item {
    UiButton* button;
    UiRect rect;
    int layer;
    int row = 0;
  };
  std::vector<Item> items;
  for (const UiNode& n : nodes) {
    auto* b = dynamic_cast<UiButton*>(n.element);
    if (b && !n.inert && b->interactable) items.push_back({b, n.rect, PanelLayer(b->gameObject())});
  }
  auto top = [](const Item& i) { return i.rect.min.y; };
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return top(a) < top(b); });
  // A button whose top lies within the first half of the row's first button is on that row.
  int row = 0;
  for (size_t i = 0, first = 0; i < items.size(); ++i) {
    if (top(items[i]) > top(items[first]) + items[first].rect.size.y * 0.5f) first = i, ++row;
    items[i].row = row;
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.button->focusGroup != b.button->focusGroup) return a.button->focusGroup < b.button->focusGroup;
    if (a.row != b.row) return a.row < b.row;
    return a.rect.min.x < b.rect.min.x;
  });
  std::vector<UiButton*> out;
  for (const Item& i : items) out.push_back(i.button);
  return out;
}

void GameUi::Keys(const PanelKeys& keys) {
  std::vector<UiButton*> buttons;
  if (TopModal()) buttons = FocusOrder(nodes_);
  auto at = std::find(buttons.begin(), buttons.end(), focused_);
  if (at == buttons.end()) {
    focused_ = nullptr;  // the panel changed: the first key only shows where the focus is
    if (!buttons.empty() && (keys.move != 0 || keys.press)) focused_ = keys.move < 0 ? buttons.back() : buttons.front();
    return;
  }
  if (keys.move != 0) {
    const long n = long(buttons.size());
    focused_ = buttons[size_t(((at - buttons.begin()) + keys.move + n) % n)];
  } else if (keys.press) {
    focused_->Click();  // last: the click may hide or reload anything
  }
}

void GameUi::Draw(RenderSystem& system, const UiFonts& fonts, glm::ivec2 windowPixels) {
  const UiCanvas canvas = CanvasFor(windowPixels);
  LayoutUi(engine_, canvas, nodes_);
  UiPainter painter(system, fonts);
  painter.SetAccessibility(engine_.display().textScale, engine_.display().highContrast);
  // One canvas, so the scene's panels always cover the driving controls.
  ImDrawList* dl = BeginFullscreenCanvas("##game-ui");
  if (DrivingControlsShown(engine_)) {
    painter.DrawControls(dl, LayoutControls(VehicleController::controlScheme, canvas.size), OnScreenControls::Shared(),
                         canvas);
  }
  painter.Draw(dl, nodes_, canvas, pointer_, focused_);
  DrawAds(dl, system, fonts, canvas);
  // A notice is the system's word to the player: above everything, full-screen ads included.
  if (auto* bridge = dynamic_cast<const DesktopJavaBridge*>(&engine_.javaBridge())) {
    if (auto notice = bridge->Notice(engine_.time().realtimeSinceStartup)) painter.DrawNotice(dl, *notice, canvas);
  }
  EndFullscreenCanvas();
}

int GameUi::CreativeTexture(RenderSystem& system, const std::shared_ptr<const Image>& image) {
  if (!image || image->empty()) return -1;
  if (auto it = creativeTextures_.find(image); it != creativeTextures_.end()) return it->second;
  const int id = system.renderer().CreateTexture(image->width, image->height, image->rgba);
  creativeTextures_.emplace(image, id);
  return id;
}

void GameUi::DrawAds(ImDrawList* dl, RenderSystem& system, const UiFonts& fonts, const UiCanvas& canvas) {
  ads::AdsSdk* sdk = ads::AdsSdk::Of(engine_);
  if (!sdk) return;
  auto px = [&](glm::vec2 p) { return ImVec2(p.x * canvas.scale, p.y * canvas.scale); };
  auto label = [&](const char* s, const UiRect& r, float size, ImU32 col) {
    ImFont* font = fonts.bold;
    if (!font) return;
    const float h = size * canvas.scale;
    ImVec2 ts = font->CalcTextSizeA(h, FLT_MAX, 0.0f, s);
    ImVec2 a = px(r.min), b = px(r.min + r.size);
    dl->AddText(font, h, ImVec2((a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f), col, s);
  };
  for (const ads::OverlayItem& item : sdk->core().Layout(canvas.size)) {
    const ImVec2 a = px(item.rect.min), b = px(item.rect.min + item.rect.size);
    const bool full = item.kind == ads::OverlayItem::Kind::FullScreen;
    dl->AddRectFilled(a, b, full ? IM_COL32(8, 10, 16, 255) : IM_COL32(20, 20, 24, 255));
    const int tex = CreativeTexture(system, item.image);
    if (void* t = tex >= 0 ? system.renderer().UiTexture(tex) : nullptr)
      dl->AddImage(t, px(item.imageRect.min), px(item.imageRect.min + item.imageRect.size));
    if (!full) continue;
    // The "Ad" label and the close control, or the watch time still to go.
    dl->AddRectFilled(px(item.labelRect.min), px(item.labelRect.min + item.labelRect.size), IM_COL32(250, 200, 40, 255),
                      4 * canvas.scale);
    label("Ad", item.labelRect, 20, IM_COL32(20, 20, 20, 255));
    dl->AddRectFilled(px(item.closeRect.min), px(item.closeRect.min + item.closeRect.size),
                      item.closable ? IM_COL32(0, 0, 0, 200) : IM_COL32(0, 0, 0, 120), 8 * canvas.scale);
    char text[32];
    if (item.closable) {
      std::snprintf(text, sizeof text, "X");
    } else {
      std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(item.secondsToReward)));
    }
    label(text, item.closeRect, 26, item.closable ? IM_COL32_WHITE : IM_COL32(200, 200, 200, 255));
  }
}

}  // namespace curb
