#include "platform/window/PadMappings.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

// The community mapping database is about half a megabyte; anything far larger is not one.
constexpr std::size_t kMaxMappingBytes = 8u << 20;

// A line meant for another system (its platform field names one) is not a fault of the file.
bool ForOtherPlatform(const std::string& line) {
  const auto at = line.find("platform:");
  if (at == std::string::npos) return false;
  const auto end = line.find(',', at);
  return line.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9) != SDL_GetPlatform();
}

// SDL takes almost any text with a comma as a mapping (of a pad with GUID zero); ours must at least
// look like one: 32 hex digits of GUID, a name, then button:input pairs.
bool LooksLikeMapping(const std::string& line) {
  const auto comma = line.find(',');
  if (comma != 32 && line.compare(0, comma, "xinput") != 0) return false;
  for (std::size_t i = 0; i < comma && comma == 32; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
  const auto name = line.find(',', comma + 1);
  return name != std::string::npos && line.find(':', name) != std::string::npos;
}

std::string Plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

int AddPadMappings(const std::filesystem::path& file) {
  std::string why;
  const auto text = ReadFileBounded(file, kMaxMappingBytes, why);
  if (!text) {
    Log::Warning("controllers: " + file.string() + " " + why + "; pads keep their own mappings");
    return 0;
  }
  int added = 0, refused = 0;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#' || ForOtherPlatform(line)) continue;
    if (LooksLikeMapping(line) && SDL_GameControllerAddMapping(line.c_str()) >= 0)
      ++added;
    else
      ++refused;
  }
  if (added == 0) {
    Log::Warning("controllers: " + file.string() + " holds no mapping for this system" +
                 (refused ? " (" + Plural(refused, "line") + " not understood)" : "") + "; pads keep their own mappings");
  } else {
    Log::Info("controllers: " + Plural(added, "mapping") + " from " + file.string() +
              (refused ? " (" + Plural(refused, "line") + " not understood, skipped)" : ""));
  }
  return added;
}

int LoadPadMappings(const std::filesystem::path& dataDir) {
  int added = 0;
  std::error_code ec;
  const std::filesystem::path own = dataDir / kPadMappingFile;
  if (!dataDir.empty() && std::filesystem::exists(std::filesystem::symlink_status(own, ec))) added += AddPadMappings(own);
  // SDL reads this one at start-up too, but says nothing when it is bad.
  if (const char* named = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); named && *named) added += AddPadMappings(named);
  return added;
}

}  // namespace curb
