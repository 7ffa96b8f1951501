/*
 * Holds the compile-time check of the generated rows and turns rows into lookups, address checks
 * and text at run time. TableIsSound() walks kRows once during the build, so the functions below
 * it can rely on ranges, choices and names that agree. HelpLines() fills a row's placeholders
 * first and only then wraps the text, because wrapping needs the final word lengths. RangeText()
 * and HelpLines() share NamedValues(), so messages and help number the choices alike.
 */
#include "state/SettingsTable.h"

#include <cctype>

namespace curb::setting {
namespace {

// What the build cannot see in settings.json: a default out of its range, names that do not match
// the choices, a row that the screen could not step.
constexpr bool RowIsSound(const Row& row, size_t index) {
  // Get() uses the id as an index into kRows, so a row out of order would hand callers another
  // setting.
  if (static_cast<size_t>(row.id) != index || row.key.empty()) return false;
  if (!row.saved()) return row.label.empty() && (row.type != Type::Address || !row.schemes.empty());
  // The step must land exactly on max: 0 to 100 by 5 passes, by 30 fails with 10 left over. The
  // step is tested before the remainder, so a zero step never divides.
  if (row.min > row.max || row.step <= 0 || (row.max - row.min) % row.step != 0) return false;
  // Clamp() takes `unset` as its lower bound, so at or above min it would cut off valid values.
  if (row.unset && *row.unset >= row.min) return false;
  if (row.Clamp(row.defaultValue) != row.defaultValue) return false;
  for (size_t i = 0; i < row.choices.size(); ++i)
    if (row.choices[i] < row.min || row.choices[i] > row.max || (i > 0 && row.choices[i] <= row.choices[i - 1]))
      return false;
  // Without choices each whole number in the range needs a name, whatever the step: 0 to 2 takes
  // three.
  const size_t values = row.choices.empty() ? size_t(row.max - row.min + 1) : row.choices.size();
  return row.names.empty() || row.names.size() == values;
}

constexpr bool TableIsSound() {
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (!RowIsSound(kRows[i], i)) return false;
  return true;
}
static_assert(TableIsSound(), "src/state/settings.json holds a row that does not add up");

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the
  // unsigned cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "0 arrows, 1 tilt, 2 steering wheel" (or with the numbers' names in brackets and an "or").
std::string NamedValues(const Row& row, bool forAMessage) {
  std::string out;
  for (size_t i = 0; i < row.names.size(); ++i) {
    if (i > 0) out += forAMessage && i + 1 == row.names.size() ? " or " : ", ";
    const int value = row.choices.empty() ? row.min + int(i) : row.choices[i];
    out += std::to_string(value) + (forAMessage ? " (" + Lower(row.names[i]) + ")" : " " + Lower(row.names[i]));
  }
  return out;
}

void Replace(std::string& text, std::string_view from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

const Row* FindFlag(std::string_view flag) {
  // Rows without an option are skipped, or an empty argument would match the first of them.
  for (const Row& row : kRows)
    if (!row.flag.empty() && row.flag == flag) return &row;
  return nullptr;
}

std::optional<std::string> CheckAddress(const Row& row, std::string_view value, std::string& why) {
  std::string reason;
  auto address = CheckUrl(value, row.rules(), &reason);
  if (!address) why = "takes " + DescribeUrlRules(row.rules()) + "; " + reason;
  return address;
}

std::string RangeText(const Row& row) {
  // A named row that lists its choices still gets the plain range text; only names over min..max
  // are spelled out.
  if (!row.names.empty() && row.choices.empty()) return NamedValues(row, true);
  return "a whole number from " + std::to_string(row.min) + " to " + std::to_string(row.max);
}

std::string HelpLines(const Row& row) {
  std::string help(row.help);
  Replace(help, "{min}", std::to_string(row.min));
  Replace(help, "{max}", std::to_string(row.max));
  Replace(help, "{names}", NamedValues(row, false));
  if (row.type == Type::Address) help += ", " + DescribeUrlRules(row.rules());
  if (!row.env.empty()) {
    help += " (env " + std::string(row.env);
    if (!row.text.empty()) help += ", default " + std::string(row.text);
    if (!row.shownDefault.empty()) help += "; default " + std::string(row.shownDefault);
    help += ")";
  }
  // The option in a column of 20, the text beside it, broken between words at 110 columns.
  constexpr size_t kColumn = 22, kWidth = 110;
  std::string option = "  " + std::string(row.flag) + (row.arg.empty() ? "" : " " + std::string(row.arg));
  // An option of 22 characters or more gets a single space instead of padding, so its help starts
  // further right.
  std::string out = option.size() < kColumn ? option + std::string(kColumn - option.size(), ' ') : option + " ";
  size_t lineStart = 0;
  for (size_t at = 0; at < help.size();) {
    size_t end = help.find(' ', at);
    if (end == std::string::npos) end = help.size();
    const std::string word = help.substr(at, end - at);
    // The second condition keeps a word that is too long by itself on the current line when only
    // the indent precedes it; otherwise a line of blanks would be left behind.
    if (out.size() - lineStart + word.size() > kWidth && out.size() - lineStart > kColumn) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "\n";
      lineStart = out.size();
      out += std::string(kColumn, ' ');
    }
    out += word + (end < help.size() ? " " : "");
    at = end + 1;
  }
  return out + "\n";
}

}  // namespace curb::setting
