/*
 * Lays out small UIs on a test world, plays pointer frames over them, and checks rectangles,
 * slider values and the clicks that Probe components write to the journal. UiWorld holds the
 * parts: elements hang under one canvas object, and a step lays them out before the pointer is
 * updated, so a press meets the current layout. The journal is shared, so it has to be cleared
 * before a new phase counts its clicks.
 */
#include <gtest/gtest.h>

#include "app/ComponentCatalogue.h"
#include "platform/ui/GameUi.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiWidgets.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

struct UiWorld : TestWorld {
  GameObject* canvas;
  UiPointer pointer;
  std::vector<UiNode> nodes;
  UiWorld() {
    RegisterAllComponents();
    canvas = engine.CreateObject("Canvas");
    // A size of 0 stretches along that axis, so the root covers the whole canvas at any window
    // size.
    canvas->AddComponent<UiElement>()->size = {0, 0};
  }
  template <class T>
  T* Add(const std::string& name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent ? parent : canvas);
    auto* e = o->AddComponent<T>();
    e->anchor = anchor;
    // With pivot equal to anchor, the offset runs between matching corners of parent and element,
    // so a negative x pulls a right-anchored one inwards.
    e->pivot = anchor;
    e->offset = offset;
    e->size = size;
    return e;
  }
  // Clicking it calls Poke on a Probe of its own target object, which writes the name and ".poke"
  // to the journal. Making a button clears the journal, so make them all before the taps to be
  // checked.
  UiButton* Button(const std::string& name, glm::vec2 anchor, glm::vec2 offset) {
    auto* b = Add<UiButton>(name, anchor, offset, {200, 60});
    GameObject* target = engine.CreateObject(name + "Target");
    auto* probe = target->AddComponent(std::make_unique<Probe>(), ComponentRegistry::Global().Find("Probe"));
    static_cast<Probe*>(probe)->label = name;
    b->onClick.push_back({target, "Probe", "Poke"});
    Journal().clear();  // the probe's own creation
    return b;
  }
  // One pointer frame on a window of `pixels`, pointer in window pixels.
  void Step(glm::ivec2 pixels, glm::vec2 at, bool down) {
    UiCanvas c = CanvasFor(pixels);
    LayoutUi(engine, c, nodes);
    pointer.Update(nodes, c.ToReference(at), down);
  }
  void Tap(glm::ivec2 pixels, glm::vec2 at) {
    Step(pixels, at, true);
    Step(pixels, at, false);
  }
  UiRect RectOf(const UiElement* e) const {
    // Reads the layout of the last Step, so call that first; an element not in it gives a default
    // rect.
    for (const UiNode& n : nodes)
      if (n.element == e) return n.rect;
    return {};
  }
};

TEST(UiLayout, TheReferenceScalesUniformlyAndEdgesStayAtTheEdges) {
  struct Case { glm::ivec2 window; float scale; glm::vec2 canvas; };
  // The scale is the smaller of width / 1280 and height / 720: a 640 by 720 window gives min(0.5,
  // 1) = 0.5, and a canvas of 640 / 0.5 by 720 / 0.5 = 1280 by 1440.
  const Case cases[] = {{{1280, 720}, 1.0f, {1280, 720}}, {{2560, 1440}, 2.0f, {1280, 720}},
                        {{1920, 720}, 1.0f, {1920, 720}}, {{640, 720}, 0.5f, {1280, 1440}}};
  for (const Case& c : cases) {
    UiCanvas canvas = CanvasFor(c.window);
    EXPECT_FLOAT_EQ(canvas.scale, c.scale);
    EXPECT_FLOAT_EQ(canvas.size.x, c.canvas.x);
    EXPECT_FLOAT_EQ(canvas.size.y, c.canvas.y);
  }
  UiWorld w;
  auto* topRight = w.Add<UiPanel>("TopRight", {1, 0}, {-20, 20}, {100, 50});
  auto* stretched = w.Add<UiPanel>("Stretched", {0.5f, 0.5f}, {0, 0}, {0, 40});
  w.Step({1920, 720}, {0, 0}, false);
  EXPECT_FLOAT_EQ(w.RectOf(topRight).min.x, 1920 - 20 - 100);
  EXPECT_FLOAT_EQ(w.RectOf(topRight).min.y, 20);
  EXPECT_FLOAT_EQ(w.RectOf(stretched).size.x, 1920);
  EXPECT_FLOAT_EQ(w.RectOf(stretched).size.y, 40);
}

