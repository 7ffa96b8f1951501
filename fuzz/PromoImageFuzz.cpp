// Downloaded banner and creative bytes go only through the image decoder as built in our tree (PNG
// and JPEG only): any bytes give a picture within the budget asked for, or a refusal with a reason,
// never a crash, an over-large allocation or a sanitizer report. The first byte picks the budget.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/ads/HttpAdSource.h"
#include "platform/core/Image.h"
#include "promo/IAS_Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const curb::ImageBudget budgets[] = {curb::IAS_Manager::kBannerBudget, curb::ads::kCreativeBudget};
  const curb::ImageBudget budget = budgets[size > 0 && (data[0] & 1)];
  std::string why;
  curb::Image image = curb::DecodeImageBytes(std::span<const uint8_t>(data, size), &why, budget);
  if (image.empty()) {
    if (why.empty()) curb::fuzz::Broken("a refused image without a reason");
    return 0;
  }
  if (!curb::IsValidRgba(image.width, image.height, image.rgba)) curb::fuzz::Broken("a decoded image of a bad size");
  if (image.width > budget.maxSide || image.height > budget.maxSide ||
      size_t(image.width) * size_t(image.height) > budget.maxPixels)
    curb::fuzz::Broken("a decoded image over its budget");
  if (curb::SniffImageFormat(std::span<const uint8_t>(data, size)) == curb::ImageFormat::Unknown)
    curb::fuzz::Broken("a picture decoded from bytes that are neither PNG nor JPEG");
  return 0;
}
