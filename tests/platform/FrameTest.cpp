#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

using Frame = HeadlessPlatform;

TEST_F(Frame, PacedPresentsComeNoFasterThanSixtyASecond) {
  // Only the lower bound is checked: a busy machine may be slower, never faster.
  platform_control::SetFramePacing(true);
  PresentFrame();
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 30; ++frame) PresentFrame();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::microseconds(30 * 1000000 / 60 - 1000));
}

TEST_F(Frame, PacedPresentsComeSixtyASecondNotThirty) {
  // A busy machine delays some presents and the pacer makes up for them on the next ones, so the
  // median gap shows the pace aimed at: 16.7 ms, far from the 33.3 ms of a 30 Hz pace.
  platform_control::SetFramePacing(true);
  PresentFrame();
  std::vector<std::chrono::steady_clock::duration> gaps;
  auto last = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 31; ++frame) {
    PresentFrame();
    const auto now = std::chrono::steady_clock::now();
    gaps.push_back(now - last);
    last = now;
  }
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  EXPECT_LT(gaps[gaps.size() / 2], std::chrono::milliseconds(25));
}

TEST_F(Frame, PresentsAfterAHoldArePacedNotRushed) {
  // A second minimised or in the background is sixty frames the game never ran: once it plays on,
  // they are not made up at full speed. Only the lower bound is checked, as above.
  platform_control::SetFramePacing(true);
  PresentFrame();
  PresentFrame();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 30; ++frame) PresentFrame();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::microseconds(29 * 1000000 / 60 - 1000));
}

TEST_F(Frame, SecondStartFailsAndStoppedPlatformReportsFailure) {
  EXPECT_EQ(StartPlatform(), -1);
  EXPECT_EQ(PumpMessages(), 0);
  EndPlatform();
  EXPECT_EQ(PresentFrame(), -1);
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(ClearDrawTarget(), -1);
  EXPECT_EQ(LoadGraphic("anything.png", 0), -1);
  EXPECT_EQ(StartPlatform(), 0) << "and it starts again";
}

// Everything a run of the platform held goes with EndPlatform: a second start in the same process
// begins as the first did, with no handle, decoding, kept file, hold or size carried over.
TEST_F(Frame, NothingHeldSurvivesEndPlatform) {
  TestFolder folder;
  const std::string picture = folder.WritePng("kept.png", 4, 4, Filled(4, 4, {200, 10, 10, 255}));
  const std::string sound = folder.WriteWav("kept.wav", 0.1);
  const int handle = LoadGraphic(picture.c_str(), 0);
  ASSERT_GT(handle, 0);
  ASSERT_GT(LoadSoundFile(sound.c_str(), 1, -1), 0);
  ASSERT_EQ(PlaySoundHandle(LoadSoundFile(sound.c_str(), 1, -1), PlayLooping, FromTheStart), 0);
  PauseAllSounds(1);
  MuteAllSounds(1);
  SetTextSize(48);
  ASSERT_TRUE(platform_control::SoundsPausedByPlayer());
  EndPlatform();

  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(platform_control::CountHeldPictures(), 0);
  EXPECT_EQ(platform_control::CountHeldSounds(), 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), 0);
  EXPECT_EQ(platform_control::CountSoundDecodes(), 0);
  EXPECT_FALSE(platform_control::SoundsPausedByPlayer());
  EXPECT_FALSE(platform_control::SoundsMuted());
  EXPECT_NE(GetTextSize(), 48);
  EXPECT_EQ(DrawGraphic(0, 0, handle, 0), -1) << "an old run's handle names nothing";
  const int again = LoadGraphic(picture.c_str(), 0);
  ASSERT_GT(again, 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), 1) << "no decoding was kept from the last run";
  DrawGraphic(0, 0, again, 0);
  EXPECT_EQ(BackBufferPixels().At(1, 1), 0xC80A0Au);
}

TEST_F(Frame, ClearBlackensTheWholeTarget) {
  DrawRectangle(0, 0, 960, 540, MakeColour(9, 9, 9), 1);
  ClearDrawTarget();
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(0, 0), 0u);
  EXPECT_EQ(read.At(959, 539), 0u);
}

}  // namespace
