// Long WAVs played from their files through a mixer channel (WaveStreams in Sound.h). Each play
// reads its own open file and converts it a block at a time on the mixer's thread, as SDL_mixer
// reads its own music there. A file written over after it was loaded is never read as samples
// of another format: each play reads the headers of the file it opened, and stops where that
// file is written to while it plays.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

#include "platform/sound/Sound.h"

namespace platform_internal {
namespace {

// The silent block a streamed play loops, in device frames: a play started once ends within this
// of its sound's end (23 ms at 44.1 kHz).
constexpr int BlockFrames = 1024;
constexpr std::size_t ReadBytes = 4096;  // of the file at a time: whole frames of 16-bit PCM

using ConverterOwner = Owned<SDL_AudioStream, SDL_FreeAudioStream>;

// An open file's size and times, which every write to it changes.
struct Written {
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const Written&) const = default;
};

Written WrittenOf(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) return {};
#ifdef _WIN32
  // Windows' stat holds whole seconds only.
  return {static_cast<std::int64_t>(status.st_size), status.st_mtime, status.st_ctime};
#else
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return {static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
#endif
}

// One play of a long WAV. The effect on its channel owns it from the play's start until the
// channel lets the effect go: at the play's end, a halt, or a finished fade-out.
class WavePlay {
 public:
  WavePlay(FileOwner file, ConverterOwner converter, const WaveData& data, bool looping,
           std::string path, FileReports& reports)
      : file(std::move(file)),
        converter(std::move(converter)),
        path(std::move(path)),
        reports(reports),
        written(WrittenOf(this->file.get())),
        start(data.offset),
        frameBytes(data.channels * 2),
        length(data.bytes / frameBytes * frameBytes),
        left(length),
        looping(looping) {}

  // The block the mixer is about to mix becomes the sound's next samples, silence after its end.
  void Fill(Uint8* block, int bytes) {
    int filled = 0;
    while (filled < bytes) {
      const int got = SDL_AudioStreamGet(converter.get(), block + filled, bytes - filled);
      if (got > 0) {
        filled += got;
      } else if (got < 0 || !Feed()) {
        break;
      }
    }
    std::fill(block + filled, block + bytes, Uint8{0});  // the device's samples are signed
  }

 private:
  // Hands the converter the next samples of the file; false once there are none left to give.
  bool Feed() {
    if (left == 0 && looping) {
      // Back to the first sample, the converter running on across the wrap: the loop has no seam.
      if (std::fseek(file.get(), static_cast<long>(start), SEEK_SET) == 0) {
        left = length;
      } else {
        looping = false;
      }
    }
    if (left == 0) {
      if (flushed) return false;
      flushed = true;
      return SDL_AudioStreamFlush(converter.get()) == 0;
    }
    std::array<Uint8, ReadBytes> samples{};
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, samples.size()));
    const std::size_t read = std::fread(samples.data(), 1, wanted, file.get()) / frameBytes * frameBytes;
    if (read == 0) {
      // The file was cut short after it was checked: its sound ends here.
      left = 0;
      looping = false;
      return true;
    }
    if (WrittenOf(file.get()) != written) {
      // Read after the write began, these may be samples of another format: never played.
      reports.Unusable(path, "it was written over while it played; its sound stops there");
      left = 0;
      looping = false;
      return true;
    }
    left -= read;
    return SDL_AudioStreamPut(converter.get(), samples.data(), static_cast<int>(read)) == 0;
  }

  FileOwner file;
  ConverterOwner converter;
  std::string path;
  FileReports& reports;
  Written written;  // as the play checked the file
  std::uint64_t start;
  std::uint32_t frameBytes;
  std::uint64_t length;  // whole frames of sound data
  std::uint64_t left;    // of this pass
  bool looping;
  bool flushed = false;
};

// A play's converter, from the file's samples to the open device's format.
ConverterOwner ConverterFor(const WaveData& data, Uint16 format, int channels, int rate) {
  return ConverterOwner(SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(data.channels),
                                           static_cast<int>(data.rate), format,
                                           static_cast<Uint8>(channels), rate));
}

