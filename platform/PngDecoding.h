// PNG files into pixels with stb_image, which reports every fault to its caller: libpng (under
// SDL_image) prints its own lines on standard error besides the game's one line per file. The
// browser and Windows builds' SDL_image decodes with stb_image too, so every build sees the
// same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/SdlOwners.h"

namespace platform_internal {

// RGB24 for a file without alpha, RGBA32 for one with; null with the reason in problem.
SurfaceOwner DecodePng(std::span<const std::uint8_t> bytes, std::string& problem);

}  // namespace platform_internal
