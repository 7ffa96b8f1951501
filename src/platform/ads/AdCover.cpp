#include "platform/ads/AdCover.h"

#include <algorithm>
#include <vector>

#include "platform/scene/GameObject.h"

namespace curb::ads {
namespace {
std::vector<AdCover*>& Live() {
  static std::vector<AdCover*> live;
  return live;
}
}  // namespace

// Listed once it is on a live object (created), so the list never holds a component being built.
void AdCover::OnCreate() { Live().push_back(this); }

AdCover::~AdCover() { std::erase(Live(), this); }

void AdCover::OnShownChanged(bool shown) {
  if (shown) spent_ = false;  // a new ad on its way
}

namespace {
bool ShownIn(const AdCover& c, const Engine& engine) {
  const GameObject& o = c.gameObject();
  return &o.engine() == &engine && o.shown() && !o.destroyRequested();
}
}  // namespace

bool AdCover::AnyShown(const Engine& engine) {
  return std::any_of(Live().begin(), Live().end(), [&engine](const AdCover* c) { return !c->spent_ && ShownIn(*c, engine); });
}

void AdCover::AdIsUp(const Engine& engine) {
  for (AdCover* c : Live())
    if (ShownIn(*c, engine)) c->spent_ = true;
}

}  // namespace curb::ads
