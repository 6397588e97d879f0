/*
 * Checks the title scene's picture, music and Enter key in two ways. The latch test runs scripted
 * key presses as whole replays and searches the trace for the frame that asks for the dive. The
 * Title tests write the scene's files first, then initialize a SceneMgr that loads them, and step
 * it one frame at a time. Those that press Enter run a frame with the key up beforehand, because a
 * press counts after a release.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/Keys.h"
#include "scenes/S_Start.h"
#include "support/GameInFolder.h"
#include "support/ReplayRun.h"

namespace {

struct LatchCase {
  const char* name;
  const char* script;
  // Frames count from 0: five held and two empty frames fill 0 to 6, so the press after them is
  // accepted at 7.
  int acceptedAt;  // the frame whose Update asks for the dive, or -1
  bool heldAfterFirstFrame;
};

TEST(TitleEnterLatch, OnlyAFreshPressAfterARelease) {
  const LatchCase cases[] = {
      {"Enter down in the first frame is not taken", "5 Enter\n", -1, true},
      {"held from the first frame, then let go and pressed", "5 Enter\n2\n1 Enter\n", 7, true},
      {"pressed after being up", "3\n2 Enter\n", 3, false},
      {"nothing pressed", "20\n", -1, false},
  };
  for (const LatchCase& c : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, c.script);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(FirstFrameWhere(run.trace, "pendingScene", "Game"), c.acceptedAt) << c.name;
    // The latch is read after frame 0, so it is set just in the cases whose script starts with
    // Enter down.
    EXPECT_EQ(run.trace[0]["enterHeld"], c.heldAfterFirstFrame) << c.name;
  }
}

class Title : public GameInFolder {
 protected:
  void SetUp() override {
    GameInFolder::SetUp();
    folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
    folder.WriteWav("music/title.wav", 2.0);
    SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
    SetTextSize(20);
  }
  void TearDown() override {
    // Some tests end with Enter still down; it is let go while the platform is still running.
    platform_control::PressKey(KeyEnter, false);
    GameInFolder::TearDown();
  }
};

TEST_F(Title, FirstFrameShowsThePictureAndTheLargePrompt) {
  SceneMgr manager(GameScenes());
  manager.Initialize();
  Frame(manager);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(10, 10), 0x0000C8u) << "the title picture fills the window";
  // The start values lie outside the scanned rows: with no white pixel found, bottom - top is -540
  // and the size check fails.
  int top = 540, bottom = 0;
  for (int y = 470; y < 540; ++y) {
    for (int x = 560; x < 960; ++x) {
      if (read.At(x, y) == 0xFFFFFF) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_GE(top, 480);
  EXPECT_GT(bottom - top, 20) << "the prompt is drawn at size 48 from the first frame on";
}

TEST_F(Title, MusicLoopsUntilEnterIsTaken) {
  SceneMgr manager(GameScenes());
  manager.Initialize();
  const int music = static_cast<const S_Start&>(manager.CurrentScene()).music;
  EXPECT_TRUE(platform_control::SoundIsPlaying(music)) << "playing before the first frame";
  EXPECT_TRUE(platform_control::LatestPlayLoops(music));
  Frame(manager);
  Frame(manager);
  EXPECT_TRUE(platform_control::SoundIsPlaying(music));
  platform_control::PressKey(KeyEnter, true);
  Frame(manager);
  EXPECT_FALSE(platform_control::SoundIsPlaying(music));
  EXPECT_EQ(manager.PendingScene(), SceneId::Game);
}

TEST_F(Title, MissingFilesLeaveFailedHandlesAndEnterStillWorks) {
  // The files must go before Initialize, which is where the scene loads them.
  std::filesystem::remove_all(folder.Path() / "Graph");
  std::filesystem::remove_all(folder.Path() / "music");
  SceneMgr manager(GameScenes());
  manager.Initialize();
  const auto& title = static_cast<const S_Start&>(manager.CurrentScene());
  EXPECT_EQ(title.titlePicture, -1);
  EXPECT_EQ(title.music, -1);
  Frame(manager);
  platform_control::PressKey(KeyEnter, true);
  Frame(manager);
  EXPECT_EQ(manager.PendingScene(), SceneId::Game);
}

// Enter pressed and let go between two frames, as a quick tap during a slow frame, is a press.
TEST_F(Title, EnterTappedBetweenTwoFramesStartsTheDive) {
  SceneMgr manager(GameScenes());
  manager.Initialize();
  Frame(manager);
  platform_control::PressKey(KeyEnter, true);
  platform_control::PressKey(KeyEnter, false);
  Frame(manager);
  EXPECT_EQ(manager.PendingScene(), SceneId::Game);
}

}  // namespace
