// The city's road markings: the marked strips lie between crossings, never through one, and every
// street that runs into a crossing has its stop line there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Colliders.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameWorld.h"

namespace curb::test {
namespace {

struct Rect {
  float x0, z0, x1, z1;
  bool Overlaps(const Rect& o, float margin = 0.05f) const {
    return x0 < o.x1 - margin && o.x0 < x1 - margin && z0 < o.z1 - margin && o.z0 < z1 - margin;
  }
  bool Touches(const Rect& o, float reach) const {
    return x0 <= o.x1 + reach && o.x0 <= x1 + reach && z0 <= o.z1 + reach && o.z0 <= z1 + reach;
  }
};

// The footprint of an object on the ground (its world scale turned by a quarter turn or not).
Rect Footprint(const GameObject& o) {
  const glm::vec3 p = o.position(), s = o.WorldScale();
  const bool turned = std::abs(o.right().z) > 0.5f;
  const float hx = (turned ? s.z : s.x) / 2, hz = (turned ? s.x : s.z) / 2;
  return {p.x - hx, p.z - hz, p.x + hx, p.z + hz};
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(CityMarkings, NoLaneLineRunsThroughACrossingAndEveryMouthHasAStopLine) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  GameObject* city = w.Find("/Modes/FreeWorld");
  ASSERT_NE(city, nullptr);
  std::vector<const GameObject*> ns, ew, strips, stops;
  for (const GameObject* o : city->children()) {
    const std::string& n = o->name();
    if (n.find("Marks") != std::string::npos) strips.push_back(o);
    else if (n.find("Stop") != std::string::npos) stops.push_back(o);
    else if (StartsWith(n, "StreetNS")) ns.push_back(o);
    else if (StartsWith(n, "StreetEW")) ew.push_back(o);
  }
  ASSERT_EQ(ns.size(), 9u);
  ASSERT_EQ(ew.size(), 9u);
  for (const GameObject* s : strips) {
    EXPECT_EQ(s->GetComponent<BoxCollider>(), nullptr) << s->name() << ": markings are painted, not solid";
    ASSERT_NE(s->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(s->GetComponent<MeshRenderer>()->texture, "road.png") << s->name();
  }
  for (const GameObject* s : ns) EXPECT_NE(s->GetComponent<BoxCollider>(), nullptr) << s->name() << " still carries the car";

  int crossings = 0;
  for (const GameObject* a : ns) {
    for (const GameObject* b : ew) {
      const Rect ra = Footprint(*a), rb = Footprint(*b);
      const Rect square{std::max(ra.x0, rb.x0), std::max(ra.z0, rb.z0), std::min(ra.x1, rb.x1), std::min(ra.z1, rb.z1)};
      ++crossings;
      for (const GameObject* s : strips)
        EXPECT_FALSE(Footprint(*s).Overlaps(square)) << s->name() << " runs through " << a->name() << " x " << b->name();
      int mouths = 0;
      for (const GameObject* s : stops) mouths += Footprint(*s).Touches(square, 0.01f) ? 1 : 0;
      EXPECT_EQ(mouths, 4) << a->name() << " x " << b->name();
    }
  }
  EXPECT_EQ(crossings, 81);
  // The strips cover the streets between crossings: most of each street's length is marked.
  float marked = 0;
  for (const GameObject* s : strips) {
    const Rect r = Footprint(*s);
    marked += std::max(r.x1 - r.x0, r.z1 - r.z0);
  }
  EXPECT_GT(marked, 18 * 1000.0f);
}

}  // namespace
}  // namespace curb::test
