// The layout at 150% text, on every panel of the menu and of play: each button's label fits inside
// its button's face at no less than its normal size (the painter grows it as far as the room allows),
// and no text, drawn at the size the painter picks, runs into a button it is not part of.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/MenuWorld.h"
#include "platform/render/UiContext.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiWidgets.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;
using test::MenuWorld;

constexpr float kLarge = 1.5f;

const BakedFonts& Fonts() {
  static const std::unique_ptr<BakedFonts> fonts = BakeFonts(UiOptions{});
  return *fonts;
}

bool Within(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// The screen furniture a element belongs to: its ancestor just below the canvas (a panel, the HUD's
// parts). Texts are checked against the buttons of their own; one panel drawn over another covers it.
const GameObject* Furniture(const GameObject& o) {
  const GameObject* p = &o;
  while (p->parent() && p->parent()->parent()) p = p->parent();
  return p;
}

bool Overlap(const UiRect& a, const UiRect& b, float slack) {
  return a.min.x + a.size.x > b.min.x + slack && b.min.x + b.size.x > a.min.x + slack &&
         a.min.y + a.size.y > b.min.y + slack && b.min.y + b.size.y > a.min.y + slack;
}

// Checks the shown, live layout of `engine` as it stands (the reference 1280x720 canvas).
void CheckLargeText(const Engine& engine, const std::string& screen) {
  SCOPED_TRACE(screen);
  std::vector<UiNode> nodes;
  LayoutUi(engine, CanvasFor({1280, 720}), nodes);
  const UiFonts& fonts = Fonts().fonts;
  struct Placed {
    const UiButton* button;
    UiRect rect;
  };
  std::vector<Placed> buttons;
  int labels = 0;
  for (const UiNode& n : nodes) {
    auto* b = dynamic_cast<const UiButton*>(n.element);
    if (!b || n.inert) continue;
    buttons.push_back({b, n.rect});
    if (b->label.empty()) continue;
    ++labels;
    const ImFont* font = FontFor(fonts, b->fontSize, true);
    ASSERT_NE(font, nullptr);
    const LabelSpan span = ButtonLabelSpan(*b, n.rect.size);  // clear of an option's badge too
    const float room = span.right - span.left;
    const float px = FittedTextPixels(*font, b->label, b->fontSize, kLarge, room, n.rect.size.y);
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, b->label.c_str());
    const std::string who = b->gameObject().path() + " \"" + b->label + "\"";
    EXPECT_GE(px, b->fontSize) << who << ": does not fit even at its normal size";
    EXPECT_LE(size.x, room + 0.5f) << who;
    EXPECT_LE(size.y, n.rect.size.y) << who;
  }
  EXPECT_GT(labels, 0) << "no labelled button is live";
  for (const UiNode& n : nodes) {
    auto* t = dynamic_cast<const UiText*>(n.element);
    if (!t || n.inert || t->text.empty()) continue;
    const ImFont* font = FontFor(fonts, t->fontSize, t->bold);
    const float px = FittedTextPixels(*font, t->text, t->fontSize, kLarge, n.rect.size.x, n.rect.size.y);
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, t->text.c_str());
    // Placed as the painter places it: by its alignment across, centred down its rectangle.
    const float x = t->align == 0   ? n.rect.min.x
                    : t->align == 2 ? n.rect.min.x + n.rect.size.x - size.x
                                    : n.rect.min.x + (n.rect.size.x - size.x) * 0.5f;
    const UiRect drawn{{x, n.rect.min.y + (n.rect.size.y - size.y) * 0.5f}, {size.x, size.y}};
    for (const Placed& b : buttons) {
      if (Within(t->gameObject(), b.button->gameObject())) continue;  // a button's own text
      if (Furniture(t->gameObject()) != Furniture(b.button->gameObject())) continue;
      EXPECT_FALSE(Overlap(drawn, b.rect, 1.0f))
          << t->gameObject().path() << " \"" << t->text << "\" runs into " << b.button->gameObject().path();
    }
  }
}

struct MenuScreen {
  const char* what;
  std::vector<std::pair<const char*, int>> presses;
  const char* panel = nullptr;  // opened on top
};

TEST(LargeTextLayout, EveryMenuPanelKeepsItsLabelsInsideTheirButtons) {
  const MenuScreen screens[] = {
      {"main", {}},
      {"garage", {{"StartBTN", -1}}},
      {"garage, a car for sale", {{"StartBTN", -1}, {"NextCar", -1}}},
      {"garage, buying", {{"StartBTN", -1}, {"NextCar", -1}}, "/Canvas/BuyConfirmPanel"},
      {"modes", {{"StartBTN", -1}, {"CarS", -1}}},
      {"parking levels", {{"StartBTN", -1}, {"CarS", -1}, {"ModeSelection", 0}}},
      {"stunt levels", {{"StartBTN", -1}, {"CarS", -1}, {"ModeSelection", 1}}},
      {"free drive", {{"StartBTN", -1}, {"CarS", -1}, {"ModeSelection", 2}}},
      {"options", {{"OptionBTN", -1}}},
      {"settings", {{"OptionBTN", -1}, {"Open", -1}}},
      {"keys", {{"OptionBTN", -1}, {"Open", -1}}, "/Canvas/KeysPanel"},
      {"exit", {{"ExitBTN", -1}}},
  };
  for (const MenuScreen& s : screens) {
    MenuWorld w;
    w.engine().prefs().SetInt("PolicyCheck", 1);
    w.engine().prefs().SetInt("NumberOfCoin", 124);
    w.Relaunch();
    for (auto [op, arg] : s.presses) ASSERT_TRUE(w.Press(op, arg)) << s.what << ": " << op;
    if (s.panel) {
      GameObject* panel = w.engine().Find(s.panel);
      ASSERT_NE(panel, nullptr) << s.panel;
      panel->SetShown(true);
    }
    w.Frames(2);
    CheckLargeText(w.engine(), s.what);
  }
}

TEST(LargeTextLayout, EveryPanelOfPlayKeepsItsLabelsInsideTheirButtons) {
  const struct {
    const char* what;
    int mode;
    const char* panel;  // shown over the level, or null for the HUD alone
  } screens[] = {
      {"parking HUD", 0, nullptr},
      {"pause", 0, "/Canvas/LevelPasuePanel"},
      {"level failed", 0, "/Canvas/LevelFailPanel"},
      {"level complete", 0, "/Canvas/LevelCompletePanel"},
      {"speed camera", 1, "/Canvas/SpeedCameraPanel"},
      {"free drive HUD", 2, nullptr},
      {"out of fuel", 2, "/Canvas/Fuelpanel"},
  };
  for (const auto& s : screens) {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", s.mode}, {"parkingmode", s.mode == 0 ? 1 : 0},
                                          {"NumberOfCoin", 124}}));
    w.Frames(2);
    if (s.panel) w.Find(s.panel)->SetShown(true);
    w.Frames(2);
    CheckLargeText(w.engine, s.what);
  }
}

}  // namespace
}  // namespace curb
