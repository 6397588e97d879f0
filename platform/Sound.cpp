// WAV sounds through SDL_mixer. Each sound owns a group of mixer channels, one per play that may
// overlap, so the group caps its plays and one call stops them all. Without an audio device the
// game runs silent: no sound loads, and every sound call is a harmless no-op.
// A looped play fades in, and a stop or a release fades out instead of cutting, so that music
// neither starts nor ends with a click; a released sound keeps its chunk and channels until its
// fade is over.
//
// A file's samples are decoded once and shared by every handle that loads the unchanged file;
// they stay after the last handle is released, within a memory budget.
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/BackgroundWork.h"
#include "platform/FileCache.h"
#include "platform/FileChecks.h"
#include "platform/FileDecoding.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace {

constexpr int SampleRate = 44100;
constexpr int ChunkFrames = 1024;  // about 23 ms: short enough for effects, long enough not to crackle
constexpr int MaxOverlappingPlays = 16;
// Long enough not to click even though the mixer steps the volume once a chunk (23 ms), short
// enough to feel at once.
constexpr int FadeMilliseconds = 50;
// Samples no handle names stay decoded up to this many bytes: the game's music takes about
// 26 MB, so every scene's sounds stay while a stray file cannot pile up.
constexpr std::size_t KeptSoundBytes = 64u << 20;
// Every play's share of full scale. The music peaks under -1 dBFS and an effect under -3 dBFS,
// 0.89 and 0.70 of full scale: at 80 of 128 an effect over the music sums to at most 0.997, so
// the mixer never has to cut the sum off.
constexpr int MixVolume = 80;

using platform_internal::DecodedSound;
using platform_internal::FileStamp;

