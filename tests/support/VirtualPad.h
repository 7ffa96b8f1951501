#pragma once
// SDL's virtual joystick as a pad SDL cannot map by itself (a plain joystick with two axes and six
// buttons), for the controller-mapping tests; the game-controller subsystem must be up.

#include <SDL.h>

#include <cstdint>
#include <string>

namespace curb::test {

/// Attaches the pad and returns its device index (negative on failure, see SDL_GetError).
inline int AttachPlainPad(uint16_t product) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no mapping of SDL's own
  desc.naxes = 2;
  desc.nbuttons = 6;
  desc.vendor_id = 0x1d5e;
  desc.product_id = product;
  desc.name = "curbline plain pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

/// The device's GUID as a mapping line starts with it.
inline std::string GuidOf(int device) {
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
  return guid;
}

}  // namespace curb::test
