/*
 * Checks the stored names that the key helpers build from a number, and what Read gives for a key
 * before and after a Write, on an in-memory store.
 */
#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

TEST(SavedKeys, ComposedKeysAreThePrefixAndPlainDigits) {
  // The helpers run as the table is filled and are held against literal names. IAS_ADSlot puts an
  // underscore before its number and the others do not: slot 4 gives IAS_ADSlot_4, level 12 gives
  // LevelUnLock12.
  struct Case {
    std::string key, expected;
  } cases[] = {
      {keys::LevelUnLock(0), "LevelUnLock0"},
      {keys::LevelUnLock(12), "LevelUnLock12"},
      {keys::LevelUnLock(20), "LevelUnLock20"},
      {keys::StuntLevelUnLock(3), "StuntLevelUnLock3"},
      {keys::LevelCompleted(0), "LevelCompleted0"},
      {keys::StuntLevelCompleted(19), "StuntLevelCompleted19"},
      {keys::CityEventBest(1), "CityEventBest1"},
      {keys::IAS_ADSlot(0), "IAS_ADSlot_0"},
      {keys::IAS_ADSlot(4), "IAS_ADSlot_4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(SavedKeys, FirstLaunchReadsTheDefaults) {
  auto prefs = PrefsStore::OpenInMemory();
  EXPECT_EQ(Read(*prefs, keys::npa), 1);  // the one key whose default is not 0
  for (const SavedKey* k : {&keys::MainMenu, &keys::ModeSelection, &keys::ParkingLevel, &keys::StuntLevels,
                            &keys::FreeLevels, &keys::parkingmode, &keys::SelectedCar, &keys::NumberOfCoin,
                            &keys::PolicyCheck, &keys::yesprivacy})
    EXPECT_EQ(Read(*prefs, *k), 0) << k->name;
  EXPECT_EQ(Read(*prefs, keys::LevelUnLock(5)), 0);
  Write(*prefs, keys::npa, 0);
  EXPECT_EQ(Read(*prefs, keys::npa), 0);  // a written 0 is not the default
  Write(*prefs, keys::LevelUnLock(4), 1);
  // Read by the literal name, so the test also shows which name Write stored the composed key
  // under.
  EXPECT_EQ(prefs->GetInt("LevelUnLock4"), 1);
}

}  // namespace
}  // namespace curb
