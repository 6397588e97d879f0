// Looped plays fade in, stops and releases fade out; the fades never keep a sound alive that the
// game stopped, nor its handle.
#include <gtest/gtest.h>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

// Every test loads the same two-second tone, long enough that a play does not run out by itself
// between the calls. A failed assertion in SetUp keeps the test body from running without an open
// device.
class SoundFade : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    ASSERT_TRUE(platform_control::AudioDeviceOpen());
    tone = folder.WriteWav("tone.wav", 2.0);
  }
  TestFolder folder;
  std::string tone;
};

// Stopping directly after starting catches the fade-in at or near silence. The twenty attempts
// give the mixer's own timing a chance to vary.
TEST_F(SoundFade, ALoopStoppedTheMomentItStartsStillStops) {
  // The fade-in begins silent, and a silent channel is one SDL_mixer will not fade out.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int music = LoadSoundFile(tone.c_str(), 3, -1);
    ASSERT_EQ(PlaySoundHandle(music, 3, 1), 0);
    ASSERT_EQ(StopSoundHandle(music), 0);
    EXPECT_FALSE(platform_control::SoundIsPlaying(music)) << "attempt " << attempt;
    ASSERT_EQ(ReleaseSound(music), 0);
  }
}

// A stopped sound counts as not playing at once, even while its tail fades. The new play must not
// be taken for that tail or ended with it.
TEST_F(SoundFade, AStoppedLoopCanStartAgainAtOnceWhileItsLastPlayFadesOut) {
  const int music = LoadSoundFile(tone.c_str(), 3, -1);
  PlaySoundHandle(music, 3, 1);
  StopSoundHandle(music);
  EXPECT_FALSE(platform_control::SoundIsPlaying(music));
  EXPECT_EQ(PlaySoundHandle(music, 3, 1), 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(music));
}

// A release during the fade-out must free the handle immediately. Fifty visits would show sounds
// piling up in the held count.
TEST_F(SoundFade, ReleasedRightAfterAStopItsHandleNamesNothing) {
  for (int visit = 0; visit < 50; ++visit) {
    const int music = LoadSoundFile(tone.c_str(), 3, -1);
    PlaySoundHandle(music, 3, 1);
    StopSoundHandle(music);
    ASSERT_EQ(ReleaseSound(music), 0);
    EXPECT_EQ(PlaySoundHandle(music, 3, 1), -1);
    EXPECT_EQ(StopSoundHandle(music), -1);
    EXPECT_EQ(platform_control::CountHeldSounds(), 0);
  }
}

// The refused play type 2 returns -1 and leaves the second sound's count at 1. Unknown and
// released handles count 0.
TEST_F(SoundFade, StartsAreCountedForEachSoundOnlyWhenAPlayBegins) {
  const int first = LoadSoundFile(tone.c_str(), 3, -1);
  const int second = LoadSoundFile(tone.c_str(), 3, -1);
  for (int play = 0; play < 4; ++play) PlaySoundHandle(first, 1, 1);
  PlaySoundHandle(second, 3, 1);
  EXPECT_EQ(PlaySoundHandle(second, 2, 1), -1) << "no such play type";
  EXPECT_EQ(platform_control::CountSoundStarts(first), 4);
  EXPECT_EQ(platform_control::CountSoundStarts(second), 1);
  EXPECT_EQ(platform_control::CountSoundStarts(999999), 0);
  ReleaseSound(first);
  EXPECT_EQ(platform_control::CountSoundStarts(first), 0) << "the handle names nothing";
}

}  // namespace