struct Sound {
  std::shared_ptr<Mix_Chunk> chunk;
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

struct SoundState {
  bool open = false;
  int channelsAllocated = 0;
  std::vector<ChannelBlock> freeBlocks;  // channels of released sounds, to be used again
  std::unordered_map<int, Sound> sounds;
  std::vector<Sound> fadingOut;  // released while still fading out: freed once silent
  bool heldByWindow = false;     // minimised or in the background
  bool pausedByPlayer = false;
  bool muted = false;
};

SoundState audio;

using Samples = std::shared_ptr<Mix_Chunk>;

bool InUse(const Samples& samples) { return samples.use_count() > 1; }

struct SoundFiles {
  platform_internal::KeptFiles<FileStamp, Samples> kept{KeptSoundBytes, InUse};
  platform_internal::DecodingsAhead<DecodedSound> prepared;
  std::atomic<int> decodes = 0;  // counted on the background thread too
};

SoundFiles files;

DecodedSound DecodeFile(const std::string& path) {
  ++files.decodes;
  DecodedSound decoded;
  // The format chunk and a little more beside the largest sound data the game accepts.
  const std::uintmax_t limit = platform_internal::MaxSoundDataBytes + 4096;
  const std::vector<std::uint8_t> bytes = platform_internal::ReadWholeFile(path, limit, decoded.problem);
  return decoded.problem.empty() ? platform_internal::DecodeSound(bytes) : decoded;
}

// The page carries its music as Ogg Vorbis, a tenth of the WAV's bytes, under the WAV's name
// ending in .ogg; its sound effects stay WAV.
std::string SoundFilePath(const char* path) {
#ifdef __EMSCRIPTEN__
  const std::string_view name = path;
  if (name.ends_with(".wav")) {
    std::string ogg = std::string(name.substr(0, name.size() - 4)) + ".ogg";
    std::error_code ignored;
    if (std::filesystem::is_regular_file(ogg, ignored)) return ogg;
  }
#endif
  return path;
}

// The file's samples: kept ones, a prepared decoding, or a fresh one; null (with the reason
// reported) when the file cannot be used.
Samples LoadSamples(const char* path) {
  const platform_internal::GameFile file =
      platform_internal::FindGameFile(SoundFilePath(path).c_str());
  if (file.path.empty()) {
    platform_internal::ReportUnusableFile(path, file.problem);
    return nullptr;
  }
  if (file.stamp) {
    if (const Samples* kept = files.kept.Find(*file.stamp)) return *kept;
  }
  DecodedSound decoded;
  if (file.stamp && files.prepared.Contains(*file.stamp)) {
    decoded = files.prepared.Wait(*file.stamp);
    files.prepared.Forget(*file.stamp);
  } else {
    decoded = DecodeFile(file.path);
  }
  if (!decoded.chunk) {
    platform_internal::ReportUnusableFile(file.path, decoded.problem);
    return nullptr;
  }
  if (file.stamp) files.kept.Keep(*file.stamp, decoded.chunk, decoded.chunk->alen);
  return decoded.chunk;
}

Sound* Find(int handle) {
  auto found = audio.sounds.find(handle);
  return found == audio.sounds.end() ? nullptr : &found->second;
}

bool AnyChannelPlaying(const Sound& sound) {
  for (int channel = sound.firstChannel; channel < sound.firstChannel + sound.channelCount;
       ++channel) {
    if (Mix_Playing(channel) != 0) return true;
  }
  return false;
}

// SDL_mixer fades out only a channel that is already audible: a play that has only just begun to
// fade in is still silent, and is simply halted.
void FadeOutPlays(const Sound& sound) {
  for (int channel = sound.firstChannel; channel < sound.firstChannel + sound.channelCount;
       ++channel) {
    if (Mix_Playing(channel) == 0) continue;
    if (Mix_Volume(channel, -1) == 0) {
      Mix_HaltChannel(channel);
    } else {
      Mix_FadeOutChannel(channel, FadeMilliseconds);
    }
  }
}

void FreeSilentReleasedSounds() {
  std::erase_if(audio.fadingOut, [](const Sound& sound) {
    if (AnyChannelPlaying(sound)) return false;
    audio.freeBlocks.push_back({sound.firstChannel, sound.channelCount});
    return true;
  });
}

// A run of mixer channels for one sound: a released sound's, or new ones. Scenes load their music
// on every visit, so without reuse the mixer would mix ever more idle channels.
int TakeChannels(int count) {
  auto reusable = std::find_if(audio.freeBlocks.begin(), audio.freeBlocks.end(),
                               [count](const ChannelBlock& block) { return block.count == count; });
  if (reusable != audio.freeBlocks.end()) {
    const int first = reusable->first;
    audio.freeBlocks.erase(reusable);
    return first;
  }
  const int first = audio.channelsAllocated;
  audio.channelsAllocated = Mix_AllocateChannels(audio.channelsAllocated + count);
  return first;
}

void ApplyPause() {
  if (!audio.open) return;
  if (audio.heldByWindow || audio.pausedByPlayer) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void ApplyVolume() {
  if (audio.open) Mix_MasterVolume(audio.muted ? 0 : MixVolume);
}

bool OpenAudioDevice() {
  const platform_internal::QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(SampleRate, MIX_DEFAULT_FORMAT, 2, ChunkFrames) != 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", reason.c_str());
    return false;
  }
  return true;
}

}  // namespace

namespace platform_internal {

void PauseSounds(bool paused) {
  audio.heldByWindow = paused;
  ApplyPause();
}

void OpenAudio() {
  if (!OpenAudioDevice()) {
    std::fprintf(stderr, "gachadive: no sound device (%s); the game runs silent\n", SDL_GetError());
    return;
  }
  Mix_AllocateChannels(0);
  audio.open = true;
  ApplyVolume();
  audio.channelsAllocated = 0;
  audio.freeBlocks.clear();
}

void CloseAudio() {
  // Nothing may decode for a device that is going: the samples would be in its format.
  StopBackgroundWork();
  files.prepared.Clear();
  if (!audio.open) return;
  Mix_HaltChannel(-1);
  audio.sounds.clear();
  audio.fadingOut.clear();
  files.kept.Clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio = SoundState{};  // a platform started again starts unpaused and heard
}

bool PreparedSoundsReady() { return files.prepared.AllDone(); }

}  // namespace platform_internal

