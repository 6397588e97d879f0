#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

class Sound : public HeadlessPlatform {
 protected:
  TestFolder folder;
};

// Four starts must all succeed on one handle, and one stop silences them together. The tone lasts
// five seconds, so the plays end by the stop and not by running out. The handle stays loaded and
// can play again.
TEST_F(Sound, ThreePlaysOverlapAndOneStopEndsThemAll) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const int sound = LoadSoundFile(folder.WriteWav("tone.wav", 5.0).c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(sound));
  for (int play = 0; play < 4; ++play) EXPECT_EQ(PlaySoundHandle(sound, 1, 1), 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(sound));
  EXPECT_EQ(StopSoundHandle(sound), 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(sound));
  EXPECT_EQ(PlaySoundHandle(sound, 3, 1), 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(sound));
  EXPECT_EQ(platform_control::CountHeldSounds(), 1);
}

// Two handles loaded from one file stay independent: stopping the second leaves the third playing.
TEST_F(Sound, ReleasedSoundStopsAndItsHandleNamesNothing) {
  const std::string file = folder.WriteWav("tone.wav", 2.0);
  const int first = LoadSoundFile(file.c_str(), 3, -1);
  PlaySoundHandle(first, 3, 1);
  ASSERT_EQ(ReleaseSound(first), 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(first));
  EXPECT_EQ(PlaySoundHandle(first, 1, 1), -1);
  EXPECT_EQ(ReleaseSound(first), -1);
  EXPECT_EQ(platform_control::CountHeldSounds(), 0);

  // The next sound plays on the channels given back, and only its own plays stop with it.
  const int second = LoadSoundFile(file.c_str(), 3, -1);
  const int third = LoadSoundFile(file.c_str(), 3, -1);
  PlaySoundHandle(second, 3, 1);
  PlaySoundHandle(third, 3, 1);
  StopSoundHandle(second);
  EXPECT_FALSE(platform_control::SoundIsPlaying(second));
  EXPECT_TRUE(platform_control::SoundIsPlaying(third));
}

// Play type 0 blocks, so the sound is already over when the call returns.
TEST_F(Sound, PlayAndWaitReturnsWhenTheSoundEnds) {
  const int sound = LoadSoundFile(folder.WriteWav("blip.wav", 0.1).c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  EXPECT_EQ(PlaySoundHandle(sound, 0, 1), 0);
  EXPECT_FALSE(platform_control::SoundIsPlaying(sound));
}

TEST_F(Sound, MissingFilesAndHandlesThatNameNothingAreHarmless) {
  EXPECT_EQ(LoadSoundFile(folder.File("missing.wav").c_str(), 3, -1), -1);
  // A picture under a .wav name must be refused by its contents, not accepted by its extension.
  EXPECT_EQ(LoadSoundFile(folder.WritePng("not-a-sound.wav", 1, 1, {{0, 0, 0, 0}}).c_str(), 3, -1), -1);
  for (int handle : {0, -1, 999999}) {
    EXPECT_EQ(PlaySoundHandle(handle, 3, 1), -1);
    EXPECT_EQ(StopSoundHandle(handle), -1);
  }
  EXPECT_EQ(platform_control::CountHeldSounds(), 0);
}

// Sounds decoded whole are held to 16 MB together, whatever holds them: a sound that would take
// them past it is refused with its reason, and loads once another is let go.
TEST_F(Sound, SoundsHeldAtOnceStayWithinTheirBudget) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  // 40 s of 8-bit mono at 8 kHz: 6.7 MB each, played at 44.1 kHz in 16-bit stereo.
  const std::vector<std::uint8_t> samples(8000 * 40, 128);
  const std::string first = folder.WriteEightBitWav("first.wav", 1, 8000, samples);
  const std::string second = folder.WriteEightBitWav("second.wav", 1, 8000, samples);
  const std::string third = folder.WriteEightBitWav("third.wav", 1, 8000, samples);
  const int held = LoadSoundFile(first.c_str(), 3, -1);
  ASSERT_GT(held, 0);
  ASSERT_GT(LoadSoundFile(second.c_str(), 3, -1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSoundFile(third.c_str(), 3, -1), -1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "gachadive: cannot use " + third +
                      ": its samples (7 MB) would take the sounds held at once past 16 MB\n");
  ASSERT_EQ(ReleaseSound(held), 0);
  EXPECT_GT(LoadSoundFile(third.c_str(), 3, -1), 0) << "a sound let go gives its bytes back";
}

// Converted from another rate and width, a sound holds its samples and little more: SDL_mixer's
// own conversion kept a buffer over four times their size.
TEST_F(Sound, ASoundConvertedFromAnotherFormatHoldsItsSamplesOnly) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  constexpr std::size_t PlayedBytes = 10 * 44100 * 4;
  const std::string file = folder.WriteEightBitWav("low.wav", 1, 8000, std::vector<std::uint8_t>(8000 * 10, 128));
  const auto Heap = [] {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
  };
  const std::size_t before = Heap();
  ASSERT_GT(LoadSoundFile(file.c_str(), 3, -1), 0);
  const std::size_t after = Heap();
  if (before == 0 && after == 0) GTEST_SKIP() << "this allocator keeps no figures (a sanitizer's)";
  EXPECT_LT(after - before, PlayedBytes * 5 / 4);
}

// SDL's disk device fails when its file cannot be written, as a card fails when it is unplugged:
// the loss is said once, and the game plays on silently, its plays still ending in their time.
TEST(LostSoundDevice, IsSaidOnceAndTheGamePlaysOnSilently) {
  platform_control::UseHeadlessDevices();
  platform_control::RecordSoundTo("/dev/full");
  platform_control::SetFramePacing(false);
  ASSERT_EQ(StartPlatform(), 0);
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const TestFolder folder;
  const int sound = LoadSoundFile(folder.WriteWav("tone.wav", 0.3).c_str(), 3, -1);
  ASSERT_GT(sound, 0);
  testing::internal::CaptureStderr();
  for (int play = 0; play < 3; ++play) {
    // The device fails its first block, long before the play's end.
    EXPECT_EQ(PlaySoundHandle(sound, PlayOnceAndWait, FromTheStart), 0);
    EXPECT_EQ(PumpMessages(), 0);
  }
  EXPECT_EQ(PlaySoundHandle(sound, PlayLooping, FromTheStart), 0);
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gachadive: the sound device was lost; the game plays on silently\n");
  EndPlatform();
  platform_control::RecordSoundTo("");
}

}  // namespace
