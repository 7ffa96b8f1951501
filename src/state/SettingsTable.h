#pragma once
// The settings table: one row per setting with its key, default, range, step, screen label, option,
// environment variable and help. The rows are written once, in src/state/settings.json; the build
// makes them into `setting::kRows` (and a `setting::k<Name>` per row, "store-url" -> kStoreUrl), and
// the saved rows' keys into `keys::<Key>`. The settings screen's generator reads the same file.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/UrlRules.h"
#include "state/SavedKeys.h"

namespace curb {
namespace setting {

enum class Id : int;  // one per row, in the file's order

enum class Type {
  Amount,   ///< saved whole number; the screen steps it by `step` and stops at the ends
  Choice,   ///< saved whole number; the screen steps through the choices and goes round
  Text,     ///< run setting (command line, environment), not saved
  Address,  ///< run setting checked by the URL rules
};

/// One setting. Fields that a row has no use for stay empty.
struct Row {
  Id id;
  std::string_view key;  ///< the preferences key of a saved row, or the run setting's name
  Type type;
  int defaultValue = 0;         ///< saved rows: the value a never-written key reads as
  int min = 0;                  ///< saved rows: the range a read is held to (with `unset`)
  int max = 0;
  int step = 1;                 ///< amounts: one press of the screen's arrows
  std::optional<int> unset;     ///< a value below `min` meaning never chosen
  std::string_view text;        ///< run settings: the default; empty when the game works one out
  std::span<const int> choices;             ///< the values the screen offers; empty: min..max
  std::span<const std::string_view> names;  ///< what the screen shows for each choice (or min..max)
  std::span<const std::string_view> schemes;  ///< addresses: the schemes taken, lower case
  bool query = true;                        ///< addresses: a query may follow
  std::string_view unit;                    ///< shown after an amount ("%")
  std::string_view label;                   ///< the screen's row name; empty: not on the screen
  int screenRow = -1;                       ///< its row on the screen, counted from 0
  std::string_view flag;                    ///< command-line option ("--quality"); empty: none
  std::string_view arg;                     ///< the option's value in --help ("N", "URL")
  std::string_view env;                     ///< environment variable; empty: none
  std::string_view help;                    ///< --help text; {min}, {max}, {names} are filled in
  std::string_view shownDefault;            ///< --help's words for a default worked out at run time

  constexpr bool saved() const { return type == Type::Amount || type == Type::Choice; }
  constexpr SavedKey savedKey() const { return SavedKey{key, defaultValue}; }
  /// `value` held to the row's range; a value below it reads as `unset` where the row has one.
  constexpr int Clamp(int value) const { return std::clamp(value, unset ? *unset : min, max); }
  /// What an address row takes.
  constexpr UrlRules rules() const { return UrlRules{schemes, query}; }
};

}  // namespace setting
}  // namespace curb

#include "state/SettingRows.inc"

namespace curb::setting {

constexpr const Row& Get(Id id) { return kRows[static_cast<size_t>(id)]; }

/// The row whose command-line option is `flag`, or null.
const Row* FindFlag(std::string_view flag);

/// `value` of an address row checked by its URL rules: the address (scheme in lower case), or
/// nothing and `why` ("takes an http or https address without a query; it has a query").
std::optional<std::string> CheckAddress(const Row& row, std::string_view value, std::string& why);

/// The --help line of a row with an option (several lines when long), each ending in '\n'.
std::string HelpLines(const Row& row);

/// What an option of a saved row takes, for messages: "a whole number from 0 to 5",
/// "0 (arrows), 1 (tilt) or 2 (steering wheel)".
std::string RangeText(const Row& row);

}  // namespace curb::setting
