#include "scenes/S_Start.h"

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/SceneFiles.h"
#include "scenes/SoundEffects.h"
#include "scenes/StageLayout.h"

namespace {

constexpr int PromptTextSize = 48;  // set every frame and never set back: all later text is 48 too

// The dive, the gacha and the ending start without a pause: their files are decoded while the
// title is shown.
void Prepare(const PictureFile& file) { PrepareGraphic(file.path, file.width, file.height); }

void PrepareTheNextScenes() {
  for (const PictureFile& file : dive_files::Pictures) Prepare(file);
  // The rocks are stretched ahead at every scale the stage draws them unturned: a first stretch
  // of the large ones costs a frame's work.
  for (const auto& rock : stage_layout::Rocks) {
    if (rock.angle == 0.0) PrepareScaledGraphic(dive_files::Rock.path, rock.scale);
  }
  for (const CellsFile& file : dive_files::Cells) {
    PrepareGraphicCells(file.path, file.total, file.columns, file.rows, file.cellWidth,
                        file.cellHeight);
  }
  PrepareSoundFile(dive_files::Music);
  for (const PictureFile& file : gacha_files::Pictures) Prepare(file);
  PrepareSoundFile(gacha_files::Music);
  for (const PictureFile& file : ending_files::Pictures) Prepare(file);
  PrepareDrawSurface(stage_layout::Width, stage_layout::Height);  // the dive draws its stage there
}

}  // namespace

void S_Start::Initialize() {
  titlePicture = LoadPicture(title_files::Title.path);
  music = LoadSound(title_files::Music);
  enterHeld = true;  // an Enter still held from the ending must be let go first
  PlaySoundHandle(music, PlayLooping, FromTheStart);
  PrepareTheNextScenes();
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
}
