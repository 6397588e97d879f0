#include "scenes/S_Start.h"

#include "platform/Platform.h"
#include "scenes/EnterHints.h"
#include "scenes/HowToPlay.h"
#include "scenes/Keys.h"
#include "scenes/SceneFiles.h"
#include "scenes/SoundEffects.h"
#include "scenes/TextPlaces.h"

namespace {

constexpr int PromptTextSize = 48;  // set every frame and never set back: all later text is 48 too
// Left of the prompt, on the dark sea floor.
constexpr int HintTextSize = 24;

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
  using text_places::TitleHint, text_places::TitlePrompt;
  DrawFormattedText(TitlePrompt.x, TitlePrompt.y, MakeColour(255, 255, 255), "PUSH ENTER KEY");
  DrawEnterHint(TitleHint.x, TitleHint.y, HintAnchor::Right, HintTextSize);
  how_to_play::DrawBeforeFirstDive();
}
