/*
 * Answers Java calls on the desktop by matching the class handle, the method name and the number
 * of arguments; a call that does not match gives nullopt or false. Package names are read from a
 * text file, density comes from the stored dpi, and a toast becomes a single text with an end time
 * that Notice compares with the caller's clock.
 */
#include "platform/android/JavaBridge.h"

#include <cmath>
#include <sstream>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace curb {

DesktopJavaBridge::DesktopJavaBridge(std::filesystem::path dataDir, float dpi)
    : dataDir_(std::move(dataDir)), dpi_(dpi) {}

JavaHandle DesktopJavaBridge::FindClass(std::string_view name) { return name == kPackageListerClass ? kPlugin : 0; }

// The file is read anew on each call, so edits show without a restart. A missing file gives an
// empty list without a warning.
std::string DesktopJavaBridge::PackageList(std::string_view search) const {
  const auto file = dataDir_ / "installed_packages.txt";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::string why;
  const std::optional<std::string> text = ReadFileBounded(file, kMaxListBytes, why);
  if (!text) {
    if (!warned_) Log::Warning("installed_packages.txt " + why + "; no package counts as installed");
    warned_ = true;
    return {};
  }
  std::string out;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    // Carriage returns are trimmed as well, so files with Windows line ends give the same names.
    const size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos || line[a] == '#') continue;
    const std::string name = line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
    // A name with a separator inside could not come back as one name.
    if (name.find_first_of(", \t") != std::string::npos) continue;
    // A prefix test: "com.a" keeps "com.a.x" and "com.a.y", giving "com.a.x,com.a.y,". An empty
    // search keeps every name.
    if (name.compare(0, search.size(), search) == 0) out += name + ",";
  }
  return out;
}

std::optional<std::string> DesktopJavaBridge::CallStaticString(JavaHandle cls, std::string_view method,
                                                               const std::vector<JavaArg>& args) {
  if (cls != kPlugin || method != "GetPackageList" || args.size() != 2) return std::nullopt;
  // The first argument, the activity, is not examined; the second must hold a string, not a handle
  // or an int.
  const auto* search = std::get_if<std::string>(&args[1]);
  if (!search) return std::nullopt;
  return PackageList(*search);
}

std::optional<int> DesktopJavaBridge::CallStaticInt(JavaHandle cls, std::string_view method,
                                                    const std::vector<JavaArg>& args) {
  if (cls != kPlugin || method != "GetDensity" || args.size() != 1) return std::nullopt;
  return static_cast<int>(std::lround(dpi_));
}

bool DesktopJavaBridge::CallStaticVoid(JavaHandle cls, std::string_view method, const std::vector<JavaArg>& args) {
  if (cls != kPlugin) return false;
  const double now = clock_ ? clock_() : 0.0;
  if (method == "DisplayToast" && args.size() == 3) {
    const auto* text = std::get_if<std::string>(&args[1]);
    const auto* seconds = std::get_if<int>(&args[2]);
    if (!text || !seconds) return false;
    notice_ = *text;
    // A new toast replaces the current one at once. Shown at 10 for 3 seconds, it is gone from 13
    // on. SetClock and Notice must use the same time base.
    noticeUntil_ = now + *seconds;
    return true;
  }
  if (method == "ForceEndToast" && args.empty()) {
    // Lies before any time since start-up, so Notice returns nothing from now on; the text itself
    // stays stored.
    noticeUntil_ = -1;
    return true;
  }
  return false;
}

std::optional<std::string> DesktopJavaBridge::Notice(double now) const {
  if (now >= noticeUntil_) return std::nullopt;
  return notice_;
}

}  // namespace curb
