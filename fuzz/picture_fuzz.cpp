// Any bytes as a picture file: decoding never crashes, never reads or writes out of bounds, never
// allocates for a size far beyond the game's pictures, and either gives a picture within the
// limits or a reason of its own, the same whatever was decoded before.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/Files.h"

namespace {

// A PNG that stb_image refuses for a reason of its own: its header, then its end, no pixels.
constexpr std::uint8_t PngWithoutPixels[] = {
    0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1,
    8, 2, 0, 0, 0, 0x90, 0x77, 0x53, 0xDE, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

struct Decoding {
  std::span<const std::uint8_t> bytes;
  platform_internal::DecodedPicture decoded;
};

int DecodeTwice(void* of) {
  Decoding& decoding = *static_cast<Decoding*>(of);
  decoding.decoded = platform_internal::DecodePicture(decoding.bytes);
  if (decoding.decoded.pixels) return 0;
  if (decoding.decoded.problem.empty()) std::abort();  // refused without a reason
  static_cast<void>(platform_internal::DecodePicture(PngWithoutPixels));
  SDL_SetError("an earlier file's reason");
  if (platform_internal::DecodePicture(decoding.bytes).problem != decoding.decoded.problem) std::abort();
  return 0;
}

// The bytes decoded on a thread of their own, whose decoders' failure reasons (kept a thread) are
// fresh; a refusal decoded again there after other refusals must give the same reason, not one
// left over from them. SDL's thread, as the game's decoding thread is: SDL frees what it keeps a
// thread only for its own.
platform_internal::DecodedPicture DecodedAfresh(std::span<const std::uint8_t> bytes) {
  Decoding decoding{bytes, {}};
  SDL_Thread* thread = SDL_CreateThread(DecodeTwice, "decoding", &decoding);
  if (thread == nullptr) std::abort();
  SDL_WaitThread(thread, nullptr);
  return std::move(decoding.decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform_internal::DecodedPicture decoded = DecodedAfresh({data, size});
  if (!decoded.pixels) return 0;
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
