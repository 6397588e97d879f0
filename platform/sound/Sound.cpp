#include "platform/sound/Sound.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <variant>

namespace platform_internal {
namespace {

constexpr int SampleRate = 44100;
constexpr int ChunkFrames = 1024;  // about 23 ms: short enough for effects, long enough not to crackle
constexpr int MaxOverlappingPlays = 16;
// Long enough not to click even though the mixer steps the volume once a chunk (23 ms), short
// enough to feel at once.
constexpr int FadeMilliseconds = 50;
// A sound decoded whole may take this many bytes of samples, and all of them held at once their
// budget. The game's effects take 2.5 MB together (the longest 0.7 MB, 4 s); the page also
// decodes its music whole, the longest piece 11 MB (64 s), the three with the effects 29 MB.
constexpr std::size_t MostBytesOfASound = 12u << 20;
#ifdef __EMSCRIPTEN__
constexpr std::size_t HeldSoundBudget = 44u << 20;
#else
constexpr std::size_t HeldSoundBudget = 16u << 20;
#endif
// Samples no handle names stay decoded while they all take up to this many bytes: so far below
// the budget that a sound refused by it is never one that forgetting those would have let in.
constexpr std::size_t KeptSoundBytes = HeldSoundBudget - MostBytesOfASound;
// Every play's share of full scale. The music peaks under -1 dBFS and an effect under -3 dBFS,
// 0.89 and 0.70 of full scale: at 80 of 128 an effect over the music sums to at most 0.997, so
// the mixer never has to cut the sum off.
constexpr int MixVolume = 80;
#ifdef __EMSCRIPTEN__
// SDL's dummy sound device mixes on a thread, which a page has not: Web Audio it is (in node, the
// scripted runner's silent one).
constexpr const char* HeadlessAudioDriver = "emscripten";
#else
constexpr const char* HeadlessAudioDriver = "dummy";
#endif

// The page carries its music and its sound effects as Ogg Vorbis, a tenth of the WAV's bytes,
// under the WAV's name ending in .ogg.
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

bool OpenAudioDevice(const SoundSettings& settings) {
  if (settings.headless) {
    // Headless means headless: this wins over SDL_AUDIODRIVER in the environment.
    const bool recording = !settings.recordTo.empty();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, recording ? "disk" : HeadlessAudioDriver,
                            SDL_HINT_OVERRIDE);
    // SDL's disk driver reads its file from the environment only.
    if (recording) SDL_setenv("SDL_DISKAUDIOFILE", settings.recordTo.c_str(), 1);
  }
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(SampleRate, MIX_DEFAULT_FORMAT, 2, ChunkFrames) != 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", reason.c_str());
    return false;
  }
  return true;
}

template <typename Each>
void ForEachChannel(int first, int count, Each each) {
  for (int channel = first; channel < first + count; ++channel) each(channel);
}

// SDL_mixer fades out only a channel that is already audible: a play that has only just begun to
// fade in is still silent, and is simply halted.
void FadeOutPlays(int first, int count) {
  ForEachChannel(first, count, [](int channel) {
    if (Mix_Playing(channel) == 0) return;
    if (Mix_Volume(channel, -1) == 0) {
      Mix_HaltChannel(channel);
    } else {
      Mix_FadeOutChannel(channel, FadeMilliseconds);
    }
  });
}

bool StreamedFromFile(const WaveData& wave, double streamedSeconds) {
  if (!WaveStreams::Streamable(wave)) return false;
  const std::uint64_t frames = wave.bytes / (std::uint64_t{wave.channels} * 2);
  return static_cast<double>(frames) / wave.rate > streamedSeconds;
}

std::string Megabytes(long double bytes) {
  return std::to_string(static_cast<long long>((bytes + (1 << 20) - 1) / (1 << 20))) + " MB";
}

}  // namespace

bool HeldSoundBytes::Take(std::size_t bytes) {
  std::size_t now = held;
  do {
    if (now + bytes > budget) return false;
  } while (!held.compare_exchange_weak(now, now + bytes));
  return true;
}

