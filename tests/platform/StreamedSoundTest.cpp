// Sounds longer than ten seconds (the music) are streamed from their files; the recorded tests
// lower "long" to one second, so that they hear a whole long sound in a second or two. Recorded
// from the mixer, a long sound is heard as exactly its samples at the mix's volume, held by the pause, run
// on unheard by the mute, looped without a seam and ended with its last sample, as a short sound
// decoded whole is; behind the handle, it is read once to be checked, and each play reads its own
// open file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

constexpr double StreamedSeconds = 1;  // in the recorded tests: a longer 16-bit WAV is streamed
constexpr int Rate = 44100;
constexpr int MixVolume = 80;     // every play's share of 128, the music's too
constexpr int BlockFrames = 1024;  // the mixer's chunk: pauses, mutes and ends fall on its edges

struct Frame {
  int left = 0;
  int right = 0;
  bool operator==(const Frame&) const = default;
  bool Silent() const { return left == 0 && right == 0; }
};

// Loud noise that no volume of the mix rounds to silence, the same on every run, two channels
// interleaved: a stretch of it is found at one place only.
std::vector<std::int16_t> Noise(std::size_t samples) {
  std::minstd_rand draw(7);
  std::vector<std::int16_t> noise(samples);
  for (std::int16_t& sample : noise) {
    const int value = static_cast<int>(draw() % 40001) - 20000;
    sample = static_cast<std::int16_t>(std::abs(value) < 16 ? 16 : value);
  }
  return noise;
}

// A frame of the samples as the mixer plays it at the mix's volume.
Frame Heard(const std::vector<std::int16_t>& samples, std::size_t frame) {
  return {samples[2 * frame] * MixVolume / 128, samples[2 * frame + 1] * MixVolume / 128};
}

// The platform on the headless devices, the mixer's output recorded at a sound card's pace.
class RecordedSound : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_control::UseHeadlessDevices();
    platform_control::RecordSoundTo(recording);
    platform_control::StreamSoundsLongerThan(StreamedSeconds);
    platform_control::SetFramePacing(false);
    ASSERT_EQ(StartPlatform(), 0);
    ASSERT_TRUE(platform_control::AudioDeviceOpen());
  }
  void TearDown() override {
    EndPlatform();
    platform_control::RecordSoundTo("");
    platform_control::StreamSoundsLongerThan(10);
  }

  std::uintmax_t RecordedFrames() const {
    std::error_code missing;
    const std::uintmax_t bytes = std::filesystem::file_size(recording, missing);
    return missing ? 0 : bytes / 4;
  }
  // Waits until the mixer has played this many frames more, however slowly a loaded machine runs.
  bool RecordFor(std::uintmax_t frames) const {
    const std::uintmax_t target = RecordedFrames() + frames;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (RecordedFrames() < target) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  // Everything the mixer played, once the device is closed.
  std::vector<Frame> Played() {
    EndPlatform();
    std::ifstream in(recording, std::ios::binary);
    std::vector<Frame> frames;
    for (std::int16_t pair[2]; in.read(reinterpret_cast<char*>(pair), sizeof pair);) {
      frames.push_back({pair[0], pair[1]});
    }
    return frames;
  }

  TestFolder folder;
  const std::string recording = folder.File("played.raw");
};

std::size_t FirstSound(const std::vector<Frame>& played, std::size_t from = 0) {
  const auto heard = std::find_if(played.begin() + static_cast<std::ptrdiff_t>(from), played.end(),
                                  [](const Frame& frame) { return !frame.Silent(); });
  return static_cast<std::size_t>(heard - played.begin());
}

class LoopedSound : public RecordedSound, public ::testing::WithParamInterface<double> {};

