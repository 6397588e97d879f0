// Sounds through SDL_mixer. Each sound owns a group of mixer channels, one per play that may
// overlap, so the group caps its plays and one call stops them all. Without an audio device the
// game runs silent: no sound loads, and every sound call is a harmless no-op.
// A looped play fades in, and a stop or a release fades out instead of cutting, so that music
// neither starts nor ends with a click; a released sound keeps its chunk and channels until its
// fade is over.
// A short sound is decoded whole and kept; a long WAV (the music) is streamed from its file by
// each play through the same channels (WaveStreams), so fades, volume, the pause, the mute and
// the window's hold reach it the same way.
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/Files.h"

namespace platform_internal {

// What a sound file gives the handles that play it: a short sound's samples, decoded whole and
// shared, or a long WAV's file where the data lookup found it, its headers read by each play.
struct SoundSource {
  std::shared_ptr<Mix_Chunk> whole;
  std::optional<std::string> streamed;
  std::string problem;  // why the file cannot be used; neither is there then
};

// The bytes of samples of every sound decoded whole that is held now, by whatever holds it (a
// handle, the kept sounds, a decoding made ahead, a play fading out), within a budget; counted
// from the decodings on either thread.
class HeldSoundBytes {
 public:
  explicit HeldSoundBytes(std::size_t budget) : budget(budget) {}
  std::size_t Budget() const { return budget; }
  bool Fit(std::size_t bytes) const { return held + bytes <= budget; }
  bool Take(std::size_t bytes);  // false, taking none, when they would not fit
  void Give(std::size_t bytes) { held -= bytes; }

 private:
  const std::size_t budget;
  std::atomic<std::size_t> held = 0;
};

// Sound files as the one loading path takes them (files/Files.h). A streamed file counts as one
// decoding when its headers are read and checked; its samples take none of the kept bytes. A
// sound decoded whole is held to a size of its own, and all of them together to their budget.
struct SoundFileTraits {
  struct Variant {
    auto operator<=>(const Variant&) const = default;
  };
  using Decoded = std::shared_ptr<const SoundSource>;
  using Made = std::shared_ptr<const SoundSource>;
  Decoded Decode(const std::string& path) const;
  static std::string Make(const SoundSource& decoded, const Variant&, Made& made);
  static std::size_t Bytes(const Made& source) { return source->whole ? source->whole->alen : 0; }
  std::shared_ptr<HeldSoundBytes> held;
  double streamedSeconds = 0;  // a 16-bit WAV lasting longer is streamed (SoundSettings)
};

// Plays of long WAVs through the mixer's own channels. SDL_mixer streams only its one music
// channel, with a volume of its own and no way to overlap a fading piece with the next; here the
// channel loops a block of silence, and an effect on the channel puts the file's samples, read
// and converted as the mixer takes each block, in its place. Fades, volume, the pause and the end
// of a play are then the channel's own, as for any chunk, and a play holds a few kilobytes.
class WaveStreams {
 public:
  // Samples it streams: 16-bit PCM in one or two channels, converted to any device's format.
  static bool Streamable(const WaveData& wave);
  // The first blocks a play of the wave would hand the mixer, read from the file (at its start)
  // and converted as a play converts them: the streaming's own path, for the fuzzer to drive.
  static std::vector<Uint8> FirstBlocks(FileOwner file, const WaveData& wave, int blocks);

  explicit WaveStreams(FileReports& reports);  // for the open device
  WaveStreams(const WaveStreams&) = delete;
  WaveStreams& operator=(const WaveStreams&) = delete;
  // Starts the WAV file on an idle channel, as Mix_PlayChannel or (looping) Mix_FadeInChannel
  // would start a chunk: the channel, or -1 when the file cannot be opened, is no longer one it
  // streams (named then), or the play is not started.
  int Play(int channel, const std::string& path, bool looping, int fadeMilliseconds);

 private:
  FileReports& reports;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<Uint8> silence;
  Mix_Chunk block{};  // over silence, played by every streamed play
};

struct SoundSettings {
  bool headless = false;  // SDL's dummy device (the page's silent one), or recording:
  std::string recordTo;   // with headless: the mix written to this file at a sound card's pace
  // A 16-bit WAV whose sound lasts longer than this is streamed from its file: the music (about
  // 50 s, 9 MB a piece held decoded), never an effect (4 s at most).
  double streamedSeconds = 10;
};

class Sound {
 public:
  Sound(const SoundSettings& settings, Files& files);  // without a device, said in one line
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  bool DeviceOpen() const { return device.open; }
  int Load(const char* path, int overlappingPlays);
  int Prepare(const char* path);
  void AdvancePrepared() { files.Advance(); }
  bool PreparedReady() const { return files.Ready(); }
  int Decodes() const { return files.Decodes(); }
  int Play(int handle, int playType);
  int Stop(int handle);
  int Release(int handle);
  // SDL goes on mixing for a device it lost (unplugged, or its output failing), unheard: the
  // game plays on silently, and says so once.
  void DeviceLost(const SDL_AudioDeviceEvent& lost);
  void HoldForWindow(bool held);  // minimised or in the background: every play holds
  void PauseByPlayer(bool paused);
  void Mute(bool muted);

  int Count() const { return static_cast<int>(sounds.size()); }
  bool IsPlaying(int handle) const;  // false once a stop began its fade-out
  int Starts(int handle) const;
  bool LatestPlayLoops(int handle) const;
  std::string FileOf(int handle) const;
  bool PausedByPlayer() const;
  bool Muted() const;

 private:
  struct Loaded {
    std::shared_ptr<const SoundSource> source;
    int firstChannel = 0;
    int channelCount = 0;
    int starts = 0;  // plays started since it was loaded
    bool lastStartLoops = false;
    std::string path;  // as the game named it when it loaded the sound
  };
  struct ChannelBlock {
    int first = 0;
    int count = 0;
  };
  // Closed last: nothing may decode for a device that is going, the samples being in its format.
  struct Device {
    bool open = false;
    ~Device();
  };

  const Loaded* Find(int handle) const;
  int TakeChannels(int count);
  void FreeSilentReleasedSounds();
  void ApplyPause();
  void ApplyVolume();

  Device device;
  std::optional<WaveStreams> streams;  // while the device is open
  int channelsAllocated = 0;
  std::vector<ChannelBlock> freeBlocks;  // channels of released sounds, to be used again
  bool heldByWindow = false;
  bool lossSaid = false;
  bool pausedByPlayer = false;
  bool muted = false;
  LoadedFiles<SoundFileTraits> files;
  std::unordered_map<int, Loaded> sounds;
  std::vector<Loaded> fadingOut;  // released while still fading out: freed once silent
  Files& handleCount;
};

}  // namespace platform_internal
