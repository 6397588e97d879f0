/*
 * Starts the platform and runs single frames, each in a fixed order: platform work, pause and mute
 * keys, scene update, drawing.
 */
#include "app/FrameLoop.h"

#include "app/PauseAndMute.h"

#include "input/InputTracker.h"
#include "platform/Platform.h"
#include "scene/SceneMgr.h"
#include "scenes/SceneFiles.h"
#include "scenes/SoundEffects.h"

bool SetUpPlatform(bool windowed) {
  SetWindowCaption("");
  SetScreenMode(WindowWidth, WindowHeight, 16, 60);
  SetWindowedMode(windowed ? 1 : 0);
  const bool started = StartPlatform() == 0;
  SetDrawTarget(BackBuffer);
  SetTextStyle(AntiAliasedText);
  SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
  SetTextSize(20);
  sound_effects::Load();
  pause_and_mute::Reset();
  // Decoded while the title is shown: the dive, the gacha and the ending start without a pause.
  PrepareSceneFiles(LaterScenesFiles);
  return started;
}

bool AdvanceFrame() {
  // The chain stops at the first call that returns nonzero, so input is not read once presenting
  // or the message pump has ended the loop.
  return PresentFrame() == 0 && PumpMessages() == 0 && ClearDrawTarget() == 0 &&
         UpdateKeyState() == 0 && UpdateMouseState() == 0;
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
