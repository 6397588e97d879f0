#include "scenes/Fin.h"

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/SoundEffects.h"
#include "scenes/SceneFiles.h"

// Silent: both scenes that lead here stop their music before they leave.
void Fin::Initialize() {
  gotSsrPicture = LoadPicture(ending_files::GotSsr.path);
  noSsrPicture = LoadPicture(ending_files::NoSsr.path);
  enterHeld = true;  // the press that left the last scene is still down
}

void Fin::Update() {
  if (!enterHeld && IsKeyDown(KeyEnter) > 0) {
    sound_effects::Play(SoundEffect::EndingEnter);
    changer->ChangeScene(SceneId::Start);
  }
  enterHeld = IsKeyDown(KeyEnter) > 0;
}

// "yeah" lies under the picture: it shows only where the picture lets it through.
void Fin::Draw() {
  BaseScene::Draw();
  const unsigned white = MakeColour(255, 255, 255);
  DrawFormattedText(WindowCentreX, WindowCentreY, white, "yeah");
  if (SsrCount > 0) {
    DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, gotSsrPicture, Transparent, Unmirrored);
  } else if (StoneCount <= 0) {
    DrawFormattedText(400, 250, white, "ガチャを引けませんでした。");
  } else {
    DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, noSsrPicture, Transparent, Unmirrored);
  }
}