TEST_P(LoopedSound, IsHeardAsItsSamplesHeldByThePauseRunOnByTheMuteAndLoopedWithoutASeam) {
  const auto frames = static_cast<std::size_t>(GetParam() * Rate);
  const std::vector<std::int16_t> samples = Noise(2 * frames);
  const int sound = LoadSoundFile(folder.WriteWavSamples("loop.wav", 2, Rate, samples).c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  ASSERT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), 0);
  ASSERT_TRUE(RecordFor(Rate / 2));
  PauseAllSounds(1);
  ASSERT_TRUE(RecordFor(Rate / 4));
  PauseAllSounds(0);
  ASSERT_TRUE(RecordFor(Rate / 4));
  MuteAllSounds(1);
  ASSERT_TRUE(RecordFor(Rate / 4));
  MuteAllSounds(0);
  ASSERT_TRUE(RecordFor(frames));  // on past the end of the sound, into its next pass
  StopSoundHandle(sound);
  ASSERT_TRUE(RecordFor(Rate / 4));
  const std::vector<Frame> played = Played();

  // Past the fade-in, where the play is heard at the mix's volume: which sample is it?
  const std::size_t start = FirstSound(played) + Rate / 5;
  ASSERT_LT(start + 64, played.size());
  std::size_t position = 0;
  auto matchesFrom = [&](std::size_t at) {
    for (std::size_t i = 0; i < 64; ++i) {
      if (played[start + i] != Heard(samples, (at + i) % frames)) return false;
    }
    return true;
  };
  while (position < frames && !matchesFrom(position)) ++position;
  ASSERT_LT(position, frames) << "the recording is the sound's samples";

  // Each silence the play goes on from: where it stopped (held) or as far on as it lasted (unheard).
  struct Silence {
    std::size_t length;
    bool held;
  };
  std::vector<Silence> silences;
  bool wrapped = false;
  std::size_t at = start;
  while (at < played.size()) {
    if (played[at] == Heard(samples, position)) {
      wrapped = wrapped || position == 0;  // heard from past its start, so on a later pass
      position = (position + 1) % frames;
      ++at;
      continue;
    }
    const std::size_t next = FirstSound(played, at);
    if (next == at || next == played.size()) break;  // the fade-out, or the end of the recording
    const std::size_t length = next - at;
    if (played[next] == Heard(samples, position)) {
      silences.push_back({length, true});
    } else if (played[next] == Heard(samples, (position + length) % frames)) {
      silences.push_back({length, false});
      position = (position + length) % frames;
    } else {
      break;
    }
    at = next;
  }
  EXPECT_TRUE(wrapped) << "the loop went on from its last sample to its first";
  ASSERT_EQ(silences.size(), 2u) << "heard without a break but for the pause and the mute";
  EXPECT_TRUE(silences[0].held) << "the pause holds the play where it is";
  EXPECT_FALSE(silences[1].held) << "the mute lets it go on unheard";
  for (const Silence& silence : silences) EXPECT_GE(silence.length, Rate / 4 - BlockFrames);
  // Stopped, it fades out over 50 ms and is silent from then on.
  ASSERT_LT(at + Rate / 10, played.size());
  EXPECT_EQ(FirstSound(played, at + Rate / 10), played.size());
}

INSTANTIATE_TEST_SUITE_P(ShortOrLong, LoopedSound, ::testing::Values(0.75, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return info.param > StreamedSeconds ? "StreamedFromItsFile" : "DecodedWhole";
                         });

// The threshold the recorded tests hear long sounds by: a sound longer than it is played from
// its file, so a play after the file is gone fails, while a shorter one plays from its samples.
TEST_F(RecordedSound, OnlyASoundLongerThanTheThresholdIsPlayedFromItsFile) {
  const std::string longFile = folder.WriteWav("long.wav", StreamedSeconds + 0.5);
  const std::string shortFile = folder.WriteWav("short.wav", StreamedSeconds - 0.25);
  const int longSound = LoadSoundFile(longFile.c_str(), 3, -1);
  const int shortSound = LoadSoundFile(shortFile.c_str(), 3, -1);
  ASSERT_GT(longSound, 0);
  ASSERT_GT(shortSound, 0);
  std::filesystem::remove(longFile);
  std::filesystem::remove(shortFile);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlaySoundHandle(longSound, PlayInBackground, FromTheStart), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(PlaySoundHandle(shortSound, PlayInBackground, FromTheStart), 0);
}

