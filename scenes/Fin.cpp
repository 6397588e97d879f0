#include "scenes/Fin.h"

#include "platform/Platform.h"
#include "scenes/EnterHints.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/SoundEffects.h"
#include "scenes/SceneFiles.h"
#include "scenes/TextPlaces.h"

namespace {

// No SSR, and no stones to draw with: the dive came straight here.
bool NoStones() { return SsrCount <= 0 && StoneCount <= 0; }

// Right of the line every ending's picture ends with, "Press Enter to return to the title", and
// below the line above it in the ending without an SSR.
constexpr int HintTextSize = 20;

}  // namespace

// Silent: both scenes that lead here stop their music before they leave.
void Fin::Initialize() {
  gotSsrPicture = LoadPicture(ending_files::GotSsr);
  noSsrPicture = LoadPicture(ending_files::NoSsr);
  // The tally stays as it is while the ending shows: only the ending without stones needs it.
  if (NoStones()) noStonesPicture = LoadPicture(ending_files::NoStones);
  enterHeld = true;  // the press that left the last scene is still down
}

void Fin::Update() {
  if (!enterHeld && IsKeyDown(KeyEnter) > 0) {
    sound_effects::Play(SoundEffect::EndingEnter);
    changer->ChangeScene(SceneId::Start);
  }
  enterHeld = IsKeyDown(KeyEnter) > 0;
}

// "yeah" lies under the picture: it shows only where the picture lets it through. Without stones
// both texts lie on their own picture.
void Fin::Draw() {
  BaseScene::Draw();
  if (NoStones()) {
    DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, noStonesPicture, Transparent,
                       Unmirrored);
  }
  using text_places::EndingHint, text_places::EndingNoDraw, text_places::EndingYeah;
  const unsigned white = MakeColour(255, 255, 255);
  DrawFormattedText(EndingYeah.x, EndingYeah.y, white, "yeah");
  if (SsrCount > 0) {
    DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, gotSsrPicture, Transparent, Unmirrored);
  } else if (StoneCount <= 0) {
    DrawFormattedText(EndingNoDraw.x, EndingNoDraw.y, white, "ガチャを引けませんでした。");
  } else {
    DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, noSsrPicture, Transparent, Unmirrored);
  }
  DrawEnterHint(EndingHint.x, EndingHint.y, HintAnchor::Left, HintTextSize);
}
