// A level's bests in the store: each only ever improves, a stunt course keeps no precision, damaged
// values read as no result, and the bests survive the store being closed and opened again.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/BestResults.h"
#include "state/SavedKeys.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

TEST(BestResults, KeysAreTheLevelsComposedKeys) {
  const BestKeys p = BestKeys::For(0, 7), s = BestKeys::For(1, 12);
  EXPECT_EQ(p.stars, "LevelBestStars7");
  EXPECT_EQ(p.time, "LevelBestTime7");
  EXPECT_EQ(p.precision, "LevelBestPrecision7");
  EXPECT_EQ(s.stars, "StuntLevelBestStars12");
  EXPECT_EQ(s.time, "StuntLevelBestTime12");
  EXPECT_EQ(s.precision, "");
}

TEST(BestResults, EachBestOnlyEverImproves) {
  auto prefs = PrefsStore::OpenInMemory();
  const BestKeys k = BestKeys::Parking(3);
  const struct {
    LevelResult finish;
    Improvement improved;  // stars, time, precision
    LevelResult best;      // after it
  } steps[] = {
      {{2, 30000, 70}, {true, true, true}, {2, 30000, 70}},     // the first finish is a best in all
      {{2, 30000, 70}, {false, false, false}, {2, 30000, 70}},  // the same again betters nothing
      {{1, 45000, 40}, {false, false, false}, {2, 30000, 70}},  // a worse one leaves every best
      {{1, 25000, 60}, {false, true, false}, {2, 25000, 70}},   // quicker only: the time alone
      {{3, 28000, 90}, {true, false, true}, {3, 25000, 90}},    // more stars and precision, slower
      {{3, 24999, 90}, {false, true, false}, {3, 24999, 90}},
      {{0, 0, -1}, {false, false, false}, {3, 24999, 90}},      // no result betters nothing
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    SCOPED_TRACE("finish " + std::to_string(i));
    const Improvement up = KeepBest(*prefs, k, s.finish);
    EXPECT_EQ(up.stars, s.improved.stars);
    EXPECT_EQ(up.time, s.improved.time);
    EXPECT_EQ(up.precision, s.improved.precision);
    EXPECT_EQ(up.any(), s.improved.stars || s.improved.time || s.improved.precision);
    const LevelResult best = ReadBest(*prefs, k);
    EXPECT_EQ(best.stars, s.best.stars);
    EXPECT_EQ(best.timeMs, s.best.timeMs);
    EXPECT_EQ(best.precision, s.best.precision);
  }
}

TEST(BestResults, AStuntCourseKeepsStarsAndTimeAndNoPrecision) {
  auto prefs = PrefsStore::OpenInMemory();
  const Improvement up = KeepBest(*prefs, BestKeys::Stunt(0), {2, 41000, 77});
  EXPECT_TRUE(up.stars && up.time);
  EXPECT_FALSE(up.precision);
  EXPECT_EQ(prefs->GetInt("StuntLevelBestStars0"), 2);
  EXPECT_EQ(prefs->GetInt("StuntLevelBestTime0"), 41000);
  EXPECT_EQ(ReadBest(*prefs, BestKeys::Stunt(0)).precision, -1);
}

TEST(BestResults, DamagedValuesReadAsNoResultWithOneLineAndARealResultReplacesThem) {
  auto prefs = PrefsStore::OpenInMemory();
  prefs->SetInt("LevelBestStars4", 9);
  prefs->SetInt("LevelBestTime4", -20);
  prefs->SetInt("LevelBestPrecision4", 140);
  LogCapture log;
  const LevelResult read = ReadBest(*prefs, BestKeys::Parking(4));
  EXPECT_EQ(read.stars, 0);
  EXPECT_EQ(read.timeMs, 0);
  EXPECT_EQ(read.precision, -1);
  EXPECT_TRUE(log.Has("results: saved LevelBestStars4 = 9 is out of range; taken as no result"));
  EXPECT_EQ(prefs->GetInt("LevelBestStars4"), 9) << "reading rewrites nothing";
  EXPECT_TRUE(KeepBest(*prefs, BestKeys::Parking(4), {1, 50000, 10}).any());
  EXPECT_EQ(prefs->GetInt("LevelBestStars4"), 1);
  EXPECT_EQ(prefs->GetInt("LevelBestTime4"), 50000);
  EXPECT_EQ(prefs->GetInt("LevelBestPrecision4"), 10);
}

TEST(BestResults, BestsSurviveReopeningTheStore) {
  test::TempDir dir;
  {
    auto store = PrefsStore::Open(dir.path());
    ASSERT_TRUE(store->persistent());
    KeepBest(*store, BestKeys::Parking(2), {3, 21500, 88});
    KeepBest(*store, BestKeys::Stunt(5), {2, 47000, -1});
  }
  auto store = PrefsStore::Open(dir.path());
  const LevelResult p = ReadBest(*store, BestKeys::Parking(2)), s = ReadBest(*store, BestKeys::Stunt(5));
  EXPECT_EQ(p.stars, 3);
  EXPECT_EQ(p.timeMs, 21500);
  EXPECT_EQ(p.precision, 88);
  EXPECT_EQ(s.stars, 2);
  EXPECT_EQ(s.timeMs, 47000);
  // And a worse finish after the restart leaves them.
  EXPECT_FALSE(KeepBest(*store, BestKeys::Parking(2), {2, 30000, 50}).any());
  EXPECT_EQ(ReadBest(*store, BestKeys::Parking(2)).stars, 3);
}

}  // namespace
}  // namespace curb
