#include <cstdio>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#ifdef __EMSCRIPTEN__
#include "app/PageLoop.h"
#endif
#ifdef _WIN32
#include "app/WindowsConsole.h"
#endif
#include "platform/PlatformControl.h"
#include "platform/Platform.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneFiles.h"

namespace {

// Exit statuses: a normal close 0, a platform that cannot start (no display) 1, a wrong command
// line 2, as command-line tools do.
constexpr int Closed = 0, CannotStart = 1, WrongCommandLine = 2;

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  WriteToStartingConsole();
#endif
  const CommandLine line = ReadCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::ShowHelp: std::fputs(Usage().c_str(), stdout); return Closed;
    case CommandLine::Action::ShowVersion: std::puts("gachadive " GACHADIVE_VERSION); return Closed;
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "gachadive: %s\nTry 'gachadive --help'.\n", line.problem.c_str());
      return WrongCommandLine;
    case CommandLine::Action::Play: break;
  }
  platform_control::SearchBeyondWorkingFolder(true);
#ifndef __EMSCRIPTEN__
  // The page says itself which of its files failed to load.
  platform_control::TellPlayerOfMissingFiles(title_files::Title.path);
#endif
  if (!SetUpPlatform(!line.fullscreen)) return CannotStart;
#ifdef __EMSCRIPTEN__
  RunFramesInPage();
#else
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  while (RunFrame(sceneMgr)) {}
  EndPlatform();
#endif
  return Closed;
}
