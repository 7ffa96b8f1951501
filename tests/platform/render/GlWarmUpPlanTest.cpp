// Which passes the first frame's warm-up draws, and when it stands down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <sched.h>

#include "platform/render/GlWarmUp.h"

namespace curb {
namespace {

// Flattens the groups in their order and leaves out plan.later, so a pass found in the result is
// one drawn for the first frame.
std::vector<WarmPass> AllPasses(const WarmUpPlan& plan) {
  std::vector<WarmPass> all;
  for (const auto& g : plan.groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}

// True for exactly one occurrence, so a pass put into two groups fails an EXPECT_TRUE just as a
// missing one does.
bool Has(const std::vector<WarmPass>& passes, WarmPass p) { return std::count(passes.begin(), passes.end(), p) == 1; }

// Each case departs in one point from a setup that would get a plan: a software renderer, an empty
// environment and 8 processors.
TEST(GlWarmUpPlan, StandsDownWithAReasonWhenItCannotHelp) {
  struct Case {
    const char* what;
    bool software;
    WarmUpEnvironment env;
    int processors;
  } cases[] = {
      {"a GPU", false, {}, 8},
      {"the driver's cache off", true, {.driverCacheOff = true}, 8},
      {"turned off", true, {.turnedOff = true}, 8},
      {"one processor", true, {}, 1},
      {"programs kept by an earlier start", true, {.keptPrograms = true}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WarmUpPlan plan = PlanWarmUp(QualityForLevel(2, c.software), c.software, c.env, c.processors);
    EXPECT_TRUE(plan.groups.empty());
    EXPECT_EQ(plan.workers, 0u);
    EXPECT_FALSE(plan.whyNone.empty());
  }
}

// The worker count is the smaller of processors and passes: level 1 has five passes, so 16
// processors still give 5 workers, while level 2 has six and gets 4 workers on 4 processors.
TEST(GlWarmUpPlan, EveryPassOfTheLevelOnceWithAWorkerAProcessor) {
  struct Case {
    int level, processors;
    bool shadow, smoothing;
    size_t workers;
    bool litSplit;  // the lit pass's two variants on workers of their own
  } cases[] = {{1, 16, false, false, 5, true}, {2, 16, true, false, 6, true}, {3, 16, true, true, 6, true},
               {2, 4, true, false, 4, false}, {3, 2, true, true, 2, false}, {2, 6, true, false, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " on " + std::to_string(c.processors));
    const WarmUpPlan plan = PlanWarmUp(QualityForLevel(c.level, true), true, {}, c.processors);
    EXPECT_EQ(plan.workers, c.workers);
    EXPECT_TRUE(plan.whyNone.empty());
    const std::vector<WarmPass> all = AllPasses(plan);
    for (WarmPass p : {WarmPass::Lit, WarmPass::SeeThrough, WarmPass::Sky, WarmPass::UiText}) EXPECT_TRUE(Has(all, p)) << int(p);
    EXPECT_EQ(Has(all, WarmPass::Shadow), c.shadow);
    // The 3D pass reaches the window one way: smoothed or copied.
    EXPECT_EQ(Has(all, WarmPass::Smoothing), c.smoothing);
    EXPECT_EQ(Has(all, WarmPass::Copy), !c.smoothing);
    // Pictures come after the first frame, which does not wait for them.
    EXPECT_FALSE(Has(all, WarmPass::UiPicture));
    EXPECT_TRUE(Has(plan.later, WarmPass::UiPicture));
    // The costliest first; never more workers than groups to take.
    ASSERT_FALSE(plan.groups.empty());
    EXPECT_EQ(plan.groups[0][0], WarmPass::Lit);
    EXPECT_LE(plan.workers, plan.groups.size());
    // With a processor for each pass Lit sits alone in its group; level 2 on 4 processors has six
    // passes to place, so Lit shares.
    EXPECT_EQ(plan.groups[0].size() == 1, c.litSplit);
  }
}

TEST(GlWarmUpPlan, CountsTheProcessorsThisThreadMayRunOn) {
  // A thread held to one processor, as `taskset` or a container holds a whole process.
  int counted = 0;
  // The mask is set on a thread of its own, because a pid of 0 means the calling thread and the
  // test's own thread must keep its processors.
  std::thread held([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    // The processor the thread is on now is one it may use; a fixed number such as 0 could lie
    // outside a container's set, and the call below would fail.
    CPU_SET(sched_getcpu(), &one);
    // A failed ASSERT leaves only this lambda, so counted stays 0 and the check after the join
    // fails too.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    counted = ProcessorsToRunOn();
  });
  held.join();
  EXPECT_EQ(counted, 1);
  EXPECT_GE(ProcessorsToRunOn(), 1);
}

TEST(GlWarmUpPlan, ReadsTheDriverCacheAndItsOwnSwitchFromTheEnvironment) {
  struct Case {
    const char* cacheOff;
    const char* own;
    bool driverCacheOff, turnedOff;
  } cases[] = {
      {nullptr, nullptr, false, false}, {"true", nullptr, true, false}, {"1", "1", true, false},
      {"false", "0", false, true},      {nullptr, "0", false, true},
  };
  const char* savedCache = std::getenv("MESA_SHADER_CACHE_DISABLE");
  const char* savedOwn = std::getenv("CURB_GL_WARMUP");
  // Copied before the first setenv, which may invalidate the pointers getenv returned. The
  // pointers themselves are later only tested for null, to tell an unset variable from an empty
  // one.
  const std::string cache = savedCache ? savedCache : "", own = savedOwn ? savedOwn : "";
  auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cacheOff ? c.cacheOff : "-") + " " + (c.own ? c.own : "-"));
    set("MESA_SHADER_CACHE_DISABLE", c.cacheOff);
    set("CURB_GL_WARMUP", c.own);
    // The checks in this loop are EXPECT, since an ASSERT would return before the variables are
    // put back and leak the case into later tests.
    const WarmUpEnvironment env = WarmUpEnvironment::FromProcess();
    EXPECT_EQ(env.driverCacheOff, c.driverCacheOff);
    EXPECT_EQ(env.turnedOff, c.turnedOff);
  }
  set("MESA_SHADER_CACHE_DISABLE", savedCache ? cache.c_str() : nullptr);
  set("CURB_GL_WARMUP", savedOwn ? own.c_str() : nullptr);
}

}  // namespace
}  // namespace curb
