/*
 * Tests the Java plug-in path from both ends: JarLoader's static calls against a scripted VM, and
 * DesktopJavaBridge against a real temporary folder. The fixture gives the engine a ScriptedBridge
 * and keeps a pointer to it, so a test can set the answers first and read back the calls
 * afterwards. JarLoader keeps state for the whole process, which is why it is cleared on both
 * sides of each fixture test. Log lines count as results here, so a LogCapture must exist before
 * the call it observes.
 */
#include "promo/JarLoader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

/// A VM that cannot attach until told to, answering the plug-in calls from fixed texts.
class ScriptedBridge : public JavaBridge {
 public:
  // Read at every attach, so a test can flip it midway and watch the next call succeed.
  bool attachFails = false;
  std::map<std::string, std::string> lists;
  std::vector<std::string> calls;
  int AttachCurrentThread() override { return attachFails ? -1 : 0; }
  JavaHandle CurrentActivity() override { return 7; }
  // 7 and 9 are arbitrary non-zero handles, and 0 means the class was not found. CallStaticString
  // checks for both, so swapped or missing handles give no answer.
  JavaHandle FindClass(std::string_view name) override { return name == kPackageListerClass ? 9 : 0; }
  std::optional<std::string> CallStaticString(JavaHandle cls, std::string_view method,
                                              const std::vector<JavaArg>& args) override {
    // Recorded before the arguments are checked, so even a rejected call shows up in the list.
    calls.push_back(std::string(method));
    if (cls != 9 || args.size() != 2 || std::get<JavaHandle>(args[0]) != 7) return std::nullopt;
    // A prefix that was never set answers with an empty text, not with nullopt.
    return lists[std::get<std::string>(args[1])];
  }
  std::optional<int> CallStaticInt(JavaHandle, std::string_view method, const std::vector<JavaArg>&) override {
    calls.push_back(std::string(method));
    return 480;
  }
  bool CallStaticVoid(JavaHandle, std::string_view method, const std::vector<JavaArg>& args) override {
    // The argument count is part of the record: a toast with three arguments becomes
    // "DisplayToast/3".
    calls.push_back(std::string(method) + "/" + std::to_string(args.size()));
    return true;
  }
  // The fraction makes rounding visible: 141.6 must come out as 142, while cutting it off would
  // give 141.
  float DisplayDpi() const override { return 141.6f; }
};

struct JarLoaderTest : ::testing::Test {
  test::TestWorld world;
  ScriptedBridge* bridge = nullptr;
  void SetUp() override {
    JarLoader::ForgetProcessState();
    auto b = std::make_unique<ScriptedBridge>();
    // Taken before the move, because the engine owns the bridge afterwards. The pointer is good
    // only while the engine keeps that bridge.
    bridge = b.get();
    world.engine.SetJavaBridge(std::move(b));
    JarLoader::LoggingEnabled = true;
  }
  void TearDown() override { JarLoader::ForgetProcessState(); }
};

TEST_F(JarLoaderTest, FirstUseMakesTheBridgeObjectAndAsksThePlugIn) {
  bridge->lists["com.vantrell."] = "com.vantrell.racer,com.vantrell.bike,";
  LogCapture log;
  EXPECT_EQ(JarLoader::GetPackageList(world.engine, "com.vantrell."), "com.vantrell.racer,com.vantrell.bike,");
  EXPECT_TRUE(world.engine.Find("/JarLoaderObj"));
  // The whole log is compared, so an extra, missing or reordered message fails the test.
  const std::vector<std::string> expected = {"Running GetInstance..", "JarLoader was created", "Getting package list..",
                                             "About to get package list, here we go!", "Getting package list..",
                                             "Output: com.vantrell.racer,com.vantrell.bike,"};
  EXPECT_EQ(log.lines(), expected);
  EXPECT_EQ(JarLoader::GetDensity(world.engine), 480);
  JarLoader::DisplayToastMessage(world.engine, "hello");
  JarLoader::CancelToastMessage(world.engine);
  // Also shows that creating the bridge object calls no plug-in method: four requests, four
  // entries.
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"GetPackageList", "GetDensity", "DisplayToast/3", "ForceEndToast/0"}));
  EXPECT_TRUE(log.Has("Toast has been popped!"));
  EXPECT_TRUE(log.Has("Toast has been cancelled!"));
}

TEST_F(JarLoaderTest, AnUnattachedBridgeAnswersEmptyAndTriesAgainNextTime) {
  bridge->attachFails = true;
  // The answer is in place from the start, so the empty result below comes from the failed attach
  // and not from missing data.
  bridge->lists["com.hollin."] = "com.hollin.x,";
  LogCapture log;
  EXPECT_EQ(JarLoader::GetPackageList(world.engine, "com.hollin."), "");
  EXPECT_TRUE(log.Has("Failed to attach current thread to Java (Dalvik) VM"));
  EXPECT_TRUE(log.Has("The Java class or ActivityContext wasn't ready when getting package list!"));
  EXPECT_TRUE(log.Has("Output was null or empty!"));
  EXPECT_EQ(JarLoader::GetDensity(world.engine), 142);  // the display's dots per inch
  EXPECT_TRUE(log.Has("Failed to get display density!"));
  JarLoader::DisplayToastMessage(world.engine, "x");
  EXPECT_TRUE(log.Has("The Java class wasn't ready when displaying a toast!"));
  JarLoader::CancelToastMessage(world.engine);
  EXPECT_TRUE(log.Has("The Java class wasn't ready when cancelling a toast!"));
  // None of the four requests got as far as a plug-in method while the attach failed.
  EXPECT_TRUE(bridge->calls.empty());
  bridge->attachFails = false;
  EXPECT_EQ(JarLoader::GetPackageList(world.engine, "com.hollin."), "com.hollin.x,");
  // The capture spans the failed and the successful request, so a count of 1 proves that the retry
  // reuses the first object.
  EXPECT_EQ(log.Count("JarLoader was created"), 1);
}

