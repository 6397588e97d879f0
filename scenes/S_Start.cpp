#include "scenes/S_Start.h"

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/SoundEffects.h"

namespace {

constexpr int PromptTextSize = 48;  // set every frame and never set back: all later text is 48 too

}  // namespace

void S_Start::Initialize() {
  titlePicture = LoadGraphic("./Graph/title.png", 0);
  music = LoadSoundFile("./music/title.wav", 3, -1);
  enterHeld = true;  // an Enter still held from the ending must be let go first
  PlaySoundHandle(music, 3, 1);
}

void S_Start::Finalize() {
  ReleaseGraphic(titlePicture, 0);
  ReleaseSound(music);
}

void S_Start::Update() {
  if (!enterHeld && IsKeyDown(KeyEnter) > 0) {
    StopSoundHandle(music);
    sound_effects::Play(SoundEffect::TitleEnter);
    changer->ChangeScene(SceneId::Game);
  }
  enterHeld = IsKeyDown(KeyEnter) > 0;
}

void S_Start::Draw() {
  BaseScene::Draw();
  DrawGraphicCentred(480, 270, 1.0, 0.0, titlePicture, 1, 0);
  SetTextSize(PromptTextSize);
  DrawFormattedText(560, 480, MakeColour(255, 255, 255), "PUSH ENTER KEY");
}
