// The dive's drawing: the whole stage into the stage surface, the window's part of it around the
// diver onto the back buffer, then the oxygen gauge, the stone count and the messages.
#include <algorithm>

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/S_Game.h"
#include "scenes/StageLayout.h"

namespace {

constexpr double SubmarineScale = 0.8;
constexpr double OrbScale = 0.5;
constexpr int BlinkPeriod = 20;  // an invincible diver shows 10 frames, hides 10
constexpr int BubbleLayers = 4;  // drawn four times over for a denser bubble

constexpr int GaugeLeft = 20, GaugeRight = 70, GaugeTopRow = 90, GaugeBottom = 450;

int TwoCellIndex(int count) { return (count % 20) / 10; }
int FourCellIndex(int count) { return (count % 48) / 12; }

void DrawCentred(int x, int y, double scale, double angle, int picture) {
  DrawGraphicCentred(x, y, scale, angle, picture, Transparent, Unmirrored);
}

}  // namespace

Camera CameraOn(const Diver& diver, int worldWidth, int worldHeight) {
  return {std::min(std::max(diver.x - WindowCentreX, 0), worldWidth - WindowWidth),
          std::min(std::max(diver.y - WindowCentreY, 0), worldHeight - WindowHeight)};
}

int GaugeTop(int oxygen) { return static_cast<int>(GaugeBottom - oxygen * 0.1); }

void S_Game::Draw() {
  BaseScene::Draw();
  const Camera camera = CameraOn(diver, worldWidth, worldHeight);
  DrawStage(camera);
  DrawGraphic(-camera.x, -camera.y, stageSurface, Opaque);
  DrawHud();
}

// Back to front: backdrop, squid, submarine, rocks, diver, bubbles, cards, orbs. The backdrop
// covers the previous frame; nothing else clears the surface.
void S_Game::DrawStage(const Camera& camera) {
  SetDrawTarget(stageSurface);
  // Only the camera's part of the stage is ever shown: drawing the other nine screens would cost
  // a software renderer most of a frame.
  SetDrawArea(camera.x, camera.y, camera.x + WindowWidth, camera.y + WindowHeight);
  DrawCentred(worldWidth / 2, worldHeight / 2, 1.0, 0.0, backgroundPicture);
  DrawCentred(squid.x, squid.y, 1.0, 0.0, squidPictures[TwoCellIndex(squid.counter)]);
  DrawCentred(submarine.x, submarine.y, SubmarineScale, 0.0, submarinePicture);
  for (const Rock& rock : rocks) DrawCentred(rock.x, rock.y, rock.scale, rock.angle, rockPicture);
  if (!diver.invincible || diver.invincibleTimer % BlinkPeriod < BlinkPeriod / 2) {
    // The picture faces left: it is mirrored unless Left is held.
    const int mirror = IsKeyDown(KeyLeft) > 0 ? Unmirrored : Mirrored;
    DrawGraphicCentred(diver.x, diver.y, 1.0, 0.0, diverPictures[TwoCellIndex(diver.frame)],
                       Transparent, mirror);
  }
  for (const Pickup& bubble : bubbles) {
    if (bubble.taken) continue;
    for (int layer = 0; layer < BubbleLayers; ++layer) {
      DrawCentred(bubble.x, bubble.y, 1.0, 0.0, bubblePictures[FourCellIndex(diver.frame)]);
    }
  }
  for (const Pickup& card : itunecards) {
    if (!card.taken) DrawCentred(card.x, card.y, 1.0, 0.0, itunecardPicture);
  }
  for (const Pickup& card : googleplaycards) {
    if (!card.taken) DrawCentred(card.x, card.y, 1.0, 0.0, googleplaycardPicture);
  }
  for (const Pickup& orb : orbs) {
    if (!orb.taken) DrawCentred(orb.x, orb.y, OrbScale, 0.0, orbPicture);
  }
  SetDrawTarget(BackBuffer);
}

void S_Game::DrawHud() {
  const unsigned white = MakeColour(255, 255, 255);
  if (diver.oxygen <= 0) DrawCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, gameoverPicture);
  if (!cleared) {
    DrawCentred((GaugeLeft + GaugeRight) / 2, WindowCentreY, 1.0, 0.0, gaugePicture);
    DrawRectangle(GaugeLeft, GaugeTopRow, GaugeRight, GaugeBottom, MakeColour(255, 0, 0), FilledRectangle);
    if (diver.oxygen >= 0) {
      DrawRectangle(GaugeLeft, GaugeTop(diver.oxygen), GaugeRight, GaugeBottom,
                    MakeColour(0, 255, 0), FilledRectangle);
    }
  }
  DrawFormattedText(700, 30, white, "stone:%d", StoneCount);
  if (diver.x > stage_layout::GoalX) {
    DrawFormattedText(440, 250, white, "CLEAR!");
    DrawFormattedText(400, 290, white, "PUSH ENTER KEY");
  }
}
