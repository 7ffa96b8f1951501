#pragma once
// One screen of the promotion feed while the main banners are chosen: its number and the slot
// letters of its entries that may be shown.

#include <string>
#include <vector>

namespace curb {

struct IAS_Grouping {
  int ScreenID = 0;                  ///< the screen number, 0 until set
  std::vector<std::string> SlotIDs;  ///< slot letters of the admitted entries, in feed order
};

}  // namespace curb
