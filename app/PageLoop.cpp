#include "app/PageLoop.h"

#include <emscripten.h>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"

namespace {

SceneMgr* scenes = nullptr;

// The page's animation frames call back at the display's rate; the platform's frame pacing says
// which of them run a game frame, sixty a second as on the desktop.
void RunFrameWhenDue() {
  if (!platform_control::FrameDue()) return;
  if (!RunFrame(*scenes)) {
    emscripten_cancel_main_loop();
    EndPlatform();
  }
}

}  // namespace

void RunFramesInPage() {
  // A frame must never wait inside the page: PresentFrame leaves the pacing to FrameDue.
  platform_control::SetFramePacing(false);
  static SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  scenes = &sceneMgr;
  emscripten_set_main_loop(RunFrameWhenDue, 0, false);
}