// A long WAV is only found and checked here, and a WAV whose headers are wrong (one lasting far
// too long among them), or whose samples would take too many bytes, refused unread; anything else
// is read whole and decoded, which names what is wrong with it.
SoundFileTraits::Decoded SoundFileTraits::Decode(const std::string& path) const {
  auto source = std::make_shared<SoundSource>();
  const auto headers = ReadWaveFileHeaders(path);
  const auto* wave = std::get_if<WaveData>(&headers);
  if (wave != nullptr && StreamedFromFile(*wave, streamedSeconds)) {
    source->streamed = path;
    return source;
  }
  if (const auto* problem = std::get_if<std::string>(&headers); problem != nullptr && *problem != NotAWave) {
    source->problem = *problem;
    return source;
  }
  const auto TooMany = [this](long double bytes) {
    if (bytes > MostBytesOfASound) {
      return "its samples would take " + Megabytes(bytes) + ", more than the " + Megabytes(MostBytesOfASound) +
             " a sound decoded whole may (a long WAV of 16-bit samples is played from its file instead)";
    }
    return "its samples (" + Megabytes(bytes) + ") would take the sounds held at once past " +
           Megabytes(static_cast<long double>(held->Budget()));
  };
  if (wave != nullptr) {
    if (const long double bytes = PlaybackBytes(*wave); bytes > MostBytesOfASound || !held->Fit(static_cast<std::size_t>(bytes))) {
      source->problem = TooMany(bytes);
      return source;
    }
  }
  // The format chunk and a little more beside the largest sound data held whole.
  const std::uintmax_t limit = MostBytesOfASound + 4096;
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, limit, source->problem);
  if (!source->problem.empty()) return source;
  DecodedSound decoded = DecodeSound(bytes);
  if (!decoded.problem.empty()) {
    source->problem = std::move(decoded.problem);
    return source;
  }
  const std::size_t samples = decoded.chunk->alen;
  if (samples > MostBytesOfASound || !held->Take(samples)) {
    source->problem = TooMany(static_cast<long double>(samples));
    return source;
  }
  Mix_Chunk* const chunk = decoded.chunk.get();
  source->whole.reset(chunk, [decoding = std::move(decoded.chunk), held = held, samples](Mix_Chunk*) mutable {
    decoding.reset();
    held->Give(samples);
  });
  return source;
}

std::string SoundFileTraits::Make(const SoundSource& decoded, const Variant&, Made& made) {
  made = std::make_shared<const SoundSource>(decoded);
  return {};
}

