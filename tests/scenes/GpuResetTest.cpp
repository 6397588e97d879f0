// A GPU's reset in the middle of a dive, as Direct3D 9 resets on every switch to full screen and
// every resize: the render targets (the composed stage among them) come back black, or, when the
// device itself was lost, every picture and rendered text too. The frames after the renderer's
// notice show the dive as before, drawn straight at first and then from the stage composed again,
// with the game's own pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/DiveDrawing.h"
#include "support/DiveFixture.h"

namespace {

class GpuReset : public DiveFixture {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(GACHADIVE_BUILD);
    DiveFixture::SetUp();
  }
  void TearDown() override {
    DiveFixture::TearDown();
    std::filesystem::current_path(previous);
  }

  platform_control::Pixels DrawFrame() {
    ClearDrawTarget();
    dive.Draw();
    return BackBufferPixels();
  }

  std::filesystem::path previous;
};

// Enough frames for the whole stage to be composed a piece a frame.
constexpr int FramesToCompose = 400;

TEST_F(GpuReset, TheDiveShowsTheReefAgainAfterTheRendererLostItsTargetsOrItsDevice) {
  struct Case {
    platform_control::GpuReset reset;
    const char* what;
  };
  const Case cases[] = {{platform_control::GpuReset::RenderTargets, "the render targets' reset"},
                        {platform_control::GpuReset::Device, "the device's reset"}};
  for (const auto& [reset, what] : cases) {
    // Mid-reef, the squid under a rock: both ways of drawing the stage meet there.
    dive.diver.x = 4960;
    dive.squid.x = 4900;
    for (int frame = 0; frame < FramesToCompose; ++frame) DrawFrame();
    const platform_control::Pixels before = DrawFrame();

    platform_control::ResetGpu(reset);
    // The frame the reset falls in may show anything; the one after the notice must be whole.
    PumpMessages();
    EXPECT_TRUE(DrawFrame().rgb == before.rgb) << what << ": the first frame after the notice";
    for (int frame = 0; frame < FramesToCompose; ++frame) DrawFrame();
    EXPECT_TRUE(DrawFrame().rgb == before.rgb) << what << ": the stage composed again";
  }
}

}  // namespace
