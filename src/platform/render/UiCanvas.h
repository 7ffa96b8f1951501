#pragma once
// A transparent, borderless ImGui window covering the whole display, for UI code that draws
// panels, images and text itself with an ImDrawList.

struct ImDrawList;

namespace curb {

/// Begins the canvas named `id` (one per layer of UI). With `passInput` the canvas takes no mouse
/// input, so the 3D view and UI windows below it keep their clicks; without it ImGui widgets placed
/// on it (buttons) work. Always pair with EndFullscreenCanvas.
ImDrawList* BeginFullscreenCanvas(const char* id, bool passInput = true);
void EndFullscreenCanvas();

}  // namespace curb
