#pragma once
// Every key of the preferences store, in one place (the settings' keys in the settings table). Values
// are 32-bit integers; a key never written reads as its default. Nobody writes a key literal anywhere
// else.

#include <string>
#include <string_view>

namespace curb {

class PrefsStore;

/// A fixed key with the value a read yields when it was never written.
struct SavedKey {
  std::string_view name;
  int defaultValue;
};

namespace keys {

// 1 while the menu scene is current, 0 while the gameplay scene is; picks the loading-advert panel.
inline constexpr SavedKey MainMenu{"MainMenu", 0};
// Chosen game mode: 0 parking, 1 stunt, 2 free drive.
inline constexpr SavedKey ModeSelection{"ModeSelection", 0};
// Chosen level of each mode, counted from 0; Next moves parking and stunt on, 19 at most.
inline constexpr SavedKey ParkingLevel{"ParkingLevel", 0};
inline constexpr SavedKey StuntLevels{"StuntLevels", 0};
inline constexpr SavedKey FreeLevels{"FreeLevels", 0};
// 1 when the last level chosen was a parking level: the countdown runs and is stopped at the end.
inline constexpr SavedKey parkingmode{"parkingmode", 0};
// Index of the player's car in the garage list (the same index in the gameplay scene's car list).
inline constexpr SavedKey SelectedCar{"SelectedCar", 0};
// The coin balance.
inline constexpr SavedKey NumberOfCoin{"NumberOfCoin", 0};
// Written by the menu, read by nothing.
inline constexpr SavedKey Cars{"Cars", 0};
inline constexpr SavedKey FuelTank{"FuelTank", 0};
inline constexpr SavedKey review{"review", 0};
// Ad personalisation: 1 non-personalised ads, 0 personalised allowed.
inline constexpr SavedKey npa{"npa", 1};
// 1 once the consent panel has been answered.
inline constexpr SavedKey PolicyCheck{"PolicyCheck", 0};
// 1 once the consent panel has been answered; allows a banner at ad start-up.
inline constexpr SavedKey yesprivacy{"yesprivacy", 0};

// The player's settings (MasterVolume ... SteerSensitivity) are rows of the settings table,
// src/state/settings.json, with their defaults and ranges; state/SettingsTable.h declares their
// keys here, in namespace keys, from it.

/// The largest level index Next moves to.
inline constexpr int kLastLevelIndex = 19;

// Composed keys: the prefix directly followed by n in plain decimal digits ("LevelUnLock12").
// n is a level or screen index, never negative.
/// 1: parking level n is unlocked.
std::string LevelUnLock(int n);
/// 1: stunt level n is unlocked.
std::string StuntLevelUnLock(int n);
/// 1: parking level n has been completed at least once (written with the next level's unlock).
std::string LevelCompleted(int n);
/// 1: stunt level n has been completed at least once.
std::string StuntLevelCompleted(int n);
/// Parking level n's best grade, 1 to 3 stars (0: never completed).
std::string LevelBestStars(int n);
/// Parking level n's quickest park, milliseconds from the start to standing in the bay (0: none).
std::string LevelBestTime(int n);
/// Parking level n's most exact park, the precision in percent, 0 to 100 (never written: none).
std::string LevelBestPrecision(int n);
/// Stunt level n's best grade, 1 to 3 stars (0: never completed).
std::string StuntLevelBestStars(int n);
/// Stunt level n's quickest run, milliseconds from the start to the finish (0: none).
std::string StuntLevelBestTime(int n);
/// Cross-promotion rotation position of promotion screen n + 1.
std::string IAS_ADSlot(int n);
/// The key bound to a driving or panel action ("KeyThrottle"): a USB HID usage id; never written or
/// out of range: the default key.
std::string KeyBinding(std::string_view action);
/// The gamepad button bound to the action ("PadThrottle"): its index in SDL's game-controller order
/// plus one, so that a never-written 0 means the default.
std::string PadBinding(std::string_view action);

}  // namespace keys

/// a + b held at the ends of the 32-bit range: a balance or level index near them stops there
/// instead of wrapping to the other sign.
int SaturatingAdd(int a, int b);

/// Reads a fixed key (its own default when never written).
int Read(const PrefsStore& prefs, const SavedKey& key);
void Write(PrefsStore& prefs, const SavedKey& key, int value);
/// Reads a composed or per-car key (default 0).
int Read(const PrefsStore& prefs, std::string_view key);
void Write(PrefsStore& prefs, std::string_view key, int value);

}  // namespace curb
