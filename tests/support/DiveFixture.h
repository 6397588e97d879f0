// One dive scene on the headless platform, stepped frame by frame by the test, with the keys and
// the mouse set as a player would hold them.
#pragma once

#include <set>
#include <vector>

#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/S_Game.h"
#include "support/HeadlessPlatform.h"

class RecordingChanger : public ISceneChanger {
 public:
  void ChangeScene(SceneId next) override { requests.push_back(next); }
  std::vector<SceneId> requests;
};

class DiveFixture : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    dive.Initialize();
  }
  void TearDown() override {
    Hold({});
    SetMouse(0, 0, false);
    dive.Finalize();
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
    platform_control::PressMouseButton(1, leftHeld);
    PumpMessages();
  }

  // A fresh dive: the last one finalized, a new scene initialized.
  void Restart() {
    dive.Finalize();
    dive = S_Game{&changer};
    dive.Initialize();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) dive.Update();
  }

  // Everything that can be touched moved far out of reach, so a test places only what it needs.
  void ClearStage() {
    auto away = [](auto& pickups) {
      for (Pickup& pickup : pickups) pickup.x = -100000;
    };
    away(dive.itunecards);
    away(dive.googleplaycards);
    away(dive.orbs);
    away(dive.bubbles);
    dive.squid.x = -100000;
    dive.submarine.x = -200000;
  }

  RecordingChanger changer;
  S_Game dive{&changer};
  std::set<int> held;
};