TEST(UiPointer, APressAndReleaseOnTheSameUsableShownButtonClicksIt) {
  UiWorld w;
  UiButton* play = w.Button("Play", {0, 0}, {100, 100});   // 100..300 × 100..160 reference
  w.Button("Quit", {0, 0}, {100, 300});
  const glm::ivec2 window{2560, 1440};                      // scale 2
  // At scale 2 the window's (400, 260) is (200, 130) in reference units, inside Play; (400, 660)
  // is (200, 330), inside Quit.
  w.Tap(window, {400, 260});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Play.poke"}));

  Journal().clear();
  w.Step(window, {400, 260}, true);   // press on Play, slide to Quit, let go: no click
  w.Step(window, {400, 660}, true);
  w.Step(window, {400, 660}, false);
  play->interactable = false;
  w.Tap(window, {400, 260});
  play->interactable = true;
  play->gameObject().SetShown(false);
  w.Tap(window, {400, 260});
  w.Tap(window, {50, 50});            // nothing there
  EXPECT_TRUE(Journal().empty());
}

// A press and its release between two frames (a quick tap, a slow frame) reach the game as one
// frame with the button up again: still a click, and only one.
TEST(GameUi, ATapInsideOneFrameClicksTheButtonUnderIt) {
  UiWorld w;
  w.Button("Play", {0, 0}, {100, 100});
  GameUi ui(w.engine);
  PointerFrame f;
  f.mouse = {150, 120};
  ui.Pointer(f);
  f.tapped = true;
  ui.Pointer(f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Play.poke"}));
  // The frame after the tap must not click again.
  f.tapped = false;
  ui.Pointer(f);
  f.mouse = {50, 50};  // a tap beside it
  f.tapped = true;
  ui.Pointer(f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Play.poke"}));
}

TEST(UiPointer, APanelOnTopShieldsTheButtonBelowAndTextLetsPressesThrough) {
  UiWorld w;
  w.Button("Under", {0, 0}, {100, 100});
  auto* label = w.Add<UiText>("Label", {0, 0}, {100, 100}, {200, 60});
  w.Tap({1280, 720}, {150, 120});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Under.poke"}));
  Journal().clear();
  // Hidden so that the panel alone decides the next tap.
  label->gameObject().SetShown(false);
  w.Add<UiPanel>("Cover", {0, 0}, {50, 50}, {400, 400});
  w.Tap({1280, 720}, {150, 120});
  EXPECT_TRUE(w.pointer.captured() == false);
  EXPECT_TRUE(Journal().empty());
}

TEST(UiPointer, SlidersDragOnlyWhenInteractable) {
  UiWorld w;
  auto* slider = w.Add<UiSlider>("Volume", {0, 0}, {100, 100}, {200, 20});
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->value = 2;
  w.Step({1280, 720}, {150, 110}, true);
  w.Step({1280, 720}, {250, 110}, true);
  w.Step({1280, 720}, {250, 110}, false);
  EXPECT_FLOAT_EQ(slider->value, 2);
  slider->interactable = true;
  w.Step({1280, 720}, {150, 110}, true);
  EXPECT_TRUE(w.pointer.captured());
  w.Step({1280, 720}, {250, 110}, true);
  // The pointer is (250 - 100) / 200 = 0.75 along the slider, which is 7.5 in the range 0 to 10.
  EXPECT_FLOAT_EQ(slider->value, 7.5f);
  w.Step({1280, 720}, {900, 110}, true);  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value, 10);
}

}  // namespace
}  // namespace curb::test
