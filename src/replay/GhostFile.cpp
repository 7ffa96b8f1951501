#include "replay/GhostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

#ifndef CURB_GAME_VERSION
#define CURB_GAME_VERSION "0"
#endif

namespace curb {
namespace {

using nlohmann::json;

// A header's texts are short names; anything longer was not written by the game.
constexpr size_t kMaxHeaderText = 64;
// Far beyond any level of the game: a pose out there is damage.
constexpr float kMaxCoordinate = 100000.0f;

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  // "-0.000" reads back as 0 anyway; keep files stable from run to run.
  if (std::strcmp(buf, "-0") == 0 || std::strspn(buf, "-0.") == std::strlen(buf)) return "0";
  return buf;
}

std::optional<std::string> HeaderText(const json& header, const char* key) {
  auto it = header.find(key);
  if (it == header.end() || !it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > kMaxHeaderText) return std::nullopt;
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return std::nullopt;
  return s;
}

bool Finite(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

const char* GameVersion() { return CURB_GAME_VERSION; }

std::string GhostDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

std::string GhostText(const GhostRun& run) {
  json header;
  header["level"] = run.header.level;
  header["car"] = run.header.car;
  header["version"] = run.header.version;
  header["date"] = run.header.date;
  header["runSteps"] = run.header.runSteps;
  if (run.header.stars > 0) header["stars"] = run.header.stars;
  // The track's own writer lays out the steps; the header goes before and the poses after them.
  std::string track = TrackText(run.track);
  track.erase(track.rfind('}'));  // the steps list goes on with the poses
  std::string text = "{\"ghost\": " + header.dump(-1, ' ', false, json::error_handler_t::replace) + ",\n" +
                     track.substr(1) + ",\n\"poses\": [\n";
  for (size_t i = 0; i < run.poses.size(); ++i) {
    const GhostPose& p = run.poses[i];
    text += "[" + Fixed(p.position.x, 3) + "," + Fixed(p.position.y, 3) + "," + Fixed(p.position.z, 3) + "," +
            Fixed(p.rotation.x, 5) + "," + Fixed(p.rotation.y, 5) + "," + Fixed(p.rotation.z, 5) + "," +
            Fixed(p.rotation.w, 5) + (i + 1 < run.poses.size() ? "],\n" : "]\n");
  }
  return text + "]}\n";
}

std::optional<GhostRun> ParseGhost(const std::string& text, const std::string& fileName, std::string& error) {
  GhostRun run;
  // The inputs first, with every check a recorded drive gets.
  std::optional<Track> track = ParseTrack(text, fileName, error);
  if (!track) return std::nullopt;
  run.track = std::move(*track);
  auto fail = [&](const std::string& why) {
    error = fileName + ": " + why;
    return std::nullopt;
  };
  // The track reader has seen the text is JSON no deeper than a track; this parse cannot throw on it,
  // but a copy edited between the two reads is never assumed to be the same.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a ghost: not a JSON object");
  auto header = doc.find("ghost");
  if (header == doc.end() || !header->is_object()) return fail("not a ghost: no \"ghost\" header");
  auto level = HeaderText(*header, "level"), car = HeaderText(*header, "car"), version = HeaderText(*header, "version"),
       date = HeaderText(*header, "date");
  if (!level || !car || !version || !date)
    return fail("the header needs \"level\", \"car\", \"version\" and \"date\" as short printable texts");
  auto steps = header->find("runSteps");
  if (steps == header->end() || !steps->is_number_integer() || steps->get<long long>() < 1 ||
      steps->get<long long>() > kMaxGhostSteps)
    return fail("\"runSteps\" must be a whole number from 1 to " + std::to_string(kMaxGhostSteps));
  run.header = {*level, *car, *version, *date, static_cast<int>(steps->get<long long>())};
  if (auto stars = header->find("stars"); stars != header->end()) {
    if (!stars->is_number_integer() || stars->get<long long>() < 0 || stars->get<long long>() > 3)
      return fail("\"stars\" must be a whole number from 0 to 3");
    run.header.stars = static_cast<int>(stars->get<long long>());
  }
  auto poses = doc.find("poses");
  if (poses == doc.end() || !poses->is_array() || poses->size() != static_cast<size_t>(run.header.runSteps))
    return fail("\"poses\" must list one pose for each of the " + std::to_string(run.header.runSteps) + " steps");
  run.poses.reserve(poses->size());
  for (size_t i = 0; i < poses->size(); ++i) {
    const json& p = (*poses)[i];
    GhostPose pose;
    float q[4];
    const bool ok = p.is_array() && p.size() == 7 && Finite(p[0], pose.position.x) && Finite(p[1], pose.position.y) &&
                    Finite(p[2], pose.position.z) && Finite(p[3], q[0]) && Finite(p[4], q[1]) && Finite(p[5], q[2]) &&
                    Finite(p[6], q[3]);
    const glm::quat rotation(q[3], q[0], q[1], q[2]);
    const float norm = ok ? glm::length(rotation) : 0.0f;
    if (!ok || norm < 0.9f || norm > 1.1f)
      return fail("pose " + std::to_string(i) + " must be seven numbers: a place and a unit rotation");
    pose.rotation = rotation / norm;
    run.poses.push_back(pose);
  }
  if (!run.track.steps.empty() && run.track.steps.back().t > (run.header.runSteps + kGhostAfterSteps + 1) / 60.0)
    return fail("its inputs run past the end of the run");
  return run;
}

std::optional<GhostRun> ReadGhost(const std::filesystem::path& file, std::string& error) {
  if (std::string problem = DataFileProblem(file); !problem.empty()) {
    error = file.string() + ": " + problem;
    return std::nullopt;
  }
  std::string why;
  std::optional<std::string> text = ReadFileBounded(file, kMaxGhostBytes, why, /*followLinks=*/false);
  if (!text) {
    error = file.string() + ": " + why;
    return std::nullopt;
  }
  return ParseGhost(*text, file.string(), error);
}

bool WriteGhost(const GhostRun& run, const std::filesystem::path& file, std::string& error) {
  const std::string text = GhostText(run);
  if (text.size() > kMaxGhostBytes) {
    error = "the run is larger than " + std::to_string(kMaxGhostBytes) + " bytes";
    return false;
  }
  // One game at a time uses a data folder (its lock), so one temporary name serves; one left by a
  // killed write is replaced here.
  const std::filesystem::path temp = file.string() + ".writing";
  ::unlink(temp.c_str());
  std::string why;
  const int fd = OpenDataFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, &why);
  if (fd < 0) {
    error = temp.string() + ": " + why;
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = std::strerror(n < 0 ? errno : EIO);
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false, why = std::strerror(errno);
  if (::close(fd) != 0 && ok) ok = false, why = std::strerror(errno);
  // rename replaces a link in the file's place by the new file; it never writes through one.
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) ok = false, why = std::strerror(errno);
  if (!ok) {
    ::unlink(temp.c_str());
    error = file.string() + ": " + why;
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (int dir =
          ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string GhostMismatch(const GhostHeader& header, const std::string& level, bool carKnown) {
  if (header.level != level) return "is a run of " + header.level + ", not of " + level;
  if (header.version != GameVersion())
    return "was driven in game version " + header.version + ", not this one (" + GameVersion() + ")";
  if (!carKnown) return "drives the car \"" + header.car + "\", which this game does not have";
  return {};
}

}  // namespace curb