Sound::Device::~Device() {
  if (!open) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Sound::Sound(const SoundSettings& settings, Files& files)
    : files(files, KeptSoundBytes,
            SoundFileTraits{std::make_shared<HeldSoundBytes>(HeldSoundBudget), settings.streamedSeconds}),
      handleCount(files) {
  device.open = OpenAudioDevice(settings);
  if (!device.open) {
    std::fprintf(stderr, "gachadive: no sound device (%s); the game runs silent\n", SDL_GetError());
    return;
  }
  Mix_AllocateChannels(0);
  streams.emplace(files.Reports());
  ApplyVolume();
}

Sound::~Sound() {
  if (device.open) Mix_HaltChannel(-1);
}

const Sound::Loaded* Sound::Find(int handle) const {
  const auto found = sounds.find(handle);
  return found == sounds.end() ? nullptr : &found->second;
}

// A run of mixer channels for one sound: a released sound's, or new ones. Scenes load their music
// on every visit, so without reuse the mixer would mix ever more idle channels.
int Sound::TakeChannels(int count) {
  const auto reusable = std::find_if(freeBlocks.begin(), freeBlocks.end(),
                                     [count](const ChannelBlock& block) { return block.count == count; });
  if (reusable != freeBlocks.end()) {
    const int first = reusable->first;
    freeBlocks.erase(reusable);
    return first;
  }
  const int first = channelsAllocated;
  channelsAllocated = Mix_AllocateChannels(channelsAllocated + count);
  return first;
}

void Sound::FreeSilentReleasedSounds() {
  std::erase_if(fadingOut, [this](const Loaded& sound) {
    bool playing = false;
    ForEachChannel(sound.firstChannel, sound.channelCount,
                   [&](int channel) { playing = playing || Mix_Playing(channel) != 0; });
    if (playing) return false;
    freeBlocks.push_back({sound.firstChannel, sound.channelCount});
    return true;
  });
  files.KeepWithinBudget();  // what those held may be forgotten now, before anything is decoded
}

void Sound::ApplyPause() {
  if (!device.open) return;
  if (heldByWindow || pausedByPlayer) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void Sound::ApplyVolume() {
  if (device.open) Mix_MasterVolume(muted ? 0 : MixVolume);
}

int Sound::Load(const char* path, int overlappingPlays) {
  if (!device.open || overlappingPlays < 1 || overlappingPlays > MaxOverlappingPlays) return -1;
  FreeSilentReleasedSounds();
  std::shared_ptr<const SoundSource> source = files.Load(SoundFilePath(path).c_str(), {});
  if (!source) return -1;
  const Loaded sound{std::move(source), TakeChannels(overlappingPlays), overlappingPlays, 0, false, path};
  const int handle = handleCount.NewHandle();
  Mix_GroupChannels(sound.firstChannel, sound.firstChannel + overlappingPlays - 1, handle);
  sounds.emplace(handle, sound);
  return handle;
}

int Sound::Prepare(const char* path) {
  if (!device.open) return -1;
  return files.Prepare(SoundFilePath(path).c_str(), {});
}

int Sound::Play(int handle, int playType) {
  const auto found = sounds.find(handle);
  if (found == sounds.end() || (playType != 0 && playType != 1 && playType != 3)) return -1;
  Loaded& sound = found->second;
  int channel = Mix_GroupAvailable(handle);
  if (channel == -1) {
    // Every play is in use: the oldest one makes room.
    channel = Mix_GroupOldest(handle);
    Mix_HaltChannel(channel);
  }
  const bool looping = playType == 3;
  const SoundSource& source = *sound.source;
  int started = -1;
  if (source.streamed) {
    started = streams->Play(channel, *source.streamed, looping, FadeMilliseconds);
  } else {
    started = looping ? Mix_FadeInChannel(channel, source.whole.get(), -1, FadeMilliseconds)
                      : Mix_PlayChannel(channel, source.whole.get(), 0);
  }
  if (started == -1) return -1;
  sound.starts += 1;
  sound.lastStartLoops = looping;
  if (playType == 0) {
    while (Mix_Playing(channel) != 0) SDL_Delay(5);
  }
  return 0;
}

int Sound::Stop(int handle) {
  const Loaded* sound = Find(handle);
  if (sound == nullptr) return -1;
  FadeOutPlays(sound->firstChannel, sound->channelCount);
  return 0;
}

// Scenes stop their music and release it a frame later: the fade that the stop began runs on.
int Sound::Release(int handle) {
  const auto found = sounds.find(handle);
  if (found == sounds.end()) return -1;
  const Loaded& sound = found->second;
  FadeOutPlays(sound.firstChannel, sound.channelCount);
  Mix_GroupChannels(sound.firstChannel, sound.firstChannel + sound.channelCount - 1, -1);
  fadingOut.push_back(sound);
  sounds.erase(found);
  FreeSilentReleasedSounds();
  return 0;
}

void Sound::DeviceLost(const SDL_AudioDeviceEvent& lost) {
  if (!device.open || lost.iscapture != 0 || lossSaid) return;  // the game opens one output only
  lossSaid = true;
  std::fprintf(stderr, "gachadive: the sound device was lost; the game plays on silently\n");
}

void Sound::HoldForWindow(bool held) {
  heldByWindow = held;
  ApplyPause();
}

void Sound::PauseByPlayer(bool paused) {
  pausedByPlayer = paused;
  ApplyPause();
}

void Sound::Mute(bool mute) {
  muted = mute;
  ApplyVolume();
}

// A play fading out after a stop counts as stopped.
bool Sound::IsPlaying(int handle) const {
  const Loaded* sound = Find(handle);
  if (sound == nullptr) return false;
  bool playing = false;
  ForEachChannel(sound->firstChannel, sound->channelCount, [&](int channel) {
    playing = playing || (Mix_Playing(channel) != 0 && Mix_FadingChannel(channel) != MIX_FADING_OUT);
  });
  return playing;
}

int Sound::Starts(int handle) const {
  const Loaded* sound = Find(handle);
  return sound == nullptr ? 0 : sound->starts;
}

bool Sound::LatestPlayLoops(int handle) const {
  const Loaded* sound = Find(handle);
  return sound != nullptr && sound->lastStartLoops;
}

std::string Sound::FileOf(int handle) const {
  const Loaded* sound = Find(handle);
  return sound == nullptr ? std::string() : sound->path;
}

bool Sound::PausedByPlayer() const { return device.open && pausedByPlayer && Mix_Paused(-1) > 0; }

bool Sound::Muted() const { return device.open && muted && Mix_MasterVolume(-1) == 0; }

}  // namespace platform_internal
