// Any bytes as a WAV file: decoding never crashes, never reads or writes out of bounds, never
// allocates for a sound far longer than the game's music, and either gives samples or a reason.
#include <cstdint>
#include <cstdlib>

#include "platform/files/Files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::abort();  // the decoder converts to the open device's format: nothing to fuzz without it
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform_internal::DecodedSound decoded = platform_internal::DecodeSound({data, size});
  if (!decoded.chunk) {
    if (decoded.problem.empty()) std::abort();  // refused without a reason
    return 0;
  }
  const Mix_Chunk& chunk = *decoded.chunk;
  // Within the length the checks allow (a little slack for the converter's rounding).
  if (chunk.alen > platform_internal::MaxSoundDataBytes + 65536) std::abort();
  // Every sample is there to be played: the last byte is inside the buffer.
  if (chunk.alen > 0) {
    volatile std::uint8_t last = chunk.abuf[chunk.alen - 1];
    (void)last;
  }
  return 0;
}
