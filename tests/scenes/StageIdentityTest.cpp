// The dive's composed stage against the plain one (the whole stage drawn into the stage surface,
// the window's part copied), pixel for pixel, with the game's own pictures: the camera swept over
// every position the diver can give it, the creatures crossing the window's edges and passing
// under the rocks, the diver at several depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "scenes/DiveDrawing.h"
#include "support/DiveFixture.h"

namespace {

class StageIdentity : public DiveFixture {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(GACHADIVE_BUILD);
    DiveFixture::SetUp();
    reference = MakeDrawSurface(dive.worldWidth, dive.worldHeight, 0);
    ASSERT_GT(reference, 0);
  }
  void TearDown() override {
    ReleaseGraphic(reference, 0);
    DiveFixture::TearDown();
    std::filesystem::current_path(previous);
  }

  // How many window pixels the composed stage gets wrong at each camera position, against the
  // plain stage drawn once for this state of play; the first one in the message.
  int CountDifferences(const std::vector<int>& cameras, ::testing::Message& where) {
    const StageFrame frame = DiveStageFrame(dive);
    DrawStagePlain(reference, frame, 0, 0);
    const platform_control::Pixels plain = platform_control::ReadPixels(reference);
    int differences = 0;
    for (const int cameraX : cameras) {
      ClearDrawTarget();
      dive.stageCanvas.Draw(dive.stageSurface, frame, cameraX, 0);
      const platform_control::Pixels composed = BackBufferPixels();
      for (int y = 0; y < composed.height; ++y) {
        for (int x = 0; x < composed.width; ++x) {
          if (plain.At(cameraX + x, y) == composed.At(x, y)) continue;
          if (differences++ == 0) {
            where << "camera " << cameraX << ", first at window (" << x << ", " << y
                  << "): plain " << std::hex << plain.At(cameraX + x, y) << ", composed "
                  << composed.At(x, y) << std::dec;
          }
        }
      }
    }
    return differences;
  }

  int reference = 0;
  std::filesystem::path previous;
};

// Every camera position a diver can give: from its start at x 120 it stands on 120 + 10k, and
// after touching the left edge on 32 + 10k; the camera keeps it centred, clamped to the stage.
std::vector<int> CameraPositions() {
  std::set<int> cameras;
  for (int start : {32, 120}) {
    for (int x = start; x <= 9568; x += 10) cameras.insert(CameraOn({x, 0}, 9600, 540).x);
  }
  return {cameras.begin(), cameras.end()};
}

TEST_F(StageIdentity, ComposedStageMatchesThePlainStageEverywhereTheCameraGoes) {
  const std::vector<int> cameras = CameraPositions();
  ASSERT_EQ(cameras.size(), 1729u);
  const int depths[] = {32, 150, 270, 390, 508};
  // One state of play for each run of cameras: the pictures cross the window's edges as the
  // camera passes.
  constexpr std::size_t CamerasPerState = 16;
  for (std::size_t first = 0, state = 0; first < cameras.size(); first += CamerasPerState, ++state) {
    const std::vector<int> run(cameras.begin() + first,
                               cameras.begin() + std::min(first + CamerasPerState, cameras.size()));
    const int step = static_cast<int>(state);
    const int middle = run[run.size() / 2];
    dive.diver.x = std::clamp(middle + 480, 32, 9568);
    dive.diver.y = depths[step % 5];
    dive.diver.frame = step * 7;
    dive.diver.invincible = step % 7 == 0;
    dive.diver.invincibleTimer = step % 40;
    Hold(step % 3 == 0 ? std::vector<int>{KeyLeft} : std::vector<int>{});
    // The creatures lie somewhere in or beside the window, under the rocks and across the edges.
    dive.squid.x = middle - 60 + (step * 53) % 1080;
    dive.squid.y = 40 + (step * 29) % 520;
    dive.squid.counter = step * 3;
    dive.submarine.x = middle - 140 + (step * 37) % 1240;
    dive.submarine.y = step % 2 == 0 ? 270 : 40 + (step * 17) % 500;
    ::testing::Message where;
    ASSERT_EQ(CountDifferences(run, where), 0) << "diver at " << dive.diver.x << ", " << where;
  }
}

// A stage surface is composed a piece a frame: until the window's part is ready, the stage is drawn
// straight onto the back buffer, and that must look the same wherever the camera first stands.
TEST_F(StageIdentity, AFreshStageLooksTheSameFromItsFirstFrame) {
  for (const int cameraX : {0, 2000, 4800, 8640}) {
    dive.diver.x = cameraX + 480;
    dive.squid.x = cameraX + 300;  // under the rocks where there are some
    dive.submarine.x = cameraX + 900;
    const int fresh = MakeDrawSurface(dive.worldWidth, dive.worldHeight, 0);
    ASSERT_GT(fresh, 0);
    const StageFrame frame = DiveStageFrame(dive);
    DrawStagePlain(reference, frame, cameraX, 0);
    const platform_control::Pixels plain = BackBufferPixels();
    StageCanvas canvas;
    for (int call = 0; call < 3; ++call) {
      ClearDrawTarget();
      canvas.Draw(fresh, frame, cameraX, 0);
      EXPECT_TRUE(plain.rgb == BackBufferPixels().rgb) << "camera " << cameraX << ", call " << call;
    }
    ReleaseGraphic(fresh, 0);
  }
}

// The scene draws its stage the composed way, under the same head-up display.
TEST_F(StageIdentity, SceneFrameIsThePlainStageUnderTheHud) {
  for (const int diverX : {120, 900, 4960, 9551}) {
    dive.diver.x = diverX;
    dive.submarine.x = diverX + 200;
    dive.diver.oxygen = diverX == 900 ? 0 : 1800;
    const int cameraX = CameraOn(dive.diver, dive.worldWidth, dive.worldHeight).x;
    DrawStagePlain(reference, DiveStageFrame(dive), cameraX, 0);
    DrawDiveHud(dive);
    const platform_control::Pixels plain = BackBufferPixels();
    ClearDrawTarget();
    dive.Draw();
    EXPECT_TRUE(plain.rgb == BackBufferPixels().rgb) << "diver at " << diverX;
  }
}

}  // namespace