TEST_F(JarLoaderTest, ASecondBridgeObjectRemovesItselfAndLoggingIsOffByDefault) {
  // The first instance has to exist already, or the component added below would not be a
  // duplicate.
  JarLoader::GetInstance(world.engine);
  LogCapture log;
  GameObject* later = world.engine.CreateObject("LaterBridge");
  later->AddComponent<JarLoader>();
  world.Frames(1);
  EXPECT_FALSE(world.engine.Find("/LaterBridge"));
  EXPECT_TRUE(log.Has("Destroyed duplicate JarLoader!"));
  JarLoader::LoggingEnabled = false;
  // Drops the messages logged so far, so that anything found below must come from the next call.
  log.Clear();
  JarLoader::GetPackageList(world.engine, "com.vantrell.");
  EXPECT_TRUE(log.lines().empty());
}

TEST(DesktopJavaBridge, ListsInstalledPackagesByPrefixFromTheDataFolder) {
  test::TempDir dir;
  dir.Write("installed_packages.txt",
            "com.vantrell.racer\n  com.hollin.ferry  \r\n# a comment\n\ncom.vantrell.bike\nbad name\nx,y\n"
            "org.other.app\n");
  DesktopJavaBridge bridge(dir.path());
  const JavaHandle cls = bridge.FindClass(kPackageListerClass);
  ASSERT_NE(cls, 0u);
  const JavaHandle activity = bridge.CurrentActivity();
  // Matches keep the order of the file and each is followed by a comma, the last one too.
  EXPECT_EQ(bridge.CallStaticString(cls, "GetPackageList", {activity, std::string("com.vantrell.")}).value_or("?"),
            "com.vantrell.racer,com.vantrell.bike,");
  EXPECT_EQ(bridge.CallStaticString(cls, "GetPackageList", {activity, std::string("com.hollin.")}).value_or("?"),
            "com.hollin.ferry,");
  // No match is a valid empty answer, while an unknown method gives nullopt. The "?" fallback
  // keeps the two apart.
  EXPECT_EQ(bridge.CallStaticString(cls, "GetPackageList", {activity, std::string("net.")}).value_or("?"), "");
  EXPECT_FALSE(bridge.CallStaticString(cls, "NoSuchMethod", {}));
  EXPECT_EQ(bridge.FindClass("java.lang.Object"), 0u);
  bridge.SetDisplayDpi(109.7f);
  // 109.7 is rounded up to 110, not cut to 109.
  EXPECT_EQ(bridge.CallStaticInt(cls, "GetDensity", {activity}).value_or(0), 110);
  double now = 10;
  // The clock reads the local variable by reference. A toast shown at 10 for 5 seconds is already
  // gone at exactly 15.
  bridge.SetClock([&] { return now; });
  EXPECT_TRUE(bridge.CallStaticVoid(cls, "DisplayToast", {activity, std::string("Saved"), 5}));
  EXPECT_EQ(bridge.Notice(now).value_or("?"), "Saved");
  EXPECT_FALSE(bridge.Notice(15.0));
  // The clock still stands at 10, when the toast would be visible, so only this call can explain
  // its absence.
  EXPECT_TRUE(bridge.CallStaticVoid(cls, "ForceEndToast", {}));
  EXPECT_FALSE(bridge.Notice(now));
  // No file, or an oversized one: nothing counts as installed.
  test::TempDir empty;
  DesktopJavaBridge none(empty.path());
  EXPECT_EQ(none.CallStaticString(cls, "GetPackageList", {activity, std::string("com.")}).value_or("?"), "");
  // The text starts with "c", so the query below would match if the oversized file were read.
  empty.Write("installed_packages.txt", std::string(DesktopJavaBridge::kMaxListBytes + 10, 'c'));
  EXPECT_EQ(none.CallStaticString(cls, "GetPackageList", {activity, std::string("c")}).value_or("?"), "");
  // A pipe in its place is refused at once instead of waiting for a writer.
  std::filesystem::remove(empty.path() / "installed_packages.txt");
  // mkfifo fails on an existing path, so the regular file has to be removed first.
  ASSERT_EQ(::mkfifo((empty.path() / "installed_packages.txt").c_str(), 0600), 0);
  EXPECT_EQ(none.CallStaticString(cls, "GetPackageList", {activity, std::string("c")}).value_or("?"), "");
}

}  // namespace
}  // namespace curb
