// The later scenes' files, handed to the platform as the game starts: decoded ahead, the title has
// every one of them decoded and the dive starts without decoding anything; without decoding ahead
// (a build without threads) each is decoded as its scene first loads it. Either way a file is
// decoded once, and a second visit decodes nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenes/SceneFiles.h"
#include "support/GameFiles.h"
#include "support/GameInFolder.h"

namespace {

// The picture files a scene's list names, each once however it is cut.
std::set<std::string> PictureFilesOf(const SceneFilesToPrepare& scene) {
  std::set<std::string> paths;
  for (const PictureFile& file : scene.pictures) paths.insert(file.path);
  for (const CellsFile& file : scene.cells) paths.insert(file.path);
  return paths;
}

int CountLaterPictureFiles() {
  std::set<std::string> paths;
  for (const SceneFilesToPrepare& scene : LaterScenesFiles) paths.merge(PictureFilesOf(scene));
  return static_cast<int>(paths.size());
}

class ScenePreparation : public GameInFolder, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    platform_control::DecodeAhead(GetParam());
    GameInFolder::SetUp();
    WriteStandInGameFiles(folder);
    platform_control::SetFileSettleTime(0);  // the stand-ins were written just now
  }
  void TearDown() override {
    platform_control::SetFileSettleTime(2000);
    GameInFolder::TearDown();
    platform_control::DecodeAhead(true);
  }

  // The scene entered in one frame; the picture files decoded in it.
  int Enter(SceneMgr& manager, SceneId scene) {
    const int before = platform_control::CountPictureDecodes();
    manager.ChangeScene(scene);
    Frame(manager);
    return platform_control::CountPictureDecodes() - before;
  }
};

TEST_P(ScenePreparation, EachFileIsDecodedOnceAndTheDiveWaitsForNoneItWasGivenAhead) {
  const bool ahead = GetParam();
  const int divePictureFiles = static_cast<int>(PictureFilesOf(dive_files::ToPrepare).size());
  const int start = platform_control::CountPictureDecodes();
  ASSERT_EQ(PrepareSceneFiles(LaterScenesFiles), 0);
  SceneMgr manager(GameScenes());
  manager.Initialize();
  do {
    Frame(manager);
  } while (!platform_control::PreparedFilesReady());
  EXPECT_EQ(platform_control::CountPictureDecodes() - start,
            1 + (ahead ? CountLaterPictureFiles() : 0))
      << "the title's own picture" << (ahead ? " and every later scene's" : "");

  EXPECT_EQ(Enter(manager, SceneId::Game), ahead ? 0 : divePictureFiles);
  Enter(manager, SceneId::Result);
  Enter(manager, SceneId::Fin);
  EXPECT_EQ(platform_control::CountPictureDecodes() - start, 1 + CountLaterPictureFiles());
  const int soundDecodes = platform_control::CountSoundDecodes();
  EXPECT_EQ(Enter(manager, SceneId::Start), 0);
  EXPECT_EQ(Enter(manager, SceneId::Game), 0) << "the second dive";
  EXPECT_EQ(platform_control::CountSoundDecodes(), soundDecodes);
}

INSTANTIATE_TEST_SUITE_P(DecodingAheadOrNot, ScenePreparation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DecodedAhead" : "DecodedWhenLoaded";
                         });

}  // namespace