namespace platform_control {

int CountHeldSounds() { return static_cast<int>(audio.sounds.size()); }
int CountSoundDecodes() { return files.decodes; }

// A play fading out after a stop counts as stopped.
bool SoundIsPlaying(int sound) {
  const Sound* found = Find(sound);
  if (found == nullptr) return false;
  for (int channel = found->firstChannel; channel < found->firstChannel + found->channelCount;
       ++channel) {
    if (Mix_Playing(channel) != 0 && Mix_FadingChannel(channel) != MIX_FADING_OUT) return true;
  }
  return false;
}

int CountSoundStarts(int sound) {
  const Sound* found = Find(sound);
  return found == nullptr ? 0 : found->starts;
}

bool LatestPlayLoops(int sound) {
  const Sound* found = Find(sound);
  return found != nullptr && found->lastStartLoops;
}

bool AudioDeviceOpen() { return audio.open; }

std::string SoundFile(int sound) {
  const Sound* found = Find(sound);
  return found == nullptr ? std::string() : found->path;
}

bool SoundsPausedByPlayer() { return audio.open && audio.pausedByPlayer && Mix_Paused(-1) > 0; }

bool SoundsMuted() { return audio.open && audio.muted && Mix_MasterVolume(-1) == 0; }

}  // namespace platform_control

int LoadSoundFile(const char* path, int overlappingPlays, int /*reserved*/) {
  if (!audio.open || path == nullptr || overlappingPlays < 1 ||
      overlappingPlays > MaxOverlappingPlays) {
    return -1;
  }
  FreeSilentReleasedSounds();
  std::shared_ptr<Mix_Chunk> chunk = LoadSamples(path);
  if (!chunk) return -1;
  const Sound sound{std::move(chunk), TakeChannels(overlappingPlays), overlappingPlays, 0, false,
                    path};
  const int handle = platform_internal::NewHandle();
  Mix_GroupChannels(sound.firstChannel, sound.firstChannel + overlappingPlays - 1, handle);
  audio.sounds.emplace(handle, sound);
  return handle;
}

int PlaySoundHandle(int sound, int playType, int /*fromStart*/) {
  Sound* found = Find(sound);
  if (found == nullptr || (playType != 0 && playType != 1 && playType != 3)) return -1;
  int channel = Mix_GroupAvailable(sound);
  if (channel == -1) {
    // Every play is in use: the oldest one makes room.
    channel = Mix_GroupOldest(sound);
    Mix_HaltChannel(channel);
  }
  Mix_Chunk* chunk = found->chunk.get();
  const int started = playType == 3 ? Mix_FadeInChannel(channel, chunk, -1, FadeMilliseconds)
                                    : Mix_PlayChannel(channel, chunk, 0);
  if (started == -1) return -1;
  found->starts += 1;
  found->lastStartLoops = playType == 3;
  if (playType == 0) {
    while (Mix_Playing(channel) != 0) SDL_Delay(5);
  }
  return 0;
}

int StopSoundHandle(int sound) {
  const Sound* found = Find(sound);
  if (found == nullptr) return -1;
  FadeOutPlays(*found);
  return 0;
}

// Scenes stop their music and release it a frame later: the fade that the stop began runs on.
int ReleaseSound(int sound) {
  const Sound* found = Find(sound);
  if (found == nullptr) return -1;
  FadeOutPlays(*found);
  const int last = found->firstChannel + found->channelCount - 1;
  Mix_GroupChannels(found->firstChannel, last, -1);
  audio.fadingOut.push_back(*found);
  audio.sounds.erase(sound);
  FreeSilentReleasedSounds();
  files.kept.KeepWithinBudget();
  return 0;
}

int PauseAllSounds(int paused) {
  audio.pausedByPlayer = paused != 0;
  ApplyPause();
  return 0;
}

int MuteAllSounds(int muted) {
  audio.muted = muted != 0;
  ApplyVolume();
  return 0;
}

int PrepareSoundFile(const char* path) {
  if (!audio.open || path == nullptr) return -1;
  const std::optional<FileStamp> file =
      platform_internal::FindGameFile(SoundFilePath(path).c_str()).stamp;
  if (!file) return -1;  // missing, or still changing: it is read when loaded
  // Without decoding ahead it is decoded when it is loaded.
  if (!files.kept.Contains(*file)) files.prepared.Start(*file, DecodeFile);
  return 0;
}
