#include "scenes/Fin.h"

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/SoundEffects.h"

// Silent: both scenes that lead here stop their music before they leave.
void Fin::Initialize() {
  gotSsrPicture = LoadGraphic("./Graph/SSR@.png", 0);
  noSsrPicture = LoadGraphic("./Graph/SSR_no.png", 0);
  enterHeld = true;  // the press that left the last scene is still down
}

void Fin::Finalize() {
  ReleaseGraphic(gotSsrPicture, 0);
  ReleaseGraphic(noSsrPicture, 0);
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
  DrawFormattedText(480, 270, white, "yeah");
  if (SsrCount > 0) {
    DrawGraphicCentred(480, 270, 1.0, 0.0, gotSsrPicture, 1, 0);
  } else if (StoneCount <= 0) {
    DrawFormattedText(400, 250, white, "ガチャを引けませんでした。");
  } else {
    DrawGraphicCentred(480, 270, 1.0, 0.0, noSsrPicture, 1, 0);
  }
}
