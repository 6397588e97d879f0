// The game's start as a player has it, headless: the data lookup on, the title shown until the
// files it prepares are ready, then Enter and the frame that enters the dive. Prints how many
// pictures and sounds the title and that frame decoded, what the dive holds and how wide the
// title's prompt is drawn, for InstalledPreparationTest and RefusedFilesTest to run from an
// installed layout or any other folder. Exit status 1 when the platform does not start.
#include <cstdio>

#include "app/FrameLoop.h"
#include "platform/PlatformControl.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"

int main() {
  platform_control::SearchBeyondWorkingFolder(true);
  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  // The files may have been installed a moment ago; nothing rewrites them while this runs.
  platform_control::SetFileSettleTime(0);
  if (!SetUpPlatform()) return 1;
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  do {
    RunFrame(sceneMgr);
  } while (!platform_control::PreparedFilesReady());
  const int titlePictures = platform_control::CountPictureDecodes();
  const int titleSounds = platform_control::CountSoundDecodes();
  const int titleTextWidth = GetTextWidth("PUSH ENTER KEY");  // -1 without a face that draws
  platform_control::PressKey(KeyEnter, true);
  RunFrame(sceneMgr);  // the title asks for the dive
  platform_control::PressKey(KeyEnter, false);
  RunFrame(sceneMgr);  // the dive's entry
  std::printf("title_picture_decodes %d\ntitle_sound_decodes %d\nentry_picture_decodes %d\n"
              "entry_sound_decodes %d\nentry_pictures_held %d\nentry_sounds_held %d\n"
              "title_text_width %d\n",
              titlePictures, titleSounds, platform_control::CountPictureDecodes() - titlePictures,
              platform_control::CountSoundDecodes() - titleSounds,
              static_cast<int>(sceneMgr.CurrentScene().LoadedPictures().size()),
              platform_control::CountHeldSounds(), titleTextWidth);
  EndPlatform();
  return 0;
}
