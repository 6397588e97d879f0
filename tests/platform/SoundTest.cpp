/*
 * Plays short WAV files through the headless audio device and checks what sound handles report
 * from load to release. A handle is loaded, played any number of times, stopped as a whole and
 * finally released, after which calls on it return -1. The play type decides whether a call
 * returns at once or waits for the end.
 */
#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
