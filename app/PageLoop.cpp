#include "app/PageLoop.h"

#include <emscripten.h>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"

namespace {

constexpr double FramePeriodMs = 1000.0 / 60.0;
// An animation frame this early still runs the game frame: a 60 Hz display's frames come a little
// before or after their time, while a 120 Hz display's every other frame comes half a period
// early and is left out.
constexpr double EarlinessAllowedMs = FramePeriodMs / 4;
// Later than this (the tab was hidden, a scene loaded), the count starts afresh rather than
// rushing through the missed frames.
constexpr double CatchUpLimitMs = 4 * FramePeriodMs;

SceneMgr* scenes = nullptr;
double nextFrameDue = 0;

void RunFrameWhenDue() {
  const double now = emscripten_get_now();
  if (now < nextFrameDue - EarlinessAllowedMs) return;
  const bool heldUp = now - nextFrameDue > CatchUpLimitMs;
  nextFrameDue = (heldUp ? now : nextFrameDue) + FramePeriodMs;
  if (!RunFrame(*scenes)) {
    emscripten_cancel_main_loop();
    EndPlatform();
  }
}

}  // namespace

void RunFramesInPage() {
  // The page's animation frames pace the game: a frame must never wait inside the page.
  platform_control::SetFramePacing(false);
  static SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  scenes = &sceneMgr;
  nextFrameDue = emscripten_get_now();
  emscripten_set_main_loop(RunFrameWhenDue, 0, false);
}
