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
#include <string>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/BackgroundWork.h"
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

using platform_internal::DecodedSound;
using platform_internal::FileStamp;

struct Sound {
  std::shared_ptr<Mix_Chunk> chunk;
  int firstChannel = 0;
  int channelCount = 0;
  int starts = 0;  // plays started since it was loaded
  bool lastStartLoops = false;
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
};

SoundState audio;

struct KeptSamples {
  std::shared_ptr<Mix_Chunk> chunk;
  std::uint64_t lastUse = 0;
};

struct SoundFiles {
  std::map<FileStamp, KeptSamples> kept;
  std::map<FileStamp, std::shared_future<DecodedSound>> prepared;
  std::uint64_t useCounter = 0;
  std::atomic<int> decodes = 0;  // counted on the background thread too
};

SoundFiles files;

// Forgets the least lately used samples that no handle plays until the rest fit the budget.
void KeepWithinBudget() {
  std::size_t total = 0;
  for (const auto& [file, kept] : files.kept) total += kept.chunk->alen;
  while (total > KeptSoundBytes) {
    auto oldest = files.kept.end();
    for (auto entry = files.kept.begin(); entry != files.kept.end(); ++entry) {
      if (entry->second.chunk.use_count() == 1 &&
          (oldest == files.kept.end() || entry->second.lastUse < oldest->second.lastUse)) {
        oldest = entry;
      }
    }
    if (oldest == files.kept.end()) return;
    total -= oldest->second.chunk->alen;
    files.kept.erase(oldest);
  }
}

DecodedSound DecodeFile(const std::string& path) {
  ++files.decodes;
  DecodedSound decoded;
  // The format chunk and a little more beside the largest sound data the game accepts.
  const std::uintmax_t limit = platform_internal::MaxSoundDataBytes + 4096;
  const std::vector<std::uint8_t> bytes = platform_internal::ReadWholeFile(path, limit, decoded.problem);
  return decoded.problem.empty() ? platform_internal::DecodeSound(bytes) : decoded;
}

// The file's samples: kept ones, a prepared decoding, or a fresh one; null (with the reason
// reported) when the file cannot be used.
std::shared_ptr<Mix_Chunk> LoadSamples(const char* path) {
  const std::optional<FileStamp> file = platform_internal::SettledStampOf(path);
  if (file) {
    if (auto kept = files.kept.find(*file); kept != files.kept.end()) {
      kept->second.lastUse = ++files.useCounter;
      return kept->second.chunk;
    }
  }
  DecodedSound decoded;
  if (auto prepared = file ? files.prepared.find(*file) : files.prepared.end();
      prepared != files.prepared.end()) {
    decoded = prepared->second.get();
    files.prepared.erase(prepared);
  } else {
    decoded = DecodeFile(path);
  }
  if (!decoded.chunk) {
    platform_internal::ReportUnusableFile(path, decoded.problem);
    return nullptr;
  }
  if (file) {
    files.kept[*file] = {decoded.chunk, ++files.useCounter};
    KeepWithinBudget();
  }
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
  if (!audio.open) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void OpenAudio() {
  if (!OpenAudioDevice()) {
    std::fprintf(stderr, "gachadive: no sound device (%s); the game runs silent\n", SDL_GetError());
    return;
  }
  Mix_AllocateChannels(0);
  audio.open = true;
  audio.channelsAllocated = 0;
  audio.freeBlocks.clear();
}

void CloseAudio() {
  // Nothing may decode for a device that is going: the samples would be in its format.
  StopBackgroundWork();
  files.prepared.clear();
  if (!audio.open) return;
  Mix_HaltChannel(-1);
  audio.sounds.clear();
  audio.fadingOut.clear();
  files.kept.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.open = false;
}

bool PreparedSoundsReady() {
  return std::all_of(files.prepared.begin(), files.prepared.end(), [](const auto& prepared) {
    return prepared.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
}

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

}  // namespace platform_control

int LoadSoundFile(const char* path, int overlappingPlays, int /*reserved*/) {
  if (!audio.open || path == nullptr || overlappingPlays < 1 ||
      overlappingPlays > MaxOverlappingPlays) {
    return -1;
  }
  FreeSilentReleasedSounds();
  std::shared_ptr<Mix_Chunk> chunk = LoadSamples(path);
  if (!chunk) return -1;
  const Sound sound{std::move(chunk), TakeChannels(overlappingPlays), overlappingPlays};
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
  KeepWithinBudget();
  return 0;
}

int PrepareSoundFile(const char* path) {
  if (!audio.open || path == nullptr) return -1;
  const std::optional<FileStamp> file = platform_internal::SettledStampOf(path);
  if (!file) return -1;  // missing, or still changing: it is read when loaded
  if (files.kept.contains(*file) || files.prepared.contains(*file)) return 0;
  auto decode = std::make_shared<std::packaged_task<DecodedSound()>>(
      [path = std::string(path)] { return DecodeFile(path); });
  files.prepared.emplace(*file, decode->get_future().share());
  platform_internal::RunInBackground([decode] { (*decode)(); });
  return 0;
}
