#include "scenes/S_Start.h"

#include "platform/Platform.h"
#include "scenes/EnterHints.h"
#include "scenes/HowToPlay.h"
#include "scenes/Keys.h"
#include "scenes/SceneFiles.h"
#include "scenes/SoundEffects.h"

namespace {

constexpr int PromptTextSize = 48;  // set every frame and never set back: all later text is 48 too
// Left of the prompt, on the dark sea floor.
constexpr int HintRight = 548, HintTop = 488, HintTextSize = 24;

}  // namespace

void S_Start::Initialize() {
  titlePicture = LoadPicture(title_files::Title);
  music = LoadSound(title_files::Music);
  enterHeld = true;  // an Enter still held from the ending must be let go first
  PlaySoundHandle(music, PlayLooping, FromTheStart);
  SetTextSize(PromptTextSize);  // its glyphs are made now, not in the first frame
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
  DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, titlePicture, Transparent, Unmirrored);
  SetTextSize(PromptTextSize);
  DrawFormattedText(560, 480, MakeColour(255, 255, 255), "PUSH ENTER KEY");
  DrawEnterHint(HintRight, HintTop, HintAnchor::Right, HintTextSize);
  how_to_play::DrawBeforeFirstDive();
}
