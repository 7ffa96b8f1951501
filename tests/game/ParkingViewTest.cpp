// The parking view: the Parking view key's high rear camera (only in parking levels, and changing
// nothing the game does), the proximity beeps (faster as the gap closes, silent with the sound
// down), and the Keys screen's row for the key.
#include <gtest/gtest.h>

#include <memory>

#include "game/ParkingSensor.h"
#include "game/ParkingView.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayerSettings.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

constexpr const char* kView = "/Modes/ParkingMode/ParkingView";
constexpr const char* kRear = "/Modes/ParkingMode/ParkingView/RearCamera";

// A world whose keys the test presses, past the start panel with the car standing.
struct KeyWorld {
  GameWorld w;
  ScriptedInput* keys;
  explicit KeyWorld(int mode) {
    auto input = std::make_unique<ScriptedInput>();
    keys = input.get();
    w.engine.SetInput(std::move(input));
    if (!w.Load("FreeWorldScene", {{"ModeSelection", mode}, {"ParkingLevel", 0}, {"parkingmode", 1}}))
      throw std::runtime_error("no gameplay scene");
    w.Frames(5);
  }
  void Tap(Key k) {
    keys->SetKey(k, true);
    w.Frames(1);
    keys->SetKey(k, false);
    w.Frames(2);
  }
  std::string Screen() const { return w.render->screenCamera()->gameObject().path(); }
};

TEST(ParkingView, TheViewKeySwitchesToTheHighRearCameraOnlyInParking) {
  struct Case {
    int mode;
    bool switches;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.mode);
    KeyWorld k(c.mode);
    ASSERT_EQ(k.Screen(), "/CarCamera");
    k.Tap(Key::View);
    EXPECT_EQ(k.Screen(), c.switches ? kRear : "/CarCamera");
    if (c.switches) {
      const GameObject& cam = *k.w.Find(kRear);
      const glm::vec3 car = k.w.vehicle().gameObject().position();
      EXPECT_GT(cam.position().y, car.y + 6) << "high above the car";
      EXPECT_LT(cam.forward().y, -0.6f) << "looking steeply down";
      EXPECT_LT(glm::distance(glm::vec2(cam.position().x, cam.position().z), glm::vec2(car.x, car.z)), 8.0f);
    }
    k.Tap(Key::View);
    EXPECT_EQ(k.Screen(), "/CarCamera");
  }
}

// What the game sees (visibility wakes and sleeps props, so it moves bodies) is the chase camera's
// whether or not the rear view is on screen. The fixture: a box hung just in front of the rear
// camera's lens, high over the car where the chase camera cannot see it; a rear camera that took
// part in visibility would count it seen.
TEST(ParkingView, TheRearViewWakesNothing) {
  KeyWorld k(0);
  const GameObject& rear = *k.w.Find(kRear);
  k.Tap(Key::View);
  k.w.Frames(60);  // the view has settled over the standing car
  GameObject* box = k.w.engine.CreateObject("HungBox");
  box->SetPosition(rear.position() + rear.forward() * 2.0f);
  box->AddComponent(std::make_unique<MeshRenderer>(), ComponentRegistry::Global().Find<MeshRenderer>());
  k.Tap(Key::View);
  for (bool drawOnly : {true, false}) {
    SCOPED_TRACE(drawOnly);
    k.w.Find(kRear)->GetComponent<Camera>()->drawOnly = drawOnly;
    k.w.Frames(2);
    const int seen = k.w.render->stats().visible;
    k.Tap(Key::View);
    ASSERT_EQ(k.Screen(), kRear);
    EXPECT_EQ(k.w.render->stats().visible == seen, drawOnly) << seen << " seen before, "
                                                             << k.w.render->stats().visible << " after";
    k.Tap(Key::View);
  }
}

