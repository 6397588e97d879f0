/*
 * The bytes are read twice: the header alone settles whether pixels take three or four bytes, then
 * the full decode fills a packed buffer that is copied row by row into a new SDL surface.
 */
#include "platform/PngDecoding.h"

#include <cstring>
#include <memory>

#include "platform/FileChecks.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC  // the tests link Debian's libstb, which holds the same functions
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// A picture wider or higher than this fails in stb_image before its pixels are decoded.
#define STBI_MAX_DIMENSIONS platform_internal::MaxPictureSide
#include <stb_image.h>

namespace platform_internal {

SurfaceOwner DecodePng(std::span<const std::uint8_t> bytes, std::string& problem) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    problem = std::string("cannot be decoded: ") + stbi_failure_reason();
    return nullptr;
  }
  // Grey becomes RGB and grey with alpha RGBA, as SDL_image's own stb_image decoding gives them.
  const bool alpha = channels == 2 || channels == 4;
  const int wanted = alpha ? 4 : 3;
  // This call sets channels to the file's own count, so the buffer's bytes per pixel are wanted,
  // not channels.
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, wanted), stbi_image_free);
  if (!pixels) {
    problem = std::string("cannot be decoded: ") + stbi_failure_reason();
    return nullptr;
  }
  SurfaceOwner surface(SDL_CreateRGBSurfaceWithFormat(
      0, width, height, wanted * 8, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
  if (!surface) {
    problem = SDL_GetError();
    return nullptr;
  }
  // SDL may pad its rows while stb_image's are packed: an RGB row 5 pixels wide copies 15 bytes,
  // but the surface's pitch is 16.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * wanted;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                pixels.get() + y * rowBytes, rowBytes);
  }
  return surface;
}

}  // namespace platform_internal
