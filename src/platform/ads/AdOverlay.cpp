/*
 * Draws the ads over the game and decides who gets the pointer and Back. A press that begins on an
 * ad is remembered in pressed_ until its release, when the core acts on it. Pointer, Back and
 * HoldsGame rest on the same two conditions, a full-screen ad or a loading panel, and LateFrame
 * retires the panels once the ad itself is up.
 */
#include "platform/ads/AdOverlay.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "platform/ads/AdCover.h"
#include "platform/ads/AdsSdk.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiLayout.h"
#include "platform/render/UiContext.h"

namespace curb::ads {

AdOverlay::AdOverlay(Engine& engine, AdsCore& core) : engine_(engine), core_(core) { engine_.AddSystem(this); }

AdOverlay::~AdOverlay() { engine_.RemoveSystem(this); }

bool AdOverlay::Pointer(const UiPointerInput& in) {
  const bool press = in.down || in.tapped;
  if (press && !pressed_ && !in.uiHasPointer) pressed_ = core_.Hits(in.at, in.canvasSize);
  // A quick tap can come with down false and tapped true: pressed_ is set above and the tap
  // delivered in the same call. The release position is what counts, so sliding off the close
  // control before letting go does not close the ad.
  if (pressed_ && !in.down) {
    core_.Tap(in.at, in.canvasSize);
    pressed_ = false;
    return true;
  }
  return pressed_ || HoldsGame();
}

bool AdOverlay::Back() {
  if (core_.covering()) {
    core_.CloseShown();
    return true;
  }
  return AdCover::AnyShown(engine_);  // the ad is on its way: Escape waits for it
}

bool AdOverlay::HoldsGame() const { return core_.covering() || AdCover::AnyShown(engine_); }

void AdOverlay::LateFrame() {
  // Without this the hold would pass back to a loading panel still shown when the ad closes.
  if (core_.covering()) AdCover::AdIsUp(engine_);
}

int AdOverlay::CreativeTexture(RenderSystem& system, const std::shared_ptr<const Image>& image) {
  if (!image || image->empty()) return -1;
  // The map's key shares ownership of the image, so its address cannot be reused by another
  // picture while the entry stands.
  if (auto it = creativeTextures_.find(image); it != creativeTextures_.end()) return it->second;
  const int id = system.renderer().CreateTexture(image->width, image->height, image->rgba);
  creativeTextures_.emplace(image, id);
  return id;
}

void AdOverlay::Draw(const UiDrawContext& ctx) {
  ImDrawList* dl = ctx.dl;
  const UiCanvas& canvas = ctx.canvas;
  auto px = [&](glm::vec2 p) { return ImVec2(p.x * canvas.scale, p.y * canvas.scale); };
  auto label = [&](const char* s, const UiRect& r, float size, ImU32 col) {
    ImFont* font = ctx.fonts.bold;
    if (!font) return;
    const float h = size * canvas.scale;
    ImVec2 ts = font->CalcTextSizeA(h, FLT_MAX, 0.0f, s);
    ImVec2 a = px(r.min), b = px(r.min + r.size);
    dl->AddText(font, h, ImVec2((a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f), col, s);
  };
  // Layout puts the full-screen ad last, so it is painted over the banners.
  for (const OverlayItem& item : core_.Layout(canvas.size)) {
    const ImVec2 a = px(item.rect.min), b = px(item.rect.min + item.rect.size);
    const bool full = item.kind == OverlayItem::Kind::FullScreen;
    dl->AddRectFilled(a, b, full ? IM_COL32(8, 10, 16, 255) : IM_COL32(20, 20, 24, 255));
    const int tex = CreativeTexture(ctx.system, item.image);
    if (void* t = tex >= 0 ? ctx.system.renderer().UiTexture(tex) : nullptr)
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
      // Rounded up: 4.2 seconds left show as 5, and 0 does not appear while watch time remains.
      std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(item.secondsToReward)));
    }
    label(text, item.closeRect, 26, item.closable ? IM_COL32_WHITE : IM_COL32(200, 200, 200, 255));
  }
}

}  // namespace curb::ads
