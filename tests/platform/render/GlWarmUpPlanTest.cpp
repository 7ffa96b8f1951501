// Which passes the first frame's warm-up draws, and when it stands down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/GlWarmUp.h"

namespace curb {
namespace {

std::vector<WarmPass> AllPasses(const WarmUpPlan& plan) {
  std::vector<WarmPass> all;
  for (const auto& w : plan.workers) all.insert(all.end(), w.begin(), w.end());
  return all;
}

bool Has(const std::vector<WarmPass>& passes, WarmPass p) { return std::count(passes.begin(), passes.end(), p) == 1; }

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
    EXPECT_TRUE(plan.workers.empty());
    EXPECT_FALSE(plan.whyNone.empty());
  }
}

TEST(GlWarmUpPlan, EveryPassOfTheLevelOnceOnAtMostAWorkerAProcessorBesideTheMainThread) {
  struct Case {
    int level, processors;
    bool shadow, smoothing;
    size_t workers;
  } cases[] = {{1, 16, false, false, 5}, {2, 16, true, false, 6}, {3, 16, true, true, 6}, {2, 4, true, false, 3},
               {3, 2, true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " on " + std::to_string(c.processors));
    const WarmUpPlan plan = PlanWarmUp(QualityForLevel(c.level, true), true, {}, c.processors);
    ASSERT_EQ(plan.workers.size(), c.workers);
    EXPECT_TRUE(plan.whyNone.empty());
    const std::vector<WarmPass> all = AllPasses(plan);
    for (WarmPass p : {WarmPass::Lit, WarmPass::LitTextured, WarmPass::SeeThroughTextured, WarmPass::Sky, WarmPass::Copy,
                       WarmPass::Ui})
      EXPECT_TRUE(Has(all, p)) << int(p);
    EXPECT_EQ(Has(all, WarmPass::Shadow), c.shadow);
    EXPECT_EQ(Has(all, WarmPass::Smoothing), c.smoothing);
    // With a processor to spare the two costliest variants never wait for each other.
    if (c.workers > 1) {
      for (const auto& w : plan.workers) EXPECT_FALSE(Has(w, WarmPass::Lit) && Has(w, WarmPass::LitTextured));
    }
  }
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
  const std::string cache = savedCache ? savedCache : "", own = savedOwn ? savedOwn : "";
  auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cacheOff ? c.cacheOff : "-") + " " + (c.own ? c.own : "-"));
    set("MESA_SHADER_CACHE_DISABLE", c.cacheOff);
    set("CURB_GL_WARMUP", c.own);
    const WarmUpEnvironment env = WarmUpEnvironment::FromProcess();
    EXPECT_EQ(env.driverCacheOff, c.driverCacheOff);
    EXPECT_EQ(env.turnedOff, c.turnedOff);
  }
  set("MESA_SHADER_CACHE_DISABLE", savedCache ? cache.c_str() : nullptr);
  set("CURB_GL_WARMUP", savedOwn ? own.c_str() : nullptr);
}

}  // namespace
}  // namespace curb
