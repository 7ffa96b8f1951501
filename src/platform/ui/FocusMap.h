#pragma once
// Where the panel keys take the focus among the buttons of the screen. Tab walks the buttons in
// reading order (focus group, then rows top to bottom, each left to right); the arrows move by
// position: Up and Down to the nearest button of another row that way (round from the last row to the
// first), Left and Right to the nearest one of the same row (stopping at the row's ends). A button
// that cannot be used but says why (UiButton::whyUnusable) takes the focus like the others.

#include <vector>

#include "platform/ui/UiLayout.h"

namespace curb {

class UiButton;

enum class FocusStep { None, Up, Down, Left, Right };

/// The buttons the panel keys can reach, in reading order: an overlay floating above the top panel
/// (the consent question) first, then by focus group, then rows top to bottom, a row left to right.
std::vector<UiButton*> FocusOrder(const std::vector<UiNode>& nodes);

/// The button an arrow moves the focus to from `from` (one of FocusOrder's), or `from` when there is
/// none that way. Only buttons of the same stacking layer as `from` are candidates.
UiButton* FocusNeighbour(const std::vector<UiNode>& nodes, const UiButton* from, FocusStep step);

/// Whether the panel keys can focus `button`: usable, or unusable with a reason to give.
bool Focusable(const UiButton& button);

}  // namespace curb
