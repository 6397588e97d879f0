#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "scene/SceneMgr.h"

int main() {
  SetUpPlatform();
  SceneMgr sceneMgr;
  sceneMgr.Initialize();
  while (AdvanceFrame()) {
    sceneMgr.Update();
    sceneMgr.Draw();
  }
  EndPlatform();
  return 0;
}