// Played once and waited for, a long sound is heard to its last sample and no further, in the
// file's own format or converted from another.
TEST_F(RecordedSound, ALongSoundPlayedOnceIsHeardWholeAndEndsWithIt) {
  constexpr double Seconds = 1.5;
  const auto frames = static_cast<std::size_t>(Seconds * Rate);
  const std::vector<std::int16_t> stereo = Noise(2 * frames);
  const std::vector<std::int16_t> mono = Noise(frames / 2);  // at half the rate
  const std::string stereoFile = folder.WriteWavSamples("stereo.wav", 2, Rate, stereo);
  const std::string monoFile = folder.WriteWavSamples("mono.wav", 1, Rate / 2, mono);
  const int exact = LoadSoundFile(stereoFile.c_str(), 3, -1);
  const int converted = LoadSoundFile(monoFile.c_str(), 3, -1);
  ASSERT_GT(exact, 0);
  ASSERT_GT(converted, 0);
  ASSERT_EQ(PlaySoundHandle(exact, PlayOnceAndWait, FromTheStart), 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(exact));
  ASSERT_TRUE(RecordFor(Rate / 4));
  ASSERT_EQ(PlaySoundHandle(converted, PlayOnceAndWait, FromTheStart), 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(converted));
  ASSERT_TRUE(RecordFor(Rate / 4));
  const std::vector<Frame> played = Played();

  // A play started once has no fade: its first frame is the sound's first.
  const std::size_t start = FirstSound(played);
  ASSERT_LT(start + frames, played.size());
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < frames; ++i) mismatches += played[start + i] != Heard(stereo, i);
  EXPECT_EQ(mismatches, 0u);
  const std::size_t after = FirstSound(played, start + frames);
  EXPECT_GE(after, start + frames + Rate / 5) << "silence after its last sample";

  // The mono sound at half the rate lasts as long as the stereo one, to within a block.
  ASSERT_LT(after, played.size());
  std::size_t last = played.size();
  while (played[last - 1].Silent()) --last;
  const auto lasted = static_cast<long>(last - after);
  EXPECT_NEAR(lasted, static_cast<long>(frames), BlockFrames);
}

// Only 16-bit samples are streamed: a WAV of 8-bit samples that lasts as long as a 16-bit one
// that is streamed is decoded whole, and heard as its samples, not as their bytes two at a time.
TEST_F(RecordedSound, ALongEightBitSoundIsHeardAsItsSamples) {
  constexpr double Seconds = 3;  // as many bytes as 1.5 s of 16-bit samples
  const auto frames = static_cast<std::size_t>(Seconds * Rate);
  std::vector<std::uint8_t> samples;
  for (const std::int16_t sample : Noise(2 * frames)) {
    samples.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
  }
  const int sound = LoadSoundFile(folder.WriteEightBitWav("eight-bit.wav", 2, Rate, samples).c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  ASSERT_EQ(PlaySoundHandle(sound, PlayInBackground, FromTheStart), 0);
  ASSERT_TRUE(RecordFor(Rate));
  const std::vector<Frame> played = Played();

  // Started once, it has no fade: from its first frame, each sample widened to 16 bits is its
  // byte's value to within a step of the byte.
  const std::size_t start = FirstSound(played);
  const std::size_t heard = Rate / 2;
  ASSERT_LT(start + heard, played.size());
  const auto Near = [](int value, std::uint8_t sample) {
    return std::abs(value - (sample - 128) * 256 * MixVolume / 128) <= 256;
  };
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < heard; ++i) {
    wrong += !Near(played[start + i].left, samples[2 * i]) || !Near(played[start + i].right, samples[2 * i + 1]);
  }
  EXPECT_EQ(wrong, 0u);
}

