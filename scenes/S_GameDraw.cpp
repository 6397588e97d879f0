// The dive's drawing: the stage around the diver onto the back buffer, then the oxygen gauge, the
// stone count and the messages.
#include <algorithm>

#include "platform/Platform.h"
#include "scenes/DiveDrawing.h"
#include "scenes/EnterHints.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/S_Game.h"
#include "scenes/StageLayout.h"
#include "scenes/TextPlaces.h"

namespace {


// This and the orb's scale size only the picture; the radii that decide a touch are set apart in
// S_Game.cpp, so changing one does not move the other.
constexpr double SubmarineScale = 0.8;
constexpr double OrbScale = 0.5;
constexpr int BlinkPeriod = 20;  // an invincible diver shows 10 frames, hides 10
constexpr int BubbleLayers = 4;  // drawn four times over for a denser bubble

// The bar is 450 - 90 = 360 rows high, one for each 10 of the full 3600 oxygen; these rows and the
// 0.1 in GaugeTop must change together.
constexpr int GaugeLeft = 20, GaugeRight = 70, GaugeTopRow = 90, GaugeBottom = 450;
// Under the goal's prompt, centred on it.
constexpr int GoalHintTextSize = 24;
// Out of air: under the picture's line that names Enter, above its buttons.
constexpr int ContinueHintTextSize = 18;

// The remainder is taken first, then divided by 10: counts 0..9 give cell 0, 10..19 cell 1, and 20
// is back at 0. The count must not be negative, or the index could be too.
int TwoCellIndex(int count) { return count % S_Game::TwoCellPeriod / (S_Game::TwoCellPeriod / 2); }
// Each cell lasts 48 / 4 = 12 frames: count 11 gives cell 0, 12 gives 1, 47 gives 3.
int FourCellIndex(int count) { return count % S_Game::FourCellPeriod / (S_Game::FourCellPeriod / 4); }

void DrawCentred(int x, int y, double scale, double angle, int picture) {
  DrawGraphicCentred(x, y, scale, angle, picture, Transparent, Unmirrored);
}

}  // namespace

Camera CameraOn(const Diver& diver, int worldWidth, int worldHeight) {
  return {std::min(std::max(diver.x - WindowCentreX, 0), worldWidth - WindowWidth),
          std::min(std::max(diver.y - WindowCentreY, 0), worldHeight - WindowHeight)};
}

// The cut to a whole row rounds up the screen, so a part of ten still gets its row: 5 oxygen gives
// 449.5, hence row 449, and 0 gives 450. Below 0 the row would fall under the bar, so DrawDiveHud
// does not ask then.
int GaugeTop(int oxygen) { return static_cast<int>(GaugeBottom - oxygen * 0.1); }

// This is the window's centre column until the camera is stopped at an end of the stage; from
// there the diver moves off centre.
std::optional<int> S_Game::PlayerWindowX() const {
  return diver.x - CameraOn(diver, worldWidth, worldHeight).x;
}

void S_Game::Draw() {
  BaseScene::Draw();
  const Camera camera = CameraOn(diver, worldWidth, worldHeight);
  stageCanvas.Draw(stageSurface, DiveStageFrame(*this), camera.x, camera.y);
  DrawDiveHud(*this);
}

