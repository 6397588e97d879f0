#include "app/FrameLoop.h"

#include <array>

#include "app/PauseAndMute.h"

#include "input/InputTracker.h"
#include "platform/Platform.h"
#include "scene/SceneMgr.h"
#include "scenes/SceneFiles.h"
#include "scenes/SoundEffects.h"

namespace {

constexpr std::array TitlePictures{title_files::Title};
constexpr SceneFilesToPrepare TitleFiles{TitlePictures, {}, {}};

int framesSinceSetUp = 0;  // counted up to 2

// Once the title's first frame is presented: what that frame does not show. Loaded before it, they
// would hold the title back by about 30 ms.
void LoadWhatTheTitleDoesNotShow() {
  sound_effects::Load();
  pause_and_mute::LoadPicture();
  // Decoded while the title is shown: the dive, the gacha and the ending start without a pause.
  PrepareSceneFiles(LaterScenesFiles);
}

}  // namespace

bool SetUpPlatform(bool windowed) {
  SetWindowCaption("");
  SetScreenMode(WindowWidth, WindowHeight, 16, 60);
  SetWindowedMode(windowed ? 1 : 0);
  const bool started = StartPlatform() == 0;
  SetDrawTarget(BackBuffer);
  SetTextStyle(AntiAliasedText);
  SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
  SetTextSize(20);
  // After the face, whose problems a player is told of first: on the background thread, the
  // title's picture, then what LoadWhatTheTitleDoesNotShow loads.
  PrepareSceneFiles({&TitleFiles, 1});
  sound_effects::Prepare();
  pause_and_mute::Reset();
  framesSinceSetUp = 0;
  return started;
}

bool AdvanceFrame() {
  if (PresentFrame() != 0) return false;
  // The first call presents nothing yet; the second, the title's first frame.
  if (framesSinceSetUp < 2 && ++framesSinceSetUp == 2) LoadWhatTheTitleDoesNotShow();
  return PumpMessages() == 0 && ClearDrawTarget() == 0 && UpdateKeyState() == 0 &&
         UpdateMouseState() == 0;
}

bool RunFrame(SceneMgr& sceneMgr) {
  if (!AdvanceFrame()) return false;
  // Read before the pause check, so a pause press already holds back this frame's Update.
  pause_and_mute::ReadKeys();
  if (!pause_and_mute::Paused()) sceneMgr.Update();
  sceneMgr.Draw();
  pause_and_mute::DrawSigns(sceneMgr.CurrentScene().PlayerWindowX());
  return true;
}
