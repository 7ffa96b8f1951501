/*
 * Turns laid-out UI nodes into ImGui draw-list calls: widgets, sprites, a notice line and the
 * on-screen driving controls. Rectangles arrive in reference pixels and are multiplied by the
 * canvas scale just before drawing. Draw and DrawControls store the canvas in canvas_ first,
 * because Sprite converts its rectangle with it. Sprite draws the built-in names as vector shapes
 * and looks up other names as textures. Nodes are painted in list order, so later ones cover
 * earlier ones.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiContext.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiWidgets.h"
#include "platform/ui/OnScreenControls.h"

namespace curb {
namespace {

ImU32 Col(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImU32 Col(float r, float g, float b, float a = 1.0f) { return Col(glm::vec4(r, g, b, a)); }
// Factors above 1 brighten, with each channel capped at 1; alpha is left as it was.
glm::vec4 Shade(glm::vec4 c, float k) { return {glm::min(glm::vec3(c) * k, glm::vec3(1.0f)), c.a}; }
// Squeezes the weighted brightness into 0.1..0.9, so black and white both end up as visible greys.
// Opaque white becomes grey 0.9 at alpha 0.7.
glm::vec4 Grey(glm::vec4 c) {
  float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {glm::vec3(l * 0.8f + 0.1f), c.a * 0.7f};
}

// Sprite does not read this list; it compares the names itself. A new built-in shape needs an
// entry here and a branch there, or IsBuiltInSprite and the drawing disagree.
constexpr std::string_view kBuiltIn[] = {"coin",     "heart_full", "heart_empty", "arrow_left", "arrow_right",
                                         "arrow_up", "arrow_down", "pause",       "fuel",       "steering_wheel",
                                         "lock",     "option_on",  "option_off",  "ramp_jump",  "bar",
                                         "done",     "star_full",  "star_empty"};

void Heart(ImDrawList* dl, ImVec2 c, float s, ImU32 col) {
  // Two lobes and a point: a heart that fits a square of side 2s around c.
  const float r = s * 0.52f;
  dl->AddCircleFilled(ImVec2(c.x - s * 0.46f, c.y - s * 0.28f), r, col, 24);
  dl->AddCircleFilled(ImVec2(c.x + s * 0.46f, c.y - s * 0.28f), r, col, 24);
  const ImVec2 pts[] = {ImVec2(c.x - s * 0.95f, c.y - s * 0.1f), ImVec2(c.x + s * 0.95f, c.y - s * 0.1f),
                        ImVec2(c.x, c.y + s * 0.9f)};
  dl->AddConvexPolyFilled(pts, 3, col);
  // Fills the space between the lobes and the triangle, whose top edge lies at −0.1 s.
  dl->AddRectFilled(ImVec2(c.x - s * 0.5f, c.y - s * 0.3f), ImVec2(c.x + s * 0.5f, c.y + s * 0.1f), col);
}

void Star(ImDrawList* dl, ImVec2 c, float s, ImU32 col) {
  // Five points: a fan of triangles from the centre, as ImGui fills only convex shapes.
  ImVec2 p[10];
  for (int i = 0; i < 10; ++i) {
    // Starts straight up (−90°) and steps 36°, with even points on the outer radius and odd ones
    // at 0.42 of it. The modulo in the fan below joins the last point to the first.
    const float a = -1.5708f + float(i) * 0.6283f;
    const float r = i % 2 ? s * 0.42f : s;
    p[i] = ImVec2(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
  }
  for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(c, p[i], p[(i + 1) % 10], col);
}

void Arrow(ImDrawList* dl, ImVec2 c, float s, float angle, ImU32 col) {
  // A chunky triangle pointing along `angle` (radians, 0 = right).
  auto at = [&](float x, float y) {
    // Screen y grows downwards, so a positive angle turns clockwise: a quarter turn (1.5708)
    // points the arrow down.
    float ca = std::cos(angle), sa = std::sin(angle);
    return ImVec2(c.x + (x * ca - y * sa) * s, c.y + (x * sa + y * ca) * s);
  };
  const ImVec2 tri[] = {at(0.75f, 0.0f), at(-0.45f, 0.7f), at(-0.45f, -0.7f)};
  dl->AddConvexPolyFilled(tri, 3, col);
}

void SteeringWheel(ImDrawList* dl, ImVec2 c, float r, float degrees, ImU32 rim, ImU32 hub) {
  // The stroke is centred on 0.86 r and 0.2 r thick, so the rim covers 0.76 r to 0.96 r. The
  // spokes end at 0.8 r, inside it, and leave no gap.
  dl->AddCircle(c, r * 0.86f, rim, 48, r * 0.2f);
  const float a0 = glm::radians(degrees);
  for (float spoke : {0.0f, 2.0944f, 4.1888f}) {  // three spokes, 120° apart, one pointing down
    float a = a0 + 1.5708f + spoke;
    dl->AddLine(c, ImVec2(c.x + std::cos(a) * r * 0.8f, c.y + std::sin(a) * r * 0.8f), rim, r * 0.14f);
  }
  dl->AddCircleFilled(c, r * 0.24f, hub, 32);
  // A mark at the top so the turn can be seen.
  float top = a0 - 1.5708f;
  dl->AddCircleFilled(ImVec2(c.x + std::cos(top) * r * 0.86f, c.y + std::sin(top) * r * 0.86f), r * 0.1f,
                      IM_COL32(250, 140, 25, 255), 16);
}

void Padlock(ImDrawList* dl, ImVec2 c, float s) {
  // Sized so that a button's centred label sits inside the body.
  const float w = s * 0.68f, top = c.y - s * 0.42f, bottom = c.y + s * 0.56f, r = s * 0.36f;
  const ImU32 steel = IM_COL32(200, 204, 214, 235);
  // With y down, the angles from π to 2π trace the upper half of the circle, which forms the
  // shackle.
  dl->PathArcTo(ImVec2(c.x, top), r, 3.1416f, 6.2832f, 24);
  dl->PathStroke(steel, 0, s * 0.14f);
  dl->AddLine(ImVec2(c.x - r, top), ImVec2(c.x - r, top + s * 0.12f), steel, s * 0.14f);
  dl->AddLine(ImVec2(c.x + r, top), ImVec2(c.x + r, top + s * 0.12f), steel, s * 0.14f);
  // Drawn after the shackle's legs: they end at top + 0.12 s and the body starts at top + 0.04 s,
  // so it covers their ends.
  dl->AddRectFilled(ImVec2(c.x - w, top + s * 0.04f), ImVec2(c.x + w, bottom), IM_COL32(28, 30, 38, 235), s * 0.16f);
  dl->AddRect(ImVec2(c.x - w, top + s * 0.04f), ImVec2(c.x + w, bottom), IM_COL32(200, 204, 214, 120), s * 0.16f, 0,
              s * 0.05f);
}

void RampJump(ImDrawList* dl, ImVec2 c, float s, ImU32 col) {
  // A wedge and the arc a car flies along from its lip.
  const ImVec2 wedge[] = {ImVec2(c.x - s * 0.95f, c.y + s * 0.6f), ImVec2(c.x - s * 0.1f, c.y + s * 0.6f),
                          ImVec2(c.x - s * 0.1f, c.y + s * 0.05f)};
  dl->AddConvexPolyFilled(wedge, 3, col);
  for (int i = 1; i <= 5; ++i) {
    // Runs over 1/6 to 5/6, leaving out the lip and the landing. The squared term makes the arc
    // end lower than it began: t = 1 would be at (0.9 s, 0.55 s) from the centre, inside the
    // landing block drawn below.
    const float t = float(i) / 6.0f;
    const ImVec2 p(c.x - s * 0.1f + t * s * 1.0f, c.y + s * 0.05f - std::sin(t * 3.1416f) * s * 0.55f + t * t * s * 0.5f);
    dl->AddCircleFilled(p, s * 0.07f, col, 12);
  }
  dl->AddRectFilled(ImVec2(c.x + s * 0.45f, c.y + s * 0.45f), ImVec2(c.x + s * 0.95f, c.y + s * 0.6f), col, s * 0.04f);
}

}  // namespace

// The height is in reference pixels. A button 40 high gets a radius of 12.8; from 50 upwards the
// cap of 16 holds. The label span and the badge drawing share this, so they stay in step.
float OptionBadgeRadius(float buttonHeight) { return std::min(buttonHeight * 0.32f, 16.0f); }

LabelSpan ButtonLabelSpan(const UiButton& button, glm::vec2 size) {
  LabelSpan span{kLabelMargin, size.x - kLabelMargin};
  // An option's label stays clear of the chosen one's badge at its left (both looks keep the room,
  // so the label does not move when the choice does), centred in what is left.
  if (button.sprite == "option_on" || button.sprite == "option_off")
    span.left = 12.0f + 2.0f * OptionBadgeRadius(size.y) + 4.0f;
  return span;
}

ImFont* FontFor(const UiFonts& fonts, float size, bool bold) {
  // The size is the element's size in reference pixels, before window scale and text scale, so
  // resizing the window does not switch fonts. From 36 up the title font wins whatever bold says.
  // Callers check the result for null.
  return size >= 36.0f ? fonts.title : bold ? fonts.bold : fonts.regular;
}

float FittedTextPixels(const ImFont& font, std::string_view text, float basePixels, float textScale, float room,
                       float roomHeight) {
  const float wanted = basePixels * textScale;
  // Only enlarged text is fitted. At a text scale of 1 or less the wanted size is returned even if
  // the text is wider than its room.
  if (text.empty() || textScale <= 1.0f) return wanted;
  // The end pointer is passed because a string_view need not be null-terminated. The wrap width of
  // 0 measures the text without wrapping.
  const ImVec2 size = font.CalcTextSizeA(wanted, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  // Text grows in step with its size, so one division finds the size that fills the room.
  float k = 1.0f;
  if (size.x > room && size.x > 0.0f) k = room / size.x;
  if (size.y > roomHeight && size.y > 0.0f) k = std::min(k, roomHeight / size.y);
  // Fitting can take back the enlargement but not go below the base size. With base 20 and scale
  // 1.5 the text is 30 tall; if it measures 240 in a room of 200 it comes out at 25. In a room of
  // 120 it would need 15, so it stays at 20 and overflows. A zero or negative room also ends at
  // the base size.
  return std::max(basePixels, wanted * k);
}

bool IsBuiltInSprite(std::string_view name) {
  return std::find(std::begin(kBuiltIn), std::end(kBuiltIn), name) != std::end(kBuiltIn);
}

void UiPainter::Sprite(ImDrawList* dl, std::string_view name, const UiRect& rect, ImU32 tint, float fill,
                       bool preserveAspect) {
  const glm::vec2 mn = canvas_.ToPixels(rect.min), sz = canvas_.ToPixels(rect.size);
  fill = std::clamp(fill, 0.0f, 1.0f);
  // Must come before the clip rectangle is pushed. Any return added between the push and the pop
  // at the end would leave the clip on the draw list and crop whatever is drawn next.
  if (fill <= 0.0f) return;
  // The fill amount narrows the clip, not the shape, so a half-filled sprite is its left half at
  // normal size rather than a squashed one. Passing true intersects with the clip already in
  // force.
  dl->PushClipRect(ImVec2(mn.x, mn.y), ImVec2(mn.x + sz.x * fill, mn.y + sz.y), true);
  const ImVec2 c(mn.x + sz.x * 0.5f, mn.y + sz.y * 0.5f);
  const float s = std::min(sz.x, sz.y) * 0.5f;
  // Built-ins are tinted by the element colour only when it is not plain white.
  const bool white = tint == IM_COL32_WHITE;
  // Shadows, highlights and other details drawn without this helper keep their fixed colours under
  // a tint. The trailing underscore is needed because or is a reserved word in C++.
  auto or_ = [&](ImU32 own) { return white ? own : tint; };
  if (name == "coin") {
    dl->AddCircleFilled(c, s, or_(IM_COL32(214, 150, 20, 255)), 32);
    dl->AddCircleFilled(c, s * 0.82f, or_(IM_COL32(255, 205, 40, 255)), 32);
    dl->AddCircle(c, s * 0.58f, IM_COL32(214, 150, 20, 255), 32, s * 0.12f);
    dl->AddCircleFilled(ImVec2(c.x - s * 0.3f, c.y - s * 0.35f), s * 0.14f, IM_COL32(255, 245, 200, 200), 12);
  } else if (name == "heart_full") {
    // A larger, darker heart set slightly lower goes first, so it shows as an edge around the red
    // one.
    Heart(dl, ImVec2(c.x, c.y + s * 0.05f), s * 0.95f, IM_COL32(120, 10, 20, 160));
    Heart(dl, c, s * 0.88f, or_(IM_COL32(235, 40, 55, 255)));
    dl->AddCircleFilled(ImVec2(c.x - s * 0.45f, c.y - s * 0.4f), s * 0.15f, IM_COL32(255, 200, 200, 200), 12);
  } else if (name == "heart_empty") {
    Heart(dl, c, s * 0.9f, IM_COL32(20, 20, 25, 170));
    // The inner heart at 0.62 s leaves the dark one at 0.9 s visible as a thick rim.
    Heart(dl, c, s * 0.62f, or_(IM_COL32(90, 90, 100, 200)));
  } else if (name == "arrow_left" || name == "arrow_right" || name == "arrow_up" || name == "arrow_down") {
    float a = name == "arrow_right" ? 0.0f : name == "arrow_down" ? 1.5708f : name == "arrow_left" ? 3.1416f : -1.5708f;
    Arrow(dl, c, s, a, or_(IM_COL32_WHITE));
  } else if (name == "pause") {
    dl->AddRectFilled(ImVec2(c.x - s * 0.55f, c.y - s * 0.7f), ImVec2(c.x - s * 0.15f, c.y + s * 0.7f), or_(IM_COL32_WHITE), s * 0.1f);
    dl->AddRectFilled(ImVec2(c.x + s * 0.15f, c.y - s * 0.7f), ImVec2(c.x + s * 0.55f, c.y + s * 0.7f), or_(IM_COL32_WHITE), s * 0.1f);
  } else if (name == "fuel") {
    dl->AddRectFilled(ImVec2(c.x - s * 0.6f, c.y - s * 0.8f), ImVec2(c.x + s * 0.3f, c.y + s * 0.8f), or_(IM_COL32(240, 190, 30, 255)), s * 0.15f);
    dl->AddRectFilled(ImVec2(c.x - s * 0.45f, c.y - s * 0.62f), ImVec2(c.x + s * 0.15f, c.y - s * 0.15f), IM_COL32(40, 40, 45, 255), s * 0.08f);
    dl->AddLine(ImVec2(c.x + s * 0.3f, c.y - s * 0.3f), ImVec2(c.x + s * 0.65f, c.y + s * 0.2f), or_(IM_COL32(240, 190, 30, 255)), s * 0.16f);
  } else if (name == "steering_wheel") {
    SteeringWheel(dl, c, s, 0.0f, or_(IM_COL32(235, 235, 240, 255)), IM_COL32(60, 60, 70, 255));
  } else if (name == "lock") {
    Padlock(dl, c, s);
  } else if (name == "bar") {
    // A progress bar's fill: the fill amount clips it from the left.
    dl->AddRectFilled(ImVec2(mn.x, mn.y), ImVec2(mn.x + sz.x, mn.y + sz.y), tint, sz.y * 0.5f);
  } else if (name == "ramp_jump") {
    RampJump(dl, c, s, or_(IM_COL32_WHITE));
  } else if (name == "done") {
    // A completed level's badge: a white tick on a green disc with a white rim.
    dl->AddCircleFilled(c, s, IM_COL32_WHITE, 28);
    dl->AddCircleFilled(c, s * 0.84f, or_(IM_COL32(40, 180, 85, 255)), 28);
    const ImVec2 tick[] = {ImVec2(c.x - s * 0.45f, c.y + s * 0.02f), ImVec2(c.x - s * 0.12f, c.y + s * 0.34f),
                           ImVec2(c.x + s * 0.48f, c.y - s * 0.32f)};
    dl->AddPolyline(tick, 3, IM_COL32_WHITE, 0, s * 0.2f);
  } else if (name == "star_full") {
    // A grade's star: gold on a dark rim; an empty one is the rim with a dim fill.
    Star(dl, ImVec2(c.x, c.y + s * 0.06f), s, IM_COL32(90, 55, 0, 200));
    Star(dl, c, s * 0.9f, or_(IM_COL32(255, 200, 40, 255)));
  } else if (name == "star_empty") {
    Star(dl, c, s, IM_COL32(20, 20, 25, 180));
    Star(dl, c, s * 0.7f, or_(IM_COL32(95, 95, 105, 210)));
  } else if (name == "option_on" || name == "option_off") {
    // Drawn over a button's face: the chosen option gets a green rim inside its edge and a tick badge
    // at its left, the others a veil. The key focus is a white ring outside the button, so the two
    // never look alike.
    const float k = canvas_.scale;
    // The same corner formula as the button face in Draw. The two must change together, or the
    // veil and the rim no longer follow the button's corners.
    const float round = std::min(sz.y * 0.38f, 26.0f * k);
    const ImVec2 a(mn.x, mn.y), b(mn.x + sz.x, mn.y + sz.y);
    if (name == "option_off") {
      dl->AddRectFilled(a, b, IM_COL32(10, 14, 24, 110), round);
    } else {
      const ImU32 green = IM_COL32(40, 200, 95, 255);
      dl->AddRect(ImVec2(a.x + 3 * k, a.y + 3 * k), ImVec2(b.x - 3 * k, b.y - 3 * k), green, round, 0, 4.0f * k);
      // OptionBadgeRadius works in reference pixels, so the pixel height is divided by the scale
      // and the result multiplied back. Otherwise the cap of 16 would not grow with the window,
      // and the badge would leave the room ButtonLabelSpan keeps for it.
      const float r = OptionBadgeRadius(sz.y / k) * k;
      const ImVec2 t(a.x + 8.0f * k + r + 4.0f * k, (a.y + b.y) * 0.5f);
      dl->AddCircleFilled(t, r, green, 24);
      // The tick's coordinates are written for a badge of radius 10; this unit scales them to the
      // actual one.
      const float u = r / 10.0f;
      dl->AddLine(ImVec2(t.x - 5 * u, t.y), ImVec2(t.x - 1.5f * u, t.y + 4 * u), IM_COL32_WHITE, 3.0f * u);
      dl->AddLine(ImVec2(t.x - 1.5f * u, t.y + 4 * u), ImVec2(t.x + 5.5f * u, t.y - 4 * u), IM_COL32_WHITE, 3.0f * u);
    }
  } else if (!name.empty()) {
    std::string file(name);
    // A bare name gets .png, so "map" loads "map.png", while a name that already has an extension
    // is used as it is.
    if (!std::filesystem::path(file).has_extension()) file += ".png";
    int id = system_.Texture(file, "sprites");
    void* tex = system_.renderer().UiTexture(id);
    glm::vec2 a = mn, b = mn + sz;
    if (preserveAspect) {
      glm::ivec2 texSize = system_.renderer().TextureSize(id);
      if (texSize.x > 0 && texSize.y > 0) {
        // The smaller ratio fits the whole picture and the rest is split evenly on both sides. A
        // 50×50 texture in a 200×100 rectangle gets k = 2, is drawn at 100×100 and starts 50 in
        // from the left. The fill clip above is still measured over the full rectangle, not the
        // fitted picture.
        float k = std::min(sz.x / float(texSize.x), sz.y / float(texSize.y));
        glm::vec2 fit = glm::vec2(texSize) * k;
        a = mn + (sz - fit) * 0.5f;
        b = a + fit;
      }
    }
    // Without a texture nothing is drawn, but control still reaches the pop below.
    if (tex) dl->AddImage(tex, ImVec2(a.x, a.y), ImVec2(b.x, b.y), ImVec2(0, 0), ImVec2(1, 1), tint);
  }
  dl->PopClipRect();
}

void UiPainter::Draw(ImDrawList* dl, const std::vector<UiNode>& nodes, const UiCanvas& canvas, const UiPointer& pointer,
                     const UiButton* focused) {
  canvas_ = canvas;
  const float k = canvas.scale;
  for (const UiNode& n : nodes) {
    const UiElement& e = *n.element;
    const glm::vec2 mn = canvas.ToPixels(n.rect.min), mx = canvas.ToPixels(n.rect.min + n.rect.size);
    const ImVec2 a(mn.x, mn.y), b(mx.x, mx.y);
    auto text = [&](const std::string& s, float size, bool bold, int align, glm::vec4 color) {
      if (s.empty()) return;
      ImFont* font = FontFor(fonts_, size, bold);
      if (!font) return;
      const float px = FittedTextPixels(*font, s, size * k, textScale_, b.x - a.x, b.y - a.y);
      ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0.0f, s.c_str());
      // Alignment 0 is left and 2 is right; other values centre the text. Vertically it is centred
      // in every case.
      float x = align == 0 ? a.x : align == 2 ? b.x - ts.x : (a.x + b.x - ts.x) * 0.5f;
      float y = (a.y + b.y - ts.y) * 0.5f;
      // Shadow and outline grow with the letters, 6% of their height, but stay at least one pixel
      // so they do not vanish in small windows.
      const float sh = std::max(1.0f, px * 0.06f);
      if (highContrast_) {  // a black outline all round, full-strength letters
        for (ImVec2 d : {ImVec2(-sh, 0), ImVec2(sh, 0), ImVec2(0, -sh), ImVec2(0, sh)})
          dl->AddText(font, px, ImVec2(x + d.x, y + d.y), IM_COL32_BLACK, s.c_str());
        // The colour's own alpha is replaced by 1, so translucent text turns solid in high
        // contrast.
        dl->AddText(font, px, ImVec2(x, y), Col(glm::vec4(glm::vec3(color), 1.0f)), s.c_str());
        return;
      }
      dl->AddText(font, px, ImVec2(x + sh, y + sh), Col(0, 0, 0, 0.45f * color.a), s.c_str());
      dl->AddText(font, px, ImVec2(x, y), Col(color), s.c_str());
    };
    if (auto* button = dynamic_cast<const UiButton*>(&e)) {
      const bool live = button->interactable && !n.inert;
      // A clear button with nothing on it is a tap area over a picture (a promotion banner): only the
      // key focus shows on it.
      if (e.color.a <= 0.0f && button->label.empty() && button->sprite.empty()) {
        if (!n.inert && focused == button) dl->AddRect(a, b, IM_COL32_WHITE, 8.0f * k, 0, 3.0f * k);
        continue;
      }
      const bool hot = live && (pointer.hoveredButton() == button || focused == button);
      // Being down requires being hot, so a pressed button that is neither hovered nor focused any
      // more is drawn raised again.
      const bool down = hot && pointer.pressedButton() == button;
      glm::vec4 face = live ? e.color : Grey(e.color);
      if (hot) face = Shade(face, 1.12f);
      const float round = std::min((b.y - a.y) * 0.38f, 26.0f * k);
      const float lift = down ? 0.0f : 5.0f * k;  // the darker base shows under a raised button
      dl->AddRectFilled(ImVec2(a.x, a.y + 5.0f * k), ImVec2(b.x, b.y + 5.0f * k), Col(Shade(face, 0.6f)), round);
      // The base stays 5 reference pixels below the element's rectangle. Raised, the lift cancels
      // that offset and the face sits on the rectangle itself; pressed, the lift is 0 and the face
      // drops 5 to cover the base exactly.
      const ImVec2 ta(a.x, a.y + 5.0f * k - lift), tb(b.x, b.y + 5.0f * k - lift);
      dl->AddRectFilled(ta, tb, Col(face), round);
      dl->AddRectFilled(ImVec2(ta.x + round * 0.5f, ta.y + 3.0f * k), ImVec2(tb.x - round * 0.5f, (ta.y + tb.y) * 0.5f),
                        Col(1, 1, 1, 0.12f), round * 0.6f);
      if (!n.inert && focused == button) {  // the key focus: a white ring round the button, usable or not
        dl->AddRect(ImVec2(ta.x - 4.0f * k, ta.y - 4.0f * k), ImVec2(tb.x + 4.0f * k, tb.y + 4.0f * k),
                    IM_COL32_WHITE, round + 4.0f * k, 0, 3.0f * k);
      }
      if (!button->sprite.empty()) {
        UiRect r = n.rect;
        // Moves the sprite with the face. The lift is in window pixels, so it is divided by the
        // scale before joining reference pixels: 0 when raised, 5 when pressed.
        r.min.y += (5.0f - lift / k);
        Sprite(dl, button->sprite, r, IM_COL32_WHITE, 1.0f, true);
      }
      // A copy of the node with its rectangle moved like the face, so the label sinks with the
      // button.
      const UiNode shifted{n.element, {{n.rect.min.x, n.rect.min.y + 5.0f - lift / k}, n.rect.size}, n.parent};
      const glm::vec2 smn = canvas.ToPixels(shifted.rect.min), smx = canvas.ToPixels(shifted.rect.min + shifted.rect.size);
      ImFont* font = FontFor(fonts_, button->fontSize, true);
      if (font && !button->label.empty()) {
        const LabelSpan span = ButtonLabelSpan(*button, n.rect.size);
        // The span is relative to the button's left edge and in reference pixels, hence the scale
        // and the added origin. The label is fitted to and centred in this span, not the whole
        // button.
        const float left = smn.x + span.left * k, right = smn.x + span.right * k;
        const float px = FittedTextPixels(*font, button->label, button->fontSize * k, textScale_, right - left,
                                          smx.y - smn.y);
        ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0.0f, button->label.c_str());
        ImVec2 at((left + right - ts.x) * 0.5f, (smn.y + smx.y - ts.y) * 0.5f);
        dl->AddText(font, px, ImVec2(at.x + 1.5f * k, at.y + 2.0f * k), Col(0, 0, 0, 0.35f), button->label.c_str());
        dl->AddText(font, px, at, live ? IM_COL32_WHITE : IM_COL32(225, 225, 230, 200), button->label.c_str());
      }
    } else if (auto* slider = dynamic_cast<const UiSlider*>(&e)) {
      const float round = (b.y - a.y) * 0.5f;
      dl->AddRectFilled(a, b, Col(e.color), round);
      const float t = slider->Normalized();
      if (t > 0.0f) dl->AddRectFilled(a, ImVec2(a.x + (b.x - a.x) * t, b.y), Col(slider->fillColor), round);
      if (slider->interactable) {
        // The knob's radius is 0.75 of the track height, so it stands out above and below, and
        // past the ends at 0 and 1. A slider that cannot be used has no knob and looks like a
        // plain bar.
        dl->AddCircleFilled(ImVec2(a.x + (b.x - a.x) * t, (a.y + b.y) * 0.5f), (b.y - a.y) * 0.75f, IM_COL32_WHITE, 24);
      }
    } else if (auto* image = dynamic_cast<const UiImage*>(&e)) {
      Sprite(dl, image->sprite, n.rect, Col(e.color), image->fillAmount, image->preserveAspect);
    } else if (auto* raw = dynamic_cast<const UiRawImage*>(&e)) {
      if (raw->texture.empty() && !raw->image) {
        dl->AddRectFilled(a, b, Col(e.color));
      } else {
        // An image held in memory takes precedence over a texture name. With neither, the element
        // is the flat rectangle above.
        int id = raw->image ? system_.ImageTexture(raw->image) : system_.Texture(raw->texture, "textures");
        if (void* tex = system_.renderer().UiTexture(id)) dl->AddImage(tex, a, b, ImVec2(0, 0), ImVec2(1, 1), Col(e.color));
      }
    } else if (auto* t = dynamic_cast<const UiText*>(&e)) {
      text(t->text, t->fontSize, t->bold, t->align, e.color);
    } else if (auto* panel = dynamic_cast<const UiPanel*>(&e)) {
      // Must precede the high-contrast fill, which raises alpha to at least 0.92 and would make an
      // invisible panel appear.
      if (e.color.a <= 0.0f) continue;
      // High contrast darkens the panel to 30% and makes it nearly opaque: grey 0.5 at alpha 0.4
      // becomes 0.15 at 0.92.
      const glm::vec4 fill = highContrast_ ? glm::vec4(glm::vec3(e.color) * 0.3f, std::max(e.color.a, 0.92f)) : e.color;
      const float round = panel->rounding * k;
      if (panel->fadeRight > 0.0f) {
        // A smooth fade (one vertex colour ramp) in place of stacked steps, which band.
        const float fadeX = std::max(a.x, b.x - panel->fadeRight * k);
        // The clear end keeps the panel's own red, green and blue. Fading towards transparent
        // black would darken the middle of the ramp.
        const ImU32 solid = Col(e.color), clear = Col(glm::vec4(glm::vec3(e.color), 0.0f));
        dl->AddRectFilled(a, ImVec2(fadeX, b.y), solid);
        // ImGui takes the corner colours clockwise from the top left, so the first and last are
        // the solid left side.
        dl->AddRectFilledMultiColor(ImVec2(fadeX, a.y), b, solid, clear, clear, solid);
        continue;
      }
      if (e.color.a > 0.6f && round > 0.0f) {  // solid panels float a little above the game
        dl->AddRectFilled(ImVec2(a.x, a.y + 6.0f * k), ImVec2(b.x, b.y + 6.0f * k), Col(0, 0, 0, 0.25f), round);
      }
      dl->AddRectFilled(a, b, Col(fill), round);
    }
  }
}

void UiPainter::DrawNotice(ImDrawList* dl, std::string_view text, const UiCanvas& canvas) {
  ImFont* font = fonts_.bold;
  if (!font || text.empty()) return;
  const float k = canvas.scale;
  const float px = 26.0f * k;
  // CalcTextSizeA and AddText are given a plain C string below, and a string_view may lack the
  // terminator; the copy supplies it.
  const std::string line(text);
  const ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0.0f, line.c_str());
  const glm::vec2 bottom = canvas.ToPixels({UiElement::kReference.x * 0.5f, UiElement::kReference.y - 90.0f});
  const ImVec2 a(bottom.x - ts.x * 0.5f - 24.0f * k, bottom.y - ts.y - 14.0f * k), b(bottom.x + ts.x * 0.5f + 24.0f * k, bottom.y + 14.0f * k);
  // A radius of half the height rounds the ends into a pill.
  dl->AddRectFilled(a, b, IM_COL32(20, 22, 28, 230), (b.y - a.y) * 0.5f);
  dl->AddText(font, px, ImVec2(bottom.x - ts.x * 0.5f, bottom.y - ts.y), IM_COL32_WHITE, line.c_str());
}

void UiPainter::DrawControls(ImDrawList* dl, const OnScreenLayout& l, const OnScreenControls& c, const UiCanvas& canvas) {
  // Sprite reads canvas_, so it is set here as well and the arrows do not depend on an earlier
  // Draw.
  canvas_ = canvas;
  const float k = canvas.scale;
  auto pad = [&](const UiRect& r, bool held, std::string_view sprite, ImU32 face) {
    glm::vec2 mn = canvas.ToPixels(r.min), mx = canvas.ToPixels(r.min + r.size);
    float round = std::min(mx.x - mn.x, mx.y - mn.y) * 0.28f;
    dl->AddRectFilled(ImVec2(mn.x, mn.y), ImVec2(mx.x, mx.y), held ? IM_COL32(255, 255, 255, 110) : face, round);
    dl->AddRect(ImVec2(mn.x, mn.y), ImVec2(mx.x, mx.y), IM_COL32(255, 255, 255, 150), round, 0, 3.0f * k);
    // The arrow takes the middle half of the pad: a 120×120 pad at (20, 580) has its arrow in
    // 60×60 at (50, 610).
    UiRect inner{r.min + r.size * 0.25f, r.size * 0.5f};
    Sprite(dl, sprite, inner, IM_COL32(255, 255, 255, 235), 1.0f, true);
  };
  const ImU32 face = IM_COL32(20, 24, 32, 120);
  if (l.arrows) {
    pad(l.left, c.leftHeld(), "arrow_left", face);
    pad(l.right, c.rightHeld(), "arrow_right", face);
  }
  if (l.wheel) {
    glm::vec2 cp = canvas.ToPixels(l.wheelCenter);
    // The dim disc goes under the wheel, so its rim and spokes stand out from the game behind.
    dl->AddCircleFilled(ImVec2(cp.x, cp.y), l.wheelRadius * k, IM_COL32(20, 24, 32, 90), 48);
    SteeringWheel(dl, ImVec2(cp.x, cp.y), l.wheelRadius * k, c.wheelDegrees(), IM_COL32(235, 235, 240, 230),
                  IM_COL32(60, 60, 70, 255));
  }
  // The pedals are drawn whatever the scheme, unlike the arrows and the wheel, which depend on
  // their layout flags.
  pad(l.gas, c.gasHeld(), "arrow_up", IM_COL32(40, 150, 70, 150));
  pad(l.brake, c.brakeHeld(), "arrow_down", IM_COL32(190, 50, 45, 150));
}

}  // namespace curb
