// The saved rows of the settings table, through PlayerSettings: a fresh store reads each row's
// default, a read out of range is held to the range, and every value the row allows survives a save.
#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "state/PlayerSettings.h"
#include "state/SettingsTable.h"

namespace curb {
namespace {

// The values the row lets the player choose.
std::vector<int> Allowed(const setting::Row& row) {
  if (!row.choices.empty()) return {row.choices.begin(), row.choices.end()};
  std::vector<int> out;
  for (int v = row.min; v <= row.max; v += row.step) out.push_back(v);
  return out;
}

TEST(SettingsTable, AFreshStoreReadsEachRowsDefault) {
  auto prefs = PrefsStore::OpenInMemory();
  const PlayerSettings loaded = PlayerSettings::Load(*prefs);
  const PlayerSettings built;
  for (const setting::Row& row : setting::kRows) {
    if (!row.saved()) continue;
    EXPECT_EQ(loaded.Get(row.id), row.defaultValue) << row.key;
    EXPECT_EQ(built.Get(row.id), row.defaultValue) << row.key;
    EXPECT_EQ(Read(*prefs, row.savedKey()), row.defaultValue) << row.key;
  }
}

TEST(SettingsTable, ReadsOutOfRangeAreHeldToTheRange) {
  for (const setting::Row& row : setting::kRows) {
    if (!row.saved()) continue;
    SCOPED_TRACE(row.key);
    struct Case {
      int saved, read;
    } cases[] = {{row.max + 1, row.max}, {2'000'000'000, row.max}, {row.min, row.min}, {row.max, row.max},
                 // A switch reads any value but 0 as on; other rows below their range as never chosen or
                 // the least.
                 {row.min - 7, row.max - row.min == 1 ? row.max : row.unset.value_or(row.min)}};
    for (const Case& c : cases) {
      auto prefs = PrefsStore::OpenInMemory();
      prefs->SetInt(row.key, c.saved);
      EXPECT_EQ(PlayerSettings::Load(*prefs).Get(row.id), c.read) << c.saved;
    }
  }
}

TEST(SettingsTable, EveryAllowedValueSurvivesASaveAndNeverChosenIsNotWritten) {
  for (const setting::Row& row : setting::kRows) {
    if (!row.saved()) continue;
    SCOPED_TRACE(row.key);
    for (int value : Allowed(row)) {
      auto prefs = PrefsStore::OpenInMemory();
      PlayerSettings s;
      s.Set(row.id, value);
      s.Save(*prefs);
      EXPECT_EQ(prefs->GetInt(row.key, -12345), value);
      EXPECT_EQ(PlayerSettings::Load(*prefs).Get(row.id), value);
    }
    if (row.unset) {
      auto prefs = PrefsStore::OpenInMemory();
      PlayerSettings{}.Save(*prefs);
      EXPECT_EQ(prefs->GetInt(row.key, -12345), -12345);
    }
  }
}

TEST(SettingsTable, KeysAndOptionsAreOneRowEach) {
  for (size_t i = 0; i < std::size(setting::kRows); ++i) {
    for (size_t j = i + 1; j < std::size(setting::kRows); ++j) {
      const setting::Row& a = setting::kRows[i];
      const setting::Row& b = setting::kRows[j];
      EXPECT_NE(a.key, b.key);
      if (!a.flag.empty()) {
        EXPECT_NE(a.flag, b.flag);
      }
      if (!a.env.empty()) {
        EXPECT_NE(a.env, b.env);
      }
    }
    if (!setting::kRows[i].flag.empty()) {
      EXPECT_EQ(setting::FindFlag(setting::kRows[i].flag), &setting::kRows[i]);
    }
  }
  EXPECT_EQ(setting::FindFlag("--headless"), nullptr);
}

TEST(SettingsTable, TheMenuOpensAtTheRunsLevelElseTheSavedOneElseMedium) {
  struct Case {
    const char* forTheRun;
    int saved, level;
  } cases[] = {{"", -1, kMenuQuality}, {"", 1, 1}, {"4", 1, 4}, {"4", -1, 4}, {"9", -1, 5}, {"", 7, 5}, {"-3", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forTheRun) + " " + std::to_string(c.saved));
    EXPECT_EQ(MenuQuality(c.forTheRun, c.saved), c.level);
  }
}

}  // namespace
}  // namespace curb
