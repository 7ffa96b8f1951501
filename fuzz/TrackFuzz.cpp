// Recorded-drive parsing from bytes: never an exception or a sanitizer report, and every refusal is
// one "NAME:LINE: reason" line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto track = curb::ParseTrack(text, "fuzz.json", error);
  if (!track) {
    if (error.rfind("fuzz.json:", 0) != 0 || error.find('\n') != std::string::npos)
      curb::fuzz::Broken("not a one-line FILE:LINE error: " + error);
    return 0;
  }
  for (const curb::TrackStep& s : track->steps)
    if (!(s.t >= 0 && s.t <= curb::kMaxTrackSeconds)) curb::fuzz::Broken("a step's t is out of bounds");
  return 0;
}