void FillWithWave(int /*channel*/, void* block, int bytes, void* play) {
  static_cast<WavePlay*>(play)->Fill(static_cast<Uint8*>(block), bytes);
}

void EndWavePlay(int /*channel*/, void* play) { delete static_cast<WavePlay*>(play); }

}  // namespace

bool WaveStreams::Streamable(const WaveData& wave) {
  return wave.encoding == 1 && wave.bits == 16 && (wave.channels == 1 || wave.channels == 2);
}

WaveStreams::WaveStreams(FileReports& reports) : reports(reports) {
  Mix_QuerySpec(&rate, &format, &channels);
  silence.assign(static_cast<std::size_t>(BlockFrames) * SDL_AUDIO_BITSIZE(format) / 8 * channels, 0);
  block.abuf = silence.data();
  block.alen = static_cast<Uint32>(silence.size());
  block.volume = MIX_MAX_VOLUME;
}

int WaveStreams::Play(int channel, const std::string& path, bool looping, int fadeMilliseconds) {
  std::string problem;
  FileOwner file = OpenRegularFile(path, problem);
  if (!file) return -1;
  // The file as it is now, which may have been written over since it was loaded.
  const auto headers = ReadWaveFileHeaders(file.get());
  const auto* checked = std::get_if<WaveData>(&headers);
  if (checked == nullptr || !Streamable(*checked)) {
    const auto* wrong = std::get_if<std::string>(&headers);
    reports.Unusable(path, "it was written over since it was loaded: " +
                               (wrong != nullptr ? *wrong : std::string("no longer 16-bit PCM")));
    return -1;
  }
  const WaveData& data = *checked;
  if (data.offset > LONG_MAX || std::fseek(file.get(), static_cast<long>(data.offset), SEEK_SET) != 0) {
    return -1;
  }
  ConverterOwner converter = ConverterFor(data, format, channels, rate);
  if (!converter) return -1;
  auto play = std::make_unique<WavePlay>(std::move(file), std::move(converter), data, looping,
                                         path, reports);
  // Set while the channel is idle, which the mixer leaves alone, so it never mixes the silence.
  if (Mix_RegisterEffect(channel, FillWithWave, EndWavePlay, play.get()) == 0) return -1;
  static_cast<void>(play.release());  // the effect's now
  int started = -1;
  if (looping) {
    started = Mix_FadeInChannel(channel, &block, -1, fadeMilliseconds);
  } else {
    // Blocks enough for the whole sound at the device's rate.
    const std::uint64_t frames = data.bytes / (std::uint64_t{data.channels} * 2);
    const std::uint64_t deviceFrames =
        (frames * static_cast<std::uint64_t>(rate) + data.rate - 1) / data.rate;
    const auto blocks = static_cast<int>((deviceFrames + BlockFrames - 1) / BlockFrames);
    started = Mix_PlayChannel(channel, &block, blocks - 1);
  }
  if (started == -1) Mix_UnregisterEffect(channel, FillWithWave);  // which frees the play
  return started;
}

std::vector<Uint8> WaveStreams::FirstBlocks(FileOwner file, const WaveData& wave, int blocks) {
  FileReports unheard;  // the fuzzer reads the blocks; nothing is said
  const WaveStreams device(unheard);
  if (wave.offset > LONG_MAX || std::fseek(file.get(), static_cast<long>(wave.offset), SEEK_SET) != 0) {
    return {};
  }
  ConverterOwner converter = ConverterFor(wave, device.format, device.channels, device.rate);
  if (!converter) return {};
  WavePlay play(std::move(file), std::move(converter), wave, false, std::string(), unheard);
  std::vector<Uint8> mixed(device.silence.size() * static_cast<std::size_t>(blocks));
  for (int block = 0; block < blocks; ++block) {
    play.Fill(mixed.data() + device.silence.size() * static_cast<std::size_t>(block),
              static_cast<int>(device.silence.size()));
  }
  return mixed;
}

}  // namespace platform_internal
