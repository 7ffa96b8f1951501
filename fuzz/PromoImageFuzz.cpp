// Downloaded banner bytes go only through the image decoder: any bytes give a picture of a sane size
// or a refusal with a reason, never a crash, an over-large allocation or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  curb::Image image = curb::DecodeImageBytes(std::span<const uint8_t>(data, size), &why);
  if (image.empty()) {
    if (why.empty()) curb::fuzz::Broken("a refused image without a reason");
    return 0;
  }
  if (!curb::IsValidRgba(image.width, image.height, image.rgba)) curb::fuzz::Broken("a decoded image of a bad size");
  return 0;
}
