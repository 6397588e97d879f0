// A dive scene to step frame by frame.
#pragma once

#include "scenes/RunTally.h"
#include "scenes/S_Game.h"
#include "support/SceneFixture.h"

class DiveFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    dive.Initialize();
  }
  void TearDown() override {
    dive.Finalize();
    SceneFixture::TearDown();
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

  S_Game dive{&changer};
};
