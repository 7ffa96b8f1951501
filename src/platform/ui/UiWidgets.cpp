/*
 * Holds the behaviour behind the UI elements: slider scaling, running a button's bound actions,
 * tracking live driving controls, and registering each element type with its fields. A click
 * passes the checks in Click and goes to RunActions, which finds the component type by name in the
 * registry, then that component on the target object, then the operation in the type's tables. A
 * binding that fails at one of these steps is logged and skipped, and the remaining actions still
 * run.
 */
#include "platform/ui/UiWidgets.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiArrowKeys.h"
#include "platform/ui/UiModal.h"

namespace curb {

// A value of 30 in a range of 20 to 60 gives 0.25. An empty or reversed range gives 0, which also
// avoids dividing by zero.
float UiSlider::Normalized() const {
  if (maxValue <= minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UiAction::Describe(RecordFields<UiAction>& f) {
  f.Field("target", &UiAction::target)
      .Field("component", &UiAction::component)
      .Field("op", &UiAction::op)
      .Field("arg", &UiAction::arg)
      .Field("hasArg", &UiAction::hasArg);
}

std::function<void(const UiAction&)> UiButton::onClickObserver;

void RunActions(const std::string& who, const std::vector<UiAction>& actions) {
  for (const UiAction& a : actions) {
    // The observer is told before the target is looked up, so it also hears of actions that then
    // fail with a warning.
    if (UiButton::onClickObserver) UiButton::onClickObserver(a);
    Component* target = nullptr;
    const TypeInfo* type = ComponentRegistry::Global().Find(a.component);
    if (a.target && type) {
      // There is no early exit, so if the object has several components of this type, the last one
      // is called.
      for (auto& c : a.target->components())
        if (c->type() == type) target = c.get();
    }
    if (!target) {
      Log::Warning("ui: " + who + " calls " + a.component + "." + a.op + " on an object that does not have it");
      continue;
    }
    // Operations with and without an argument live in separate tables. An action with hasArg set
    // is looked up only in intOps, so a plain operation of the same name does not match and the
    // warning below is logged.
    if (a.hasArg) {
      auto it = type->intOps.find(a.op);
      if (it != type->intOps.end()) {
        it->second(*target, a.arg);
        continue;
      }
    } else if (auto it = type->ops.find(a.op); it != type->ops.end()) {
      it->second(*target);
      continue;
    }
    Log::Warning("ui: " + who + ": " + a.component + " has no operation \"" + a.op + "\"");
  }
}

// The conditions are tested here too, so a caller other than the pointer cannot run a disabled or
// covered button. True means the actions were attempted, not that each binding was found.
bool UiButton::Click() {
  if (!gameObject().shown() || !interactable || !TakesInput(gameObject())) return false;
  RunActions("button " + gameObject().path(), onClick);
  return true;
}

namespace {
// Registers the layout fields shared by the element types and hands back the builder, so the
// caller can chain the fields of its own type.
template <class T>
TypeBuilder<T> Element(ComponentRegistry& reg, const char* name) {
  return std::move(reg.Register<T>(name)
                       .Field("anchor", &T::anchor)
                       .Field("pivot", &T::pivot)
                       .Field("offset", &T::offset)
                       .Field("size", &T::size)
                       .Field("color", &T::color)
                       .Field("order", &T::order));
}
}  // namespace

// A function-local static is built on first use, so the list exists before the first constructor
// adds to it.
std::vector<UiDrivingControls*>& UiDrivingControls::Live() {
  static std::vector<UiDrivingControls*> live;
  return live;
}

UiDrivingControls::UiDrivingControls() { Live().push_back(this); }

UiDrivingControls::~UiDrivingControls() { std::erase(Live(), this); }

// Hidden controls stay in the list, since only destruction removes them, so each one is asked
// whether it is shown.
bool UiDrivingControls::AnyShown() {
  for (const UiDrivingControls* c : Live())
    if (c->gameObject().shown()) return true;
  return false;
}

void RegisterUiComponents(ComponentRegistry& reg) {
  UiModal::Register(reg);
  UiArrowKeys::Register(reg);
  Element<UiElement>(reg, "UiElement");
  Element<UiDrivingControls>(reg, "UiDrivingControls");
  Element<UiPanel>(reg, "UiPanel").Field("rounding", &UiPanel::rounding).Field("fadeRight", &UiPanel::fadeRight);
  Element<UiText>(reg, "UiText")
      .Field("text", &UiText::text)
      .Field("fontSize", &UiText::fontSize)
      .Field("align", &UiText::align)
      .Field("bold", &UiText::bold);
  Element<UiImage>(reg, "UiImage")
      .Field("sprite", &UiImage::sprite)
      .Field("fillAmount", &UiImage::fillAmount)
      .Field("preserveAspect", &UiImage::preserveAspect);
  Element<UiRawImage>(reg, "UiRawImage").Field("texture", &UiRawImage::texture);
  Element<UiSlider>(reg, "UiSlider")
      .Field("value", &UiSlider::value)
      .Field("minValue", &UiSlider::minValue)
      .Field("maxValue", &UiSlider::maxValue)
      .Field("fillColor", &UiSlider::fillColor)
      .Field("interactable", &UiSlider::interactable);
  Element<UiButton>(reg, "UiButton")
      .Field("label", &UiButton::label)
      .Field("fontSize", &UiButton::fontSize)
      .Field("interactable", &UiButton::interactable)
      .Field("sprite", &UiButton::sprite)
      .Field("focusGroup", &UiButton::focusGroup)
      .Field("whyUnusable", &UiButton::whyUnusable)
      .Field("onClick", &UiButton::onClick);
}

}  // namespace curb
