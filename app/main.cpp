#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"

int main() {
  SetUpPlatform();
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  while (RunFrame(sceneMgr)) {}
  EndPlatform();
  return 0;
}