// Draws nothing itself: it lists sprites in stage pixels, and Draw hands the camera's corner over
// separately. It also reads the Left key, so the same dive can give two different frames.
StageFrame DiveStageFrame(const S_Game& dive) {
  StageFrame frame;
  frame.backdrop = {dive.worldWidth / 2, dive.worldHeight / 2, 1.0, 0.0, dive.backgroundPicture};
  frame.underRocks = {
      {dive.squid.x, dive.squid.y, 1.0, 0.0, dive.squidPictures[TwoCellIndex(dive.squid.counter)]},
      {dive.submarine.x, dive.submarine.y, SubmarineScale, 0.0, dive.submarinePicture}};
  for (const Rock& rock : dive.rocks) {
    frame.rocks.push_back({rock.x, rock.y, rock.scale, rock.angle, dive.rockPicture});
  }
  const Diver& diver = dive.diver;
  // Timer 0..9 shows the diver, 10..19 hides it, 20 shows it again. The timer stands still without
  // air, and so does the blink.
  if (!diver.invincible || diver.invincibleTimer % BlinkPeriod < BlinkPeriod / 2) {
    // The picture faces left: it is mirrored unless Left is held.
    const int mirror = IsKeyDown(KeyLeft) > 0 ? Unmirrored : Mirrored;
    frame.overRocks.push_back(
        {diver.x, diver.y, 1.0, 0.0, dive.diverPictures[TwoCellIndex(diver.frame)], mirror});
  }
  for (const Pickup& bubble : dive.bubbles) {
    if (bubble.taken) continue;
    // All bubbles share the diver's count, so they change cells together and stop when the air
    // runs out.
    const StageSprite layer{bubble.x, bubble.y, 1.0, 0.0,
                            dive.bubblePictures[FourCellIndex(diver.frame)]};
    frame.overRocks.insert(frame.overRocks.end(), BubbleLayers, layer);
  }
  for (const Pickup& card : dive.itunecards) {
    if (!card.taken) frame.overRocks.push_back({card.x, card.y, 1.0, 0.0, dive.itunecardPicture});
  }
  for (const Pickup& card : dive.googleplaycards) {
    if (!card.taken) {
      frame.overRocks.push_back({card.x, card.y, 1.0, 0.0, dive.googleplaycardPicture});
    }
  }
  for (const Pickup& orb : dive.orbs) {
    if (!orb.taken) frame.overRocks.push_back({orb.x, orb.y, OrbScale, 0.0, dive.orbPicture});
  }
  return frame;
}

// The game-over picture comes first, so the gauge and the stone count lie over it.
void DrawDiveHud(const S_Game& dive) {
  const unsigned white = MakeColour(255, 255, 255);
  if (dive.diver.oxygen <= 0) {
    DrawCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, dive.gameoverPicture);
    using text_places::ContinueHint;
    DrawEnterHint(ContinueHint.x, ContinueHint.y, HintAnchor::Centre, ContinueHintTextSize);
  }
  if (!dive.cleared) {
    DrawCentred((GaugeLeft + GaugeRight) / 2, WindowCentreY, 1.0, 0.0, dive.gaugePicture);
    // The red bar shows above the green one; drawing it only there gives the same pixels for
    // half the work.
    const int greenTop = dive.diver.oxygen >= 0 ? GaugeTop(dive.diver.oxygen) : GaugeBottom;
    // At 1800 oxygen the green top is row 270: red fills from 90 to there, green from there to
    // 450. Full air leaves no red, and none leaves no green.
    if (greenTop > GaugeTopRow) {
      DrawRectangle(GaugeLeft, GaugeTopRow, GaugeRight, std::min(greenTop, GaugeBottom),
                    MakeColour(255, 0, 0), FilledRectangle);
    }
    if (greenTop < GaugeBottom) {
      DrawRectangle(GaugeLeft, greenTop, GaugeRight, GaugeBottom, MakeColour(0, 255, 0),
                    FilledRectangle);
    }
  }
  using text_places::DiveStoneCount, text_places::GoalClear, text_places::GoalHint, text_places::GoalPrompt;
  DrawFormattedText(DiveStoneCount.x, DiveStoneCount.y, white, "stone:%d", StoneCount);
  // Update sets the speed to 0 on this same test, so the diver stays past the goal and the prompt
  // stays up.
  if (dive.diver.x > stage_layout::GoalX) {
    DrawFormattedText(GoalClear.x, GoalClear.y, white, "CLEAR!");
    DrawFormattedText(GoalPrompt.x, GoalPrompt.y, white, "PUSH ENTER KEY");
    DrawEnterHint(GoalHint.x, GoalHint.y, HintAnchor::Centre, GoalHintTextSize);
  }
}
