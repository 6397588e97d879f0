// What the scenes hold of the platform's pictures and sounds while they play and after they leave.
#include <gtest/gtest.h>

#include "scenes/S_Start.h"
#include "support/GameFiles.h"
#include "support/GameInFolder.h"

namespace {

class SceneResources : public GameInFolder {
 protected:
  void SetUp() override {
    GameInFolder::SetUp();
    WriteStandInGameFiles(folder);
  }
};

struct Holding {
  SceneId scene;
  int pictures;
  int sounds;
};

TEST_F(SceneResources, EachSceneHoldsOnlyItsOwnFilesWhileItPlays) {
  const Holding holdings[] = {
      {SceneId::Game, 20, 1},  // 9 single pictures, 10 cells and the stage surface; the music
      {SceneId::Game, 20, 1},  // a fresh dive in place of the old one
      {SceneId::Result, 4, 1},
      {SceneId::Fin, 2, 0},
      {SceneId::Start, 1, 1},
  };
  SceneMgr manager(GameScenes());
  manager.Initialize();
  Frame(manager);
  EXPECT_EQ(platform_control::CountHeldPictures(), 1);
  EXPECT_EQ(platform_control::CountHeldSounds(), 1);
  for (const Holding& holding : holdings) {
    manager.ChangeScene(holding.scene);
    Frame(manager);
    EXPECT_EQ(platform_control::CountHeldPictures(), holding.pictures) << static_cast<int>(holding.scene);
    EXPECT_EQ(platform_control::CountHeldSounds(), holding.sounds) << static_cast<int>(holding.scene);
  }
  const auto& title = dynamic_cast<const S_Start&>(manager.CurrentScene());
  EXPECT_GT(title.titlePicture, 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(title.music));
}

}  // namespace
