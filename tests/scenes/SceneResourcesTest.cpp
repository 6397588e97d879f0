// What the scenes hold of the platform's pictures and sounds while they play and after they leave.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/FrameLoop.h"
#include "scene/SceneMgr.h"
#include "scenes/S_Game.h"
#include "support/GameFiles.h"
#include "support/HeadlessPlatform.h"

namespace {

class SceneResources : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    WriteStandInGameFiles(folder);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    HeadlessPlatform::TearDown();
  }
  void Frame(SceneMgr& manager) {
    ASSERT_TRUE(AdvanceFrame());
    manager.Update();
    manager.Draw();
  }

  TestFolder folder;
  std::filesystem::path previous;
};

TEST_F(SceneResources, EveryDiveLoadsItsFilesAndGivesThemBackWhenLeft) {
  SceneMgr manager;
  manager.Initialize();
  Frame(manager);
  const int titlePictures = platform_control::CountHeldPictures();
  const int titleSounds = platform_control::CountHeldSounds();

  manager.ChangeScene(SceneId::Game);
  Frame(manager);
  const auto& dive = dynamic_cast<const S_Game&>(manager.CurrentScene());
  EXPECT_GT(dive.backgroundPicture, 0);
  EXPECT_GT(dive.bubblePictures[3], 0);
  EXPECT_GT(dive.music, 0);
  // 9 single pictures, 10 cells and the stage surface; the music.
  const int divePictures = platform_control::CountHeldPictures() - titlePictures;
  EXPECT_EQ(divePictures, 20);
  EXPECT_EQ(platform_control::CountHeldSounds() - titleSounds, 1);

  for (int visit = 0; visit < 3; ++visit) {
    manager.ChangeScene(SceneId::Game);  // a fresh dive in place of the old one
    Frame(manager);
    EXPECT_EQ(platform_control::CountHeldPictures(), titlePictures + divePictures);
    EXPECT_EQ(platform_control::CountHeldSounds(), titleSounds + 1);
  }
}

}  // namespace