// A streamed file written over in place (as cp does) is never heard as samples of another
// format: the play under way stops where the file changed, a new play reads the new headers and
// refuses them, and each is said once.
TEST_F(RecordedSound, AStreamedFileWrittenOverInPlaceIsNeverHeardAsNoise) {
  const auto frames = static_cast<std::size_t>(1.5 * Rate);
  const std::string music = folder.WriteWavSamples("music.wav", 2, Rate, Noise(2 * frames));
  const int sound = LoadSoundFile(music.c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  ASSERT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), 0);
  ASSERT_TRUE(RecordFor(Rate / 2));
  testing::internal::CaptureStderr();
  std::vector<std::uint8_t> loud(2 * frames);
  for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = i % 2 == 0 ? 255 : 0;
  {
    std::ofstream over(music, std::ios::binary | std::ios::trunc);  // the same file, not a new one
    const std::string written = folder.WriteEightBitWav("eight-bit.wav", 2, Rate, loud);
    std::ifstream in(written, std::ios::binary);
    over << in.rdbuf();
  }
  const std::uintmax_t changed = RecordedFrames();
  ASSERT_TRUE(RecordFor(Rate / 2));
  EXPECT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), -1);
  const std::string said = testing::internal::GetCapturedStderr();
  const std::vector<Frame> played = Played();

  EXPECT_EQ(said, "gachadive: cannot use " + music +
                      ": it was written over while it played; its sound stops there\n");
  // What the mixer had taken before the write may still be heard; nothing after.
  ASSERT_LT(changed + Rate / 4, played.size());
  EXPECT_EQ(FirstSound(played, changed + Rate / 4), played.size());
}

class StreamedSoundFile : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    platform_control::SetFileSettleTime(0);  // the file is not rewritten while it is prepared
  }
  void TearDown() override {
    HeadlessPlatform::TearDown();
    platform_control::SetFileSettleTime(2000);
  }
  TestFolder folder;
};

TEST_F(StreamedSoundFile, IsReadOnceToBeCheckedAndEachPlayReadsItsOwnOpenFile) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const std::string music = folder.WriteWav("music.wav", 10.5);
  const int decodes = platform_control::CountSoundDecodes();
  ASSERT_EQ(PrepareSoundFile(music.c_str()), 0);
  while (!platform_control::PreparedFilesReady()) PresentFrame();
  EXPECT_EQ(platform_control::CountSoundDecodes(), decodes + 1);
  const int first = LoadSoundFile(music.c_str(), 3, -1);
  const int second = LoadSoundFile(music.c_str(), 3, -1);
  EXPECT_EQ(platform_control::CountSoundDecodes(), decodes + 1) << "loaded as prepared";
  ASSERT_EQ(PlaySoundHandle(first, PlayLooping, FromTheStart), 0);
  ASSERT_EQ(PlaySoundHandle(second, PlayLooping, FromTheStart), 0);
  ReleaseSound(first);
  EXPECT_TRUE(platform_control::SoundIsPlaying(second)) << "a release ends only its own plays";

  // A FIFO in the file's place: a new play refuses it at once instead of waiting on it, while the
  // play under way reads on from the file it opened.
  std::filesystem::rename(music, folder.File("moved.wav"));
  ASSERT_EQ(mkfifo(music.c_str(), 0600), 0);
  EXPECT_EQ(PlaySoundHandle(second, PlayInBackground, FromTheStart), -1);
  EXPECT_EQ(platform_control::CountSoundStarts(second), 1);
  EXPECT_TRUE(platform_control::SoundIsPlaying(second));
}

TEST_F(StreamedSoundFile, WrittenOverAfterItWasLoadedItIsRefusedWhenPlayed) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const std::string music = folder.WriteWav("music.wav", 10.5);
  const int sound = LoadSoundFile(music.c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  folder.WriteEightBitWav("music.wav", 2, 44100, std::vector<std::uint8_t>(2 * 44100 * 21, 255));
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), -1);
  EXPECT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gachadive: cannot use " + music + ": it was written over since it was loaded: no longer 16-bit PCM\n");
  EXPECT_FALSE(platform_control::SoundIsPlaying(sound));
}

}  // namespace
