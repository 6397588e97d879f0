// Any bytes as a WAV file: decoding never crashes, never reads or writes out of bounds, never
// allocates for a sound far longer than the game's music, and either gives samples or a reason;
// and a WAV whose headers pass and that the game would stream were it long enough is streamed
// the same way: its first blocks read from the file and converted as a play converts them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "platform/files/Files.h"
#include "platform/sound/Sound.h"

// The device SDL_mixer opens: the first opened by SDL_OpenAudioDevice, which SDL numbers from 2.
constexpr SDL_AudioDeviceID MixerDevice = 2;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0 ||
      SDL_GetAudioDeviceStatus(MixerDevice) != SDL_AUDIO_PLAYING) {
    std::abort();  // the decoder converts to the open device's format: nothing to fuzz without it
  }
  // Held for good, so that the device's thread waits before it next mixes: what it runs would
  // otherwise count towards whichever inputs its clock falls in, and no two runs would agree.
  SDL_LockAudioDevice(MixerDevice);
  SDL_Delay(200);  // for it to come round to the lock
  return 0;
}

namespace {

// As many blocks as the mixer takes in a tenth of a second, enough to run the converter through
// its filter's length at any rate.
constexpr int StreamedBlocks = 5;

void Stream(const std::uint8_t* data, std::size_t size) {
  const auto headers = platform_internal::ReadWaveHeaders(
      size, [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > size || into.size() > size - offset) return false;
        std::copy_n(data + offset, into.size(), into.begin());
        return true;
      });
  const auto* wave = std::get_if<platform_internal::WaveData>(&headers);
  if (wave == nullptr || !platform_internal::WaveStreams::Streamable(*wave)) return;
  // The bytes as a file, as each play opens one.
  platform_internal::FileOwner file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
  if (!file) std::abort();
  const std::vector<Uint8> blocks =
      platform_internal::WaveStreams::FirstBlocks(std::move(file), *wave, StreamedBlocks);
  volatile Uint8 last = blocks.empty() ? 0 : blocks.back();  // every byte written is readable
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Stream(data, size);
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
