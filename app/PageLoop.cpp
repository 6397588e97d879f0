#include "app/PageLoop.h"

#include <emscripten.h>

#include "app/FrameLoop.h"
#include "app/PauseAndMute.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"

namespace {

SceneMgr* scenes = nullptr;
int framesRun = 0;
bool waitsForFiles = false;  // a scene change is held until the later files are in

// The page's animation frames call back at the display's rate; the platform's frame pacing says
// how many game frames are due, sixty a second as on the desktop: two at 30 Hz, now and then two
// at 50 Hz, one at 60 Hz, none on every other frame at 120 Hz. The canvas shows what the last drew.
// The title plays before the later scenes' files are in; leaving it waits for them, the title's
// last frame on the canvas (and its music playing) while the page says what it waits for.
void RunDueFrames() {
  while (platform_control::FrameDue()) {
    waitsForFiles = platform_control::LaterFilesAreComing() && scenes->PendingScene() != SceneId::None;
    if (waitsForFiles) continue;
    if (!RunFrame(*scenes)) {
      emscripten_cancel_main_loop();
      EndPlatform();
      return;
    }
    ++framesRun;
  }
}

}  // namespace

// The page's touch controls: control is TouchControl's number (the stick 0, a finger elsewhere 1,
// pause 2, mute 3), held 0 or 1, and the stick's thumb at x, y in thousandths of its radius.
extern "C" EMSCRIPTEN_KEEPALIVE void GachaDiveTouch(int control, int held, int x, int y) {
  using platform_control::TouchControl;
  if (control < static_cast<int>(TouchControl::Stick) || control > static_cast<int>(TouchControl::Mute)) return;
  platform_control::HoldTouch(static_cast<TouchControl>(control), held != 0, x, y);
}

// Whether the player has muted the game, which the page remembers for the next visit.
extern "C" EMSCRIPTEN_KEEPALIVE int GachaDiveMuted() { return platform_control::SoundsMuted() ? 1 : 0; }

// Whether the arrows steer now (the dive, unpaused), where the page shows its stick.
extern "C" EMSCRIPTEN_KEEPALIVE int GachaDiveSteers() {
  return scenes && !pause_and_mute::Paused() && scenes->CurrentScene().PlayerSteers() ? 1 : 0;
}

// The page says whether the later scenes' files are still coming (1, from before the game starts)
// or in (0).
extern "C" EMSCRIPTEN_KEEPALIVE void GachaDiveLaterFilesComing(int coming) {
  platform_control::LaterFilesComing(coming != 0);
}

// Whether the game waits for the later files to go on, which the page says on the picture.
extern "C" EMSCRIPTEN_KEEPALIVE int GachaDiveWaitsForFiles() { return waitsForFiles ? 1 : 0; }

// The game frames run so far, which the page's tests count against the display's frames.
extern "C" EMSCRIPTEN_KEEPALIVE int GachaDiveFramesRun() { return framesRun; }

void RunFramesInPage() {
  // A frame must never wait inside the page: PresentFrame leaves the pacing to FrameDue.
  platform_control::SetFramePacing(false);
  static SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  scenes = &sceneMgr;
  emscripten_set_main_loop(RunDueFrames, 0, false);
}
