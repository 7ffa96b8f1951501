/*
 * Keeps a process-wide list of live modal panels and answers from it which panel is on top, what
 * may take input, what is hidden, and what Back and the time scale resolve to. Panels add and
 * remove themselves in constructor and destructor, and take a rising stamp when shown. The queries
 * build a sorted list afresh, so a change of layer or visibility needs no notification.
 */
#include "platform/ui/UiModal.h"

#include <algorithm>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace curb {

struct ModalList {
  static std::vector<UiModal*>& Live() {
    static std::vector<UiModal*> live;
    return live;
  }
  static uint64_t NextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
  }
  /// Shown panels, topmost first.
  static std::vector<UiModal*> ShownTopFirst() {
    std::vector<UiModal*> shown;
    for (UiModal* m : Live())
      if (m->gameObject().shown() && !m->gameObject().destroyRequested()) shown.push_back(m);
    // The arguments are swapped on purpose: a comes first when b is below it, which puts the
    // topmost panel at the front.
    std::stable_sort(shown.begin(), shown.end(), [](UiModal* a, UiModal* b) { return b->Below(*a); });
    return shown;
  }
};

UiModal::UiModal() { ModalList::Live().push_back(this); }

UiModal::~UiModal() { std::erase(ModalList::Live(), this); }

void UiModal::OnCreate() {
  // Zero means not stamped yet. A stamp already given by OnShownChanged is kept, so creation does
  // not reorder the panel.
  if (shownStamp_ == 0) shownStamp_ = ModalList::NextStamp();
}

void UiModal::OnShownChanged(bool shown) {
  if (shown) shownStamp_ = ModalList::NextStamp();
}

void UiModal::Open() { gameObject().SetShown(true); }

void UiModal::Close() { gameObject().SetShown(false); }

bool UiModal::Below(const UiModal& other) const {
  if (layer != other.layer) return layer < other.layer;
  return shownStamp_ < other.shownStamp_;
}

namespace {

bool IsWithin(const GameObject& object, const GameObject& root) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

UiModal* TopModal() {
  for (UiModal* m : ModalList::ShownTopFirst())
    if (m->blocksInput) return m;
  return nullptr;
}

bool FloatsAboveTop(const GameObject& panel) { return FloatsAboveTop(panel, TopModal()); }

bool FloatsAboveTop(const GameObject& panel, const UiModal* top) {
  if (!top) return false;
  for (const auto& c : panel.components())
    if (auto* m = dynamic_cast<const UiModal*>(c.get()); m && !m->blocksInput && panel.shown() && top->Below(*m))
      return true;
  return false;
}

bool TakesInput(const GameObject& object) {
  if (object.engine().held()) return false;  // a full-screen ad or its loading panel covers the game
  const UiModal* top = TopModal();
  if (!top) return true;
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &top->gameObject() || FloatsAboveTop(*o, top)) return true;
  return false;
}

bool CoveredByModal(const GameObject& object) { return CoveredByModal(object, TopModal()); }

bool CoveredByModal(const GameObject& object, const UiModal* top) {
  // An object that contains the top panel must not count as covered: the layout walk stops at
  // covered objects and would lose the top panel with it.
  if (!top || top->drawsBelow || &object == &top->gameObject() || IsWithin(top->gameObject(), object)) return false;
  for (const auto& c : object.components())
    if (auto* m = dynamic_cast<const UiModal*>(c.get()); m && object.shown() && m->Below(*top)) return true;
  return false;
}

float PanelTimeScale() {
  for (UiModal* m : ModalList::ShownTopFirst())
    if (m->timeScale >= 0.0f) return m->timeScale;
  return 1.0f;
}

std::function<void()> UiModal::onBackObserver;

bool PressBack() {
  for (UiModal* m : ModalList::ShownTopFirst()) {
    if (m->onBack.empty()) {
      if (m->blocksInput) return false;  // a panel with no way back holds Escape too
      continue;
    }
    RunActions("panel " + m->gameObject().path(), m->onBack);
    return true;
  }
  return false;
}

void UiModal::Register(ComponentRegistry& registry) {
  registry.Register<UiModal>("UiModal")
      .Field("layer", &UiModal::layer)
      .Field("timeScale", &UiModal::timeScale)
      .Field("blocksInput", &UiModal::blocksInput)
      .Field("drawsBelow", &UiModal::drawsBelow)
      .Field("onBack", &UiModal::onBack)
      .Op("Open", &UiModal::Open)
      .Op("Close", &UiModal::Close);
}

}  // namespace curb
