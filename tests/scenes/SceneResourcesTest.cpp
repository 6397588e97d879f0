// What the scenes hold of the platform's pictures and sounds while they play and after they leave:
// exactly what each loaded, whatever that is, and nothing of the scenes before it.
#include <gtest/gtest.h>

#include <algorithm>

#include "scenes/S_Start.h"
#include "support/GameFiles.h"
#include "support/GameInFolder.h"

namespace {

// Compares the platform's counts of held pictures and sounds with the lists the current scene
// reports, so a file left over from an earlier scene shows up as a surplus.
class SceneResources : public GameInFolder {
 protected:
  void SetUp() override {
    GameInFolder::SetUp();
    WriteStandInGameFiles(folder);
  }

  // The platform holds the current scene's files and nothing else.
  static void ExpectHoldsOnlyTheCurrentScenesFiles(const SceneMgr& manager, const char* when) {
    const BaseScene& scene = manager.CurrentScene();
    // Without this, a scene that loaded nothing would pass the comparison below as 0 against 0.
    // Sounds have no such check.
    EXPECT_FALSE(scene.LoadedPictures().empty()) << when;
    EXPECT_EQ(platform_control::CountHeldPictures(),
              static_cast<int>(scene.LoadedPictures().size()))
        << when;
    EXPECT_EQ(platform_control::CountHeldSounds(), static_cast<int>(scene.LoadedSounds().size()))
        << when;
  }
};

TEST_F(SceneResources, EachSceneHoldsOnlyItsOwnFilesWhileItPlays) {
  struct Visit {
    SceneId scene;
    const char* name;
  };
  // The dive comes twice to cover a scene replaced by one of its own kind, and the title comes
  // last because the checks after the loop expect it.
  const Visit visits[] = {
      {SceneId::Game, "the dive"},
      {SceneId::Game, "a fresh dive in place of the old one"},
      {SceneId::Result, "the gacha"},
      {SceneId::Fin, "the ending"},
      {SceneId::Start, "the title again"},
  };
  SceneMgr manager(GameScenes());
  manager.Initialize();
  Frame(manager);
  ExpectHoldsOnlyTheCurrentScenesFiles(manager, "the title");
  for (const Visit& visit : visits) {
    manager.ChangeScene(visit.scene);
    Frame(manager);
    ExpectHoldsOnlyTheCurrentScenesFiles(manager, visit.name);
  }
  // A cast to a reference throws if the current scene is not the title, so the test cannot go on
  // with the wrong one.
  const auto& title = dynamic_cast<const S_Start&>(manager.CurrentScene());
  EXPECT_EQ(title.LoadedPictures(), std::vector<int>{title.titlePicture});
  EXPECT_EQ(title.LoadedSounds(), std::vector<int>{title.music});
  EXPECT_TRUE(platform_control::SoundIsPlaying(title.music));
}

TEST_F(SceneResources, FilesThatFailToLoadAreNotHeld) {
  // Removed before the manager starts, so the title's picture fails to load while its music, kept
  // elsewhere, still loads.
  std::filesystem::remove_all(folder.Path() / "Graph");
  SceneMgr manager(GameScenes());
  manager.Initialize();
  const auto& title = dynamic_cast<const S_Start&>(manager.CurrentScene());
  // The failed handle stays in the field as -1 but must not appear among the loaded pictures.
  EXPECT_EQ(title.titlePicture, -1);
  EXPECT_TRUE(title.LoadedPictures().empty());
  EXPECT_EQ(title.LoadedSounds().size(), 1u) << "the music is still there";
}

}  // namespace
