// The headless platform with a test folder as working directory, where the scenes read their
// files, and the game's frame loop to run a scene manager in it.
#pragma once

#include <filesystem>

#include "app/FrameLoop.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

class GameInFolder : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    HeadlessPlatform::TearDown();
  }
  void Frame(SceneMgr& manager) { ASSERT_TRUE(RunFrame(manager)); }

  TestFolder folder;
  std::filesystem::path previous;
};
