// The icon is built into the game (a PNG drawn from assets/icon/gachadive.svg when the game is
// built), so every window has it wherever the game's files are, or whether they are there at all.
#include "platform/WindowIcon.h"

#include <string>

#include "platform/PngDecoding.h"

namespace {

constexpr unsigned char IconPng[] = {
#include "WindowIconPng.inc"
};

}  // namespace

namespace platform_internal {

void SetGameIcon(SDL_Window* window) {
  std::string problem;
  const SurfaceOwner icon = DecodePng(IconPng, problem);
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace platform_internal
