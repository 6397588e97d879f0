// The game's start: the title's first frame is drawn holding only what it shows (its picture and
// music); the effects, the pause's picture and the later scenes' files come once that frame is
// presented, and an effect or a pause asked for before then still plays and shows in full.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/FrameLoop.h"
#include "app/PauseAndMute.h"
#include "input/InputTracker.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"
#include "scenes/SoundEffects.h"
#include "support/GameFiles.h"
#include "support/TestFiles.h"

namespace {

constexpr int EffectCount = static_cast<int>(SoundEffect::EndingEnter) + 1;

class StartUp : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WriteStandInGameFiles(folder);
    folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
    folder.WritePng("Graph/pause.png", 960, 540, Filled(960, 540, {0, 0, 0, 128}));
    std::filesystem::copy(std::string(GACHADIVE_BUILD) + "/sfx", folder.Path() / "sfx");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    platform_control::UseHeadlessDevices();
    platform_control::SetFramePacing(false);
    platform_control::DecodeAhead(GetParam());
    platform_control::SetFileSettleTime(0);  // the stand-ins were written just now
    ASSERT_TRUE(SetUpPlatform());
  }
  void TearDown() override {
    platform_control::PressKey(KeyPause, false);
    PumpMessages();  // the next test's first press of P is a fresh one
    UpdateKeyState();
    EndPlatform();
    platform_control::SetFileSettleTime(2000);
    platform_control::DecodeAhead(true);
    std::filesystem::current_path(previous);
  }

  TestFolder folder;
  std::filesystem::path previous;
};

TEST_P(StartUp, TheTitlesFirstFrameHoldsOnlyWhatItShowsAndTheRestFollowsItsPresent) {
  SceneMgr manager(GameScenes());
  manager.Initialize();
  ASSERT_TRUE(RunFrame(manager));
  EXPECT_EQ(platform_control::CountHeldPictures(), 1) << "the title's picture alone";
  EXPECT_EQ(platform_control::CountHeldSounds(), 1) << "the title's music alone";
  EXPECT_EQ(sound_effects::CountLoaded(), 0);
  EXPECT_EQ(pause_and_mute::CountHeldPictures(), 0);

  ASSERT_TRUE(RunFrame(manager));  // presents the first frame, then loads the rest
  EXPECT_EQ(sound_effects::CountLoaded(), EffectCount);
  EXPECT_EQ(pause_and_mute::CountHeldPictures(), 1);
  EXPECT_EQ(platform_control::CountHeldSounds(), 1 + EffectCount);
  if (GetParam()) {
    EXPECT_FALSE(platform_control::PreparedFilesReady()) << "the later scenes' files";
  }
  for (int frame = 0; frame < 600 && !platform_control::PreparedFilesReady(); ++frame) {
    ASSERT_TRUE(RunFrame(manager));
  }
  EXPECT_TRUE(platform_control::PreparedFilesReady());
}

TEST_P(StartUp, AnEffectPlayedBeforeTheEffectsAreLoadedWaitsForItsDecodingAndPlays) {
  sound_effects::Play(SoundEffect::TitleEnter);
  const int handle = sound_effects::Handle(SoundEffect::TitleEnter);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(platform_control::CountSoundStarts(handle), 1);
  EXPECT_EQ(sound_effects::CountLoaded(), EffectCount);
}

TEST_P(StartUp, APauseInTheFirstFrameShowsThePausePicture) {
  SceneMgr manager(GameScenes());
  manager.Initialize();
  platform_control::PressKey(KeyPause, true);
  ASSERT_TRUE(RunFrame(manager));
  EXPECT_TRUE(pause_and_mute::Paused());
  EXPECT_EQ(pause_and_mute::CountHeldPictures(), 1);
  // The stand-in title is blue (200), dimmed by the pause's half-transparent black to about half.
  const unsigned dimmed = platform_control::ReadPixels(BackBuffer).At(10, 10);
  EXPECT_EQ(dimmed & 0xFFFF00u, 0u);
  EXPECT_NEAR(static_cast<int>(dimmed & 0xFFu), 100, 2);
}

INSTANTIATE_TEST_SUITE_P(DecodingAheadOrNot, StartUp, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DecodedAhead" : "DecodedWhenLoaded";
                         });

}  // namespace
