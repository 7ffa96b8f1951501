/*
 * Checks the engine's frame loop and the lifetime of objects, components, sequences and scenes.
 * Tests write small JSON scenes, load them and step frames, while the probes and RecordingSystem
 * add a line to a shared journal for each call they get, so both order and counts can be compared.
 * Small components started inside the scenes cover waits, loops and self-destruction. The later
 * tests load scenes at the end of a frame and in the background, including one load replaced by
 * another.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

using test::Journal;
using test::Probe;
using test::TestWorld;

// Marks where the engine calls its systems within a frame, in the same journal as the component
// calls.
class RecordingSystem : public EngineSystem {
 public:
  void PhysicsStep(float) override { Journal().push_back("physics"); }
  void AnimationPass() override { Journal().push_back("animate"); }
  void LateFrame() override { Journal().push_back("render"); }
};

// Starts a sequence from OnStart that records each of its resumptions.
class Stepper : public Component {
 public:
  // The sequence runs up to its first wait inside this call, which is why seq.begin appears among
  // the starts.
  void OnStart() override { StartSequence(Run()); }
  Sequence Run() {
    Journal().push_back("seq.begin");
    co_await WaitSeconds(0);
    Journal().push_back("seq.after-wait");
    co_await WaitEndOfFrame();
    Journal().push_back("seq.end-of-frame");
  }
};

// Two root objects whose labels prefix their journal lines, so "A.update" comes from the first.
const char* kTwoProbes = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", "label": "A"}]},
  {"name": "B", "components": [{"type": "Probe", "label": "B"}]}
]})";

TEST(Engine, FrameRunsInTheDocumentedOrder) {
  TestWorld w;
  RecordingSystem sys;
  // The engine is given a pointer to a local that is destroyed before the world, as it is declared
  // after it. RemoveSystem at the end keeps the engine from being left with a dangling pointer.
  w.engine.AddSystem(&sys);
  w.WriteScene("Order", kTwoProbes);
  ASSERT_TRUE(w.engine.LoadSceneNow("Order"));
  w.engine.Find("/A")->AddComponent<Stepper>();
  // Created in file order at load, all before any start.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.create", "B.create"}));

  Journal().clear();
  w.Frames(1);
  // The Stepper was added after the load, so it starts after B although it sits on A. Fixed
  // updates come before physics, and animation follows the updates so that it sees their results.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.start", "B.start", "seq.begin", "A.fixed", "B.fixed", "physics",
                                                 "A.update", "B.update", "animate", "render"}));
  Journal().clear();
  w.Frames(1);
  // The zero wait yields to a later frame; the end-of-frame wait runs after rendering.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.fixed", "B.fixed", "physics", "A.update", "B.update",
                                                 "seq.after-wait", "animate", "render", "seq.end-of-frame"}));
  w.engine.RemoveSystem(&sys);
}

class Waiter : public Component {
 public:
  // -1 means not yet finished; no clock reading can be negative.
  double scaledDoneAt = -1, realDoneAt = -1;
  void OnStart() override {
    StartSequence(Scaled());
    StartSequence(Real());
  }
  Sequence Scaled() {
    co_await WaitSeconds(1);
    // Both sequences note the unscaled clock, so their end times can be compared even though one
    // of them waits in scaled time.
    scaledDoneAt = engine().time().realtimeSinceStartup;
  }
  Sequence Real() {
    co_await WaitRealSeconds(1);
    realDoneAt = engine().time().realtimeSinceStartup;
  }
};

TEST(Engine, TimeScaleZeroStopsScaledWaitsAndPhysicsButNotRealWaits) {
  TestWorld w;
  RecordingSystem sys;
  w.engine.AddSystem(&sys);
  w.WriteScene("S", kTwoProbes);
  ASSERT_TRUE(w.engine.LoadSceneNow("S"));
  auto* waiter = w.engine.Find("/A")->AddComponent<Waiter>();
  // One frame at normal speed starts both waits before the pause begins.
  w.Frames(1);
  w.engine.SetTimeScale(0);
  Journal().clear();
  w.Frames(120);  // two real seconds paused
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "physics"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.update"), 120);
  EXPECT_EQ(waiter->scaledDoneAt, -1);
  // The wait began in the first frame, 1/60 s in, so it ends about a second later, in the middle
  // of the pause. The tolerance is one frame.
  EXPECT_NEAR(waiter->realDoneAt, 1.0 + 1.0 / 60, 1.0 / 60 + 1e-6);

  w.engine.SetTimeScale(1);
  // The pause added no scaled time, so after 59 more frames the wait is still short of its second.
  // The next two frames carry it across.
  w.Frames(59);
  EXPECT_EQ(waiter->scaledDoneAt, -1);
  w.Frames(2);
  // In real time that is 1 frame before the pause, 120 during it and 60 after, 181 / 60 or about
  // 3.02 s.
  EXPECT_NEAR(waiter->scaledDoneAt, (1 + 120 + 60) / 60.0, 1.0 / 60 + 1e-6);
  w.engine.RemoveSystem(&sys);
}

class Looper : public Component {
 public:
  int ticks = 0;
  // Started from OnCreate, which runs once per component, so a loop that has been ended is not
  // started again when the object is shown again.
  void OnCreate() override { StartSequence(Loop()); }
  Sequence Loop() {
    for (;;) {
      co_await WaitNextFrame();
      ++ticks;
    }
  }
};

TEST(Engine, HiddenObjectsGetNoNotificationsAndLoseTheirSequences) {
  TestWorld w;
  w.WriteScene("H", R"({"objects": [
    {"name": "Parent", "shown": false, "children": [
      {"name": "Child", "components": [{"type": "Probe", "label": "C"}]}]},
    {"name": "Other", "components": [{"type": "Probe", "label": "O", "target": "/Parent"}]}
  ]})");
  ASSERT_TRUE(w.engine.LoadSceneNow("H"));
  GameObject* parent = w.engine.Find("/Parent");
  GameObject* child = w.engine.Find("/Parent/Child");
  w.Frames(2);
  // shown() takes the parents into account, while shownSelf() is the object's own flag, which
  // hiding the parent leaves alone.
  EXPECT_FALSE(child->shown());
  EXPECT_TRUE(child->shownSelf());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "C.create"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "C.update"), 0);

  // Showing the parent creates the child's components inside the call.
  Journal().clear();
  parent->SetShown(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C.create"}));
  auto* looper = child->AddComponent<Looper>();
  w.Frames(3);
  // The loop started before these frames and resumes once in each of them.
  EXPECT_EQ(looper->ticks, 3);
  EXPECT_EQ(w.engine.scheduler().liveCount(), 1u);

  // Hiding ends the sequence for good; showing again does not create twice.
  parent->SetShown(false);
  // The count falls inside SetShown itself, without a frame in between.
  EXPECT_EQ(w.engine.scheduler().liveCount(), 0u);
  Journal().clear();
  w.Frames(3);
  parent->SetShown(true);
  w.Frames(3);
  // Six frames have passed since the hiding, three of them shown, and the loop has not moved. The
  // Probe's updates did come back, as the count below shows.
  EXPECT_EQ(looper->ticks, 3);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "C.create"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "C.update"), 3);
}

class SelfDestroyer : public Component {
 public:
  bool destroyed = false;
  void OnUpdate() override {
    // Called from inside the object's own update, so immediate destruction would free the
    // component while its method is still running.
    engine().Destroy(&gameObject());
    // Destruction waits for the end of the step: the object is still there.
    stillThere = engine().Find("/A") != nullptr;
  }
  void OnDestroy() override { destroyed = true; }
  bool stillThere = false;
};

TEST(Engine, DestroyTakesEffectAtTheEndOfTheStepAndEndsSequencesAndInvocations) {
  TestWorld w;
  w.WriteScene("D", kTwoProbes);
  ASSERT_TRUE(w.engine.LoadSceneNow("D"));
  GameObject* a = w.engine.Find("/A");
  auto* probe = a->GetComponent<Probe>();
  a->AddComponent<Looper>();
  w.Frames(1);
  // Two pending calls of the same operation are independent. Ten frames are about 0.17 s, enough
  // for the 0.1 s call but not for the 0.5 s one, hence one poke.
  probe->Invoke("Poke", 0.5);
  probe->Invoke("Poke", 0.1);
  w.Frames(10);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.poke"), 1);
  a->AddComponent<SelfDestroyer>();
  w.Frames(2);
  EXPECT_EQ(w.engine.Find("/A"), nullptr);
  // The Looper would run for ever, so a count of zero shows that destruction ended it.
  EXPECT_EQ(w.engine.scheduler().liveCount(), 0u);
  // Another second goes well past the 0.5 s mark. The poke count stays at one because the pending
  // call went with its object.
  w.Frames(60);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.poke"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.destroy"), 1);
}

TEST(Engine, InvokeOfAnUnknownOperationLogsOneLine) {
  TestWorld w;
  w.WriteScene("I", kTwoProbes);
  ASSERT_TRUE(w.engine.LoadSceneNow("I"));
  // Created after the load, so it holds just the lines that come from the Invoke and the frames
  // after it.
  LogCapture log;
  w.engine.Find("/A")->GetComponent<Probe>()->Invoke("Nope", 0);
  w.Frames(2);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Nope"));
}

TEST(Engine, KeptObjectsSurviveLoadsWithTheirState) {
  TestWorld w;
  w.WriteScene("One", R"({"objects": [
    {"name": "Keeper", "keep": true, "components": [{"type": "Probe", "label": "K", "number": 1}]},
    {"name": "Local", "components": [{"type": "Probe", "label": "L"}]}]})");
  w.WriteScene("Two", R"({"objects": [{"name": "Fresh", "components": [{"type": "Probe", "label": "F"}]}]})");
  ASSERT_TRUE(w.engine.LoadSceneNow("One"));
  w.Frames(1);
  auto* keeper = w.engine.Find("/Keeper")->GetComponent<Probe>();
  // The scene file says 1, so 42 afterwards proves that the object was carried over and not built
  // anew.
  keeper->number = 42;
  w.engine.LoadScene("Two");
  EXPECT_NE(w.engine.Find("/Local"), nullptr);  // the request waits for the end of the frame
  w.Frames(1);
  EXPECT_EQ(w.engine.sceneName(), "Two");
  EXPECT_EQ(w.engine.Find("/Local"), nullptr);
  ASSERT_NE(w.engine.Find("/Keeper"), nullptr);
  // The same pointer means the component was neither moved nor copied, so references to it stay
  // valid across a load.
  EXPECT_EQ(w.engine.Find("/Keeper")->GetComponent<Probe>(), keeper);
  EXPECT_EQ(keeper->number, 42);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "K.create"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "L.destroy"), 1);
}

TEST(Engine, BackgroundLoadReportsProgressAndSwitchesWhenBuilt) {
  TestWorld w;
  w.WriteScene("Menu", kTwoProbes);
  std::string big = R"({"objects": [)";
  // Enough objects that building them takes more than one frame. The comma goes before every
  // object but the first, as JSON allows none after the last.
  for (int i = 0; i < 4000; ++i) {
    if (i) big += ",";
    big += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "Probe", "label": "x"}]})";
  }
  big += "]}";
  w.WriteScene("Big", big);
  ASSERT_TRUE(w.engine.LoadSceneNow("Menu"));
  auto op = w.engine.LoadSceneInBackground("Big");
  std::vector<float> seen;
  int frames = 0;
  // The cap keeps a load that never finishes from hanging the test; the assertion after the loop
  // then fails.
  while (!op->isDone() && frames < 1000) {
    w.Frames(1);
    ++frames;
    seen.push_back(op->progress());
    if (!op->isDone()) {
      EXPECT_EQ(w.engine.sceneName(), "Menu");  // the menu keeps running meanwhile
    }
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(w.engine.sceneName(), "Big");
  // Progress may stand still from one frame to the next but must not go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.size(), 2u);  // built over several frames, not in one
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  // The last object in the file, so the scene was complete when it was switched in.
  EXPECT_NE(w.engine.Find("/O3999"), nullptr);
  EXPECT_EQ(w.engine.Find("/A"), nullptr);
}

// Two loads asked for in one frame (two level buttons pressed together): the first is dropped while
// its file is still being parsed on another thread. Its parse must finish without writing into
// anything freed, the first load reports done and failed, and the second one loads.
TEST(Engine, ASecondBackgroundLoadReplacesOneStillParsing) {
  TestWorld w;
  w.WriteScene("Menu", kTwoProbes);
  // Large and broken at its very end: the parse takes a while and then fails with a line.
  std::string broken = R"({"objects": [)";
  // Every object ends in a comma, so the parser meets the error at the closing bracket, after
  // reading all 20000.
  for (int i = 0; i < 20000; ++i) broken += R"({"name": "O", "components": [{"type": "Probe"}]},)";
  broken += "]";
  w.WriteScene("Broken", broken);
  w.WriteScene("Level", R"({"objects": [{"name": "L", "components": [{"type": "Probe", "label": "L"}]}]})");
  ASSERT_TRUE(w.engine.LoadSceneNow("Menu"));
  LogCapture log;
  // How far the parsing thread has got varies from run to run, so several rounds catch it at
  // different moments.
  for (int round = 0; round < 5; ++round) {
    auto first = w.engine.LoadSceneInBackground("Broken");
    auto second = w.engine.LoadSceneInBackground("Level");
    // No frame has run yet: the second request itself settles the first operation.
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(first->failed());
    // Gives up the test's hold on the operation while its parse may still be running, so the parse
    // must not depend on the caller keeping it.
    first.reset();
    for (int i = 0; i < 100 && !second->isDone(); ++i) w.Frames(1);
    ASSERT_TRUE(second->isDone());
    EXPECT_FALSE(second->failed());
    EXPECT_EQ(w.engine.sceneName(), "Level");
    // Back to Menu, so that finding "Level" in the next round is the result of that round's load.
    ASSERT_TRUE(w.engine.LoadSceneNow("Menu"));
  }
  // gtest evaluates the streamed message only on failure, so lines()[0] is not reached when the
  // log is empty.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];  // the dropped parse reports nothing
}

TEST(Engine, ObjectCreatedWhileHiddenStartsWhenFirstShown) {
  TestWorld w;
  w.WriteScene("S", R"({"objects": [
    {"name": "Boss", "components": [{"type": "Probe", "label": "Boss", "target": "/Later", "hideTargetOnCreate": true}]},
    {"name": "Later", "components": [{"type": "Probe", "label": "Later"}]}]})");
  // Boss comes first in the file, and its creation hides Later before the engine gets to it.
  ASSERT_TRUE(w.engine.LoadSceneNow("S"));
  w.Frames(2);
  // Hidden before its turn came: never created, never started.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Later.create"), 0);
  w.engine.Find("/Later")->SetShown(true);
  // One frame is enough for the object to be created, started and updated once.
  w.Frames(1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Later.create"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Later.start"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Later.update"), 1);
}

}  // namespace
}  // namespace curb
