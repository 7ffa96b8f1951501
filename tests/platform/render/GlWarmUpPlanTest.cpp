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
  } cases[] = {
      {"a GPU", false, {}},
      {"the driver's cache off", true, {.driverCacheOff = true}},
      {"turned off", true, {.turnedOff = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WarmUpPlan plan = PlanWarmUp(QualityForLevel(2, c.software), c.software, c.env);
    EXPECT_TRUE(plan.workers.empty());
    EXPECT_FALSE(plan.whyNone.empty());
  }
}

TEST(GlWarmUpPlan, EveryPassOfTheLevelOnceSplitOverTwoWorkers) {
  struct Case {
    int level;
    bool shadow, smoothing;
  } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const WarmUpPlan plan = PlanWarmUp(QualityForLevel(c.level, true), true, {});
    ASSERT_EQ(plan.workers.size(), 2u);
    EXPECT_TRUE(plan.whyNone.empty());
    const std::vector<WarmPass> all = AllPasses(plan);
    for (WarmPass p : {WarmPass::Lit, WarmPass::LitTextured, WarmPass::SeeThroughTextured, WarmPass::Sky, WarmPass::Copy,
                       WarmPass::Ui})
      EXPECT_TRUE(Has(all, p)) << int(p);
    EXPECT_EQ(Has(all, WarmPass::Shadow), c.shadow);
    EXPECT_EQ(Has(all, WarmPass::Smoothing), c.smoothing);
    // The two costliest variants never wait for each other.
    const auto& first = plan.workers[0];
    EXPECT_NE(Has(first, WarmPass::Lit), Has(first, WarmPass::LitTextured));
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
