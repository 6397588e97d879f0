// WAV sounds through SDL_mixer. Each sound owns a group of mixer channels, one per play that may
// overlap, so the group caps its plays and one call stops them all. Without an audio device the
// game runs silent: no sound loads, and every sound call is a harmless no-op.
// A looped play fades in, and a stop or a release fades out instead of cutting, so that music
// neither starts nor ends with a click; a released sound keeps its chunk and channels until its
// fade is over.
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DataFiles.h"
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

struct Sound {
  Mix_Chunk* chunk = nullptr;
  int firstChannel = 0;
  int channelCount = 0;
  int starts = 0;  // plays started since it was loaded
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
    Mix_FreeChunk(sound.chunk);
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
  if (!audio.open) return;
  Mix_HaltChannel(-1);
  for (auto& [handle, sound] : audio.sounds) Mix_FreeChunk(sound.chunk);
  for (const Sound& sound : audio.fadingOut) Mix_FreeChunk(sound.chunk);
  audio.sounds.clear();
  audio.fadingOut.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.open = false;
}

}  // namespace platform_internal

namespace platform_control {

int CountHeldSounds() { return static_cast<int>(audio.sounds.size()); }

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

bool AudioDeviceOpen() { return audio.open; }

}  // namespace platform_control

int LoadSoundFile(const char* path, int overlappingPlays, int /*reserved*/) {
  if (!audio.open || path == nullptr || overlappingPlays < 1 ||
      overlappingPlays > MaxOverlappingPlays) {
    return -1;
  }
  FreeSilentReleasedSounds();
  Mix_Chunk* chunk = Mix_LoadWAV(platform_internal::FindDataFile(path).c_str());
  if (chunk == nullptr) return -1;
  const Sound sound{chunk, TakeChannels(overlappingPlays), overlappingPlays};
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
  const int started = playType == 3 ? Mix_FadeInChannel(channel, found->chunk, -1, FadeMilliseconds)
                                    : Mix_PlayChannel(channel, found->chunk, 0);
  if (started == -1) return -1;
  found->starts += 1;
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
  return 0;
}
