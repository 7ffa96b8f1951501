/*
 * Turns argv into a CommandLine and builds the --help text. ParseCommandLine walks the arguments
 * once, left to right. It tries the fixed option names first and then looks the name up in the
 * settings table, whose rows ReadSetting checks and stores. Whole numbers from both kinds of
 * option go through ParseInteger with the range that applies. The first bad argument ends the
 * parse with a reason in the error string, and rules about two options together wait until the
 * loop is done.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "state/SettingsTable.h"

namespace curb {
namespace {

// Accepts a decimal number only if it fills the whole text and lies within min and max, both
// included; out is left untouched on failure. With the range 0 to 10, "7" gives 7, while "7x"
// stops at the x and "11" is out of range.
bool ParseInteger(const std::string& text, long long min, long long max, long long& out) {
  // strtoll reads empty text as 0 with the end pointer on the terminator, so without this test an
  // empty value would pass as zero.
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success; a value left by an earlier
  // call would make a good number fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

// The field of a saved setting that has an option.
std::optional<int>* RunLevel(CommandLine& cl, setting::Id id) {
  // A saved setting that gets an option also needs a field in CommandLine and a line here;
  // otherwise ReadSetting gets null and refuses the option.
  if (id == setting::Id::GraphicsQuality) return &cl.quality;
  if (id == setting::Id::ControlScheme) return &cl.controls;
  return nullptr;
}

// An option of the settings table: its value checked by the row's rules.
bool ReadSetting(const setting::Row& row, const std::string& value, CommandLine& cl, std::string& error) {
  const std::string flag(row.flag);
  if (row.saved()) {
    long long n;
    std::optional<int>* field = RunLevel(cl, row.id);
    if (!field) {
      error = flag + " has no place on the command line";
      return false;
    }
    if (!ParseInteger(value, row.min, row.max, n)) {
      error = flag + " takes " + setting::RangeText(row) + ": " + value;
      return false;
    }
    *field = static_cast<int>(n);
    return true;
  }
  std::string why;
  // CheckAddress puts its reason in why, which becomes the middle of the message between the
  // option and the rejected value.
  if (row.type == setting::Type::Address && !setting::CheckAddress(row, value, why)) {
    error = flag + " " + why + ": " + value;
    return false;
  }
  if (value.empty()) {
    error = flag + " takes a non-empty value";
    return false;
  }
  // Stored under the row's key, not the option's spelling; when an option is repeated the last
  // value wins.
  cl.texts.insert_or_assign(std::string(row.key), value);
  return true;
}

}  // namespace

std::string UsageText() {
  std::string text =
      "usage: curbline [options]\n"
      "  --headless          run without a window, sound card or GPU\n"
      "  --scene NAME        start in this scene (default MainMenuScene)\n"
      "  --frames N          stop after N frames\n"
      "  --data-dir DIR      the player's data folder (default $XDG_DATA_HOME/curbline)\n"
      "  --assets DIR        the game's assets folder (default: the one next to the build)\n"
      "  --seed N            seed of the random generator, for repeatable runs\n"
      "  --pref KEY=VALUE    write a saved integer before the start scene (repeatable)\n"
      "  --drive FILE        replay a recorded drive (inputs and button presses)\n"
      "  --record FILE       record the drive into FILE\n"
      "  --summary           print the level state as one line of JSON on exit\n"
      "  --telemetry FILE    write one line of JSON per frame into FILE (position, speed, hearts, ...)\n"
      "  --screenshot FILE   save the window as PNG after the last frame (needs --frames)\n";
  // Rows without an option stay out of the help; the others are listed after the fixed options and
  // before --help.
  for (const setting::Row& row : setting::kRows)
    if (!row.flag.empty()) text += setting::HelpLines(row);
  return text + "  --help              this text\n";
}

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  CommandLine cl;
  // Fetches the argument after option i and moves the loop's own index onto it, so the loop does
  // not read the value as an option. The value is taken even if it starts with dashes.
  auto value = [&](int& i, const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--scene") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (v->empty() || v->find_first_of("/\\") != std::string::npos || v->find("..") != std::string::npos) {
        error = "--scene takes a scene name, not a path: " + *v;
        return std::nullopt;
      }
      cl.scene = *v;
    } else if (a == "--frames") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      // LONG_MAX as the upper bound keeps the cast to long below from losing digits where long is
      // narrower than long long.
      if (!ParseInteger(*v, 0, LONG_MAX, n)) {
        error = "--frames takes a whole number of frames, 0 or more: " + *v;
        return std::nullopt;
      }
      cl.frames = static_cast<long>(n);
    } else if (a == "--data-dir") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--assets") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      cl.assetsDir = *v;
    } else if (a == "--seed") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, 0, LLONG_MAX, n)) {
        error = "--seed takes a whole number, 0 or more: " + *v;
        return std::nullopt;
      }
      cl.seed = static_cast<uint64_t>(n);
    } else if (a == "--drive" || a == "--record" || a == "--telemetry") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      (a == "--drive" ? cl.drive : a == "--record" ? cl.record : cl.telemetry) = *v;
    } else if (a == "--screenshot") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      cl.screenshot = *v;
    } else if (a == "--summary") {
      cl.summary = true;
    } else if (a == "--pref") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // Splits at the first equals sign: "coins=5" gives the key "coins" and the value 5, while
      // "a=b=5" leaves "b=5" as the value, which ParseInteger refuses.
      size_t eq = v->find('=');
      long long n;
      if (eq == std::string::npos || eq == 0) {
        error = "--pref takes KEY=VALUE: " + *v;
        return std::nullopt;
      }
      if (!ParseInteger(v->substr(eq + 1), INT_MIN, INT_MAX, n)) {
        error = "--pref " + v->substr(0, eq) + ": the value must be a 32-bit whole number: " + v->substr(eq + 1);
        return std::nullopt;
      }
      cl.prefs.emplace_back(v->substr(0, eq), static_cast<int>(n));
    } else if (const setting::Row* row = setting::FindFlag(a)) {
      auto v = value(i, a);
      if (!v || !ReadSetting(*row, *v, cl, error)) return std::nullopt;
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (!cl.screenshot.empty() && cl.headless) {
    error = "--screenshot needs the window; leave out --headless";
    return std::nullopt;
  }
  // This asks whether --frames was given, not whether it is above zero.
  if (!cl.screenshot.empty() && !cl.frames) {
    error = "--screenshot needs --frames N (the frame to save)";
    return std::nullopt;
  }
  return cl;
}

}  // namespace curb
