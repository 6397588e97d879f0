// Any bytes as a picture file: decoding never crashes, never reads or writes out of bounds, never
// allocates for a size far beyond the game's pictures, and either gives a picture within the
// limits or a reason.
#include <cstdint>
#include <cstdlib>

#include "platform/files/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform_internal::DecodedPicture decoded = platform_internal::DecodePicture({data, size});
  if (!decoded.pixels) {
    if (decoded.problem.empty()) std::abort();  // refused without a reason
    return 0;
  }
  const SDL_Surface& pixels = *decoded.pixels;
  if (pixels.format->format != SDL_PIXELFORMAT_ARGB8888 || pixels.w <= 0 || pixels.h <= 0 ||
      pixels.w > platform_internal::MaxPictureSide || pixels.h > platform_internal::MaxPictureSide) {
    std::abort();
  }
  // Every pixel is readable, and the flags agree with the alpha.
  bool anyClear = false;
  for (int y = 0; y < pixels.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pixels.pitch);
    for (int x = 0; x < pixels.w; ++x) anyClear |= (row[x] >> 24) != 0xFF;
  }
  if (decoded.opaque == anyClear) std::abort();
  return 0;
}