// The same creep into level 1's bay, up to its wall, twice: once with the view and the sensor gone,
// once with the rear view on and the sensor beeping; the car ends where it ended, to the bit.
TEST(ParkingView, TheRearViewAndTheBeepsLeaveTheDriveAsItWas) {
  struct End {
    glm::vec3 position;
    glm::quat rotation;
    int beeps;
  };
  auto creep = [](bool assist) {
    KeyWorld k(0);
    if (assist) {
      k.Tap(Key::View);
    } else {
      k.w.engine.Destroy(k.w.Find(kView));
      k.w.Frames(3);  // as long as the tap takes
    }
    VehicleController& v = k.w.vehicle();
    // At the bay's mouth (its centre is at x 572, z 583), facing in (+x), its wall ahead.
    const glm::quat in = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    v.Teleport(v.ClearSpotAbove({569.5f, 2, 583}, in), in, false);
    v.throttleInput = 0.25f;
    k.w.Frames(240);
    if (assist && k.Screen() != kRear) throw std::runtime_error("no rear view");
    return End{v.gameObject().position(), v.gameObject().rotation(), k.w.Played("beep")};
  };
  const End plain = creep(false), assisted = creep(true);
  EXPECT_EQ(plain.beeps, 0);
  EXPECT_GT(assisted.beeps, 3) << "the creep into the bay never came near its wall; it stopped at " << plain.position.x;
  EXPECT_GT(plain.position.x, 571.0f) << "the car did not get into the bay";
  EXPECT_EQ(plain.position, assisted.position);
  EXPECT_EQ(plain.rotation, assisted.rotation);
}

TEST(ParkingSensor, BeepsComeFasterAsTheGapCloses) {
  const ParkingSensor s;  // range 2 m, fastest at 0.3 m and nearer
  struct Case {
    float metres, seconds;
  };
  const Case cases[] = {{5, 0}, {2, 0}, {1.9f, 0.76f}, {1.15f, 0.46f}, {0.3f, 0.12f}, {0.05f, 0.12f}};
  for (const Case& c : cases) EXPECT_NEAR(s.BeepInterval(c.metres), c.seconds, 0.01f) << c.metres;
  for (float d = 0.1f; d < 1.9f; d += 0.1f) EXPECT_LE(s.BeepInterval(d), s.BeepInterval(d + 0.1f)) << d;
}

// A wall put in code a measured gap ahead of the standing car, with the player's volumes applied as
// the settings screen does.
TEST(ParkingSensor, BeepsAtAWallAheadAndIsSilentWithTheSoundDown) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0));
  w.Frames(30);  // the car has settled on its start
  VehicleController& v = w.vehicle();
  const GameObject& car = v.gameObject();
  const ParkingSensor& sensor = *w.Find(kView)->GetComponent<ParkingSensor>();
  struct Case {
    float gap;  // metres from the front bumper to the wall's face
    int master, effects;
    int minBeeps, maxBeeps;  // in a second
  };
  const Case cases[] = {
      {1.5f, 100, 100, 1, 2},  {0.4f, 100, 100, 6, 7}, {3.0f, 100, 100, 0, 0},
      {0.4f, 100, 0, 0, 0},    {0.4f, 0, 100, 0, 0},   {0.4f, 20, 100, 0, 0},  // reduced: quiet
      {0.4f, 60, 60, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << " m, master " << c.master << ", effects " << c.effects);
    PlayerSettings s;
    s.masterVolume = c.master;
    s.effectsVolume = c.effects;
    ApplyPlayerSettings(w.engine, s);
    // A static wall 3 m wide and 0.4 m thick, made where it stands.
    GameObject* wall = w.engine.CreateObject("TestWall");
    wall->SetPosition(car.position() + car.forward() * (v.chassisHalfExtents.z + c.gap + 0.2f));
    wall->SetRotation(car.rotation());
    wall->transform().localScale = {3, 2, 0.4f};
    wall->AddComponent(std::make_unique<BoxCollider>(), ComponentRegistry::Global().Find<BoxCollider>());
    w.Frames(2);
    if (c.gap < sensor.range) {
      EXPECT_NEAR(sensor.nearest(), c.gap, 0.05f);
    }
    const int before = w.Played("beep");
    w.Frames(60);
    const int beeps = w.Played("beep") - before;
    EXPECT_GE(beeps, c.minBeeps);
    EXPECT_LE(beeps, c.maxBeeps);
    w.engine.Destroy(wall);
  }
}

TEST(ParkingView, TheKeysScreenListsTheParkingViewKeyAndButton) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0));
  ASSERT_TRUE(w.Press("PauseButton"));
  ASSERT_TRUE(w.Press("Open"));  // Settings on the pause panel
  ASSERT_TRUE(w.Press("Open"));  // Keys on the settings screen
  w.Frames(1);
  EXPECT_EQ(w.Text("/Canvas/KeysPanel/Row9/Label"), "Parking view");
  EXPECT_EQ(w.Find("/Canvas/KeysPanel/Row9/Key")->GetComponent<UiButton>()->label, "C");
  EXPECT_EQ(w.Find("/Canvas/KeysPanel/Row9/Pad")->GetComponent<UiButton>()->label, "Y");
  EXPECT_TRUE(w.Drawn("/Canvas/KeysPanel/Row9/Pad"));
}

}  // namespace
}  // namespace curb
