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

bool AdCover::AnyShown(const Engine& engine) {
  return std::any_of(Live().begin(), Live().end(), [&engine](const AdCover* c) {
    const GameObject& o = c->gameObject();
    return &o.engine() == &engine && o.shown() && !o.destroyRequested();
  });
}

}  // namespace curb::ads
