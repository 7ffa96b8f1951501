/*
 * Wraps UI drawing in one display-sized ImGui window: the begin call opens it and hands out its
 * draw list, which takes shapes until the matching end call.
 */
#include "platform/render/UiCanvas.h"

#include <imgui.h>

namespace curb {

ImDrawList* BeginFullscreenCanvas(const char* id, bool passInput) {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(view->Pos);
  ImGui::SetNextWindowSize(view->Size);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                           ImGuiWindowFlags_NoNav;
  if (passInput) flags |= ImGuiWindowFlags_NoInputs;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin(id, nullptr, flags);
  // Begin has already read both style values, so popping them here keeps later windows at their
  // normal padding and border.
  ImGui::PopStyleVar(2);
  return ImGui::GetWindowDrawList();
}

void EndFullscreenCanvas() { ImGui::End(); }

}  // namespace curb
