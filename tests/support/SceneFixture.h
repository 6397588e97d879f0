// One scene on the headless platform, stepped frame by frame by the test, with the keys and the
// mouse held as a player would hold them and the scene's requests recorded.
#pragma once

#include <set>
#include <vector>

#include "input/InputTracker.h"
#include "scene/ISceneChanger.h"
#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

class RecordingChanger : public ISceneChanger {
 public:
  void ChangeScene(SceneId next) override { requests.push_back(next); }
  std::vector<SceneId> requests;
};

class SceneFixture : public HeadlessPlatform {
 protected:
  // The input tracker is the game's one copy: what an earlier test left held is forgotten.
  void SetUp() override {
    HeadlessPlatform::SetUp();
    UpdateKeyState();
    UpdateMouseState();
  }
  void TearDown() override {
    Hold({});
    SetMouse(0, 0, false);
    HeadlessPlatform::TearDown();
  }

  // Exactly these keys held from now on.
  void Hold(const std::vector<int>& keys) {
    const std::set<int> wanted(keys.begin(), keys.end());
    for (int key : held) {
      if (!wanted.contains(key)) platform_control::PressKey(key, false);
    }
    for (int key : wanted) {
      if (!held.contains(key)) platform_control::PressKey(key, true);
    }
    held = wanted;
    PumpMessages();
  }

  void SetMouse(int x, int y, bool leftHeld) {
    platform_control::MoveMouse(x, y);
    platform_control::PressMouseButton(LeftMouseButton, leftHeld);
    PumpMessages();
  }

  RecordingChanger changer;
  std::set<int> held;
};
