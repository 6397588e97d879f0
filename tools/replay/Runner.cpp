#include "tools/replay/Runner.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "tools/replay/Trace.h"

namespace replay {
namespace {

// Presses and releases what differs between the keys held now and the keys the next frames hold.
class HeldInput {
 public:
  void Hold(const RunFrames& frames) {
    const std::set<int> wanted(frames.keysHeld.begin(), frames.keysHeld.end());
    for (int key : keys) {
      if (!wanted.contains(key)) platform_control::PressKey(key, false);
    }
    for (int key : wanted) {
      if (!keys.contains(key)) platform_control::PressKey(key, true);
    }
    keys = wanted;
    if (frames.clickHeld != click) platform_control::PressMouseButton(LeftMouseButton, frames.clickHeld);
    click = frames.clickHeld;
  }

 private:
  std::set<int> keys;
  bool click = false;
};

class Replay {
 public:
  Replay(const RunOptions& options, std::ostream& trace) : options(options), trace(trace) {}

  bool operator()(const RunFrames& frames) {
    input.Hold(frames);
    for (int i = 0; i < frames.count; ++i) {
      if (!RunFrame(sceneMgr)) return false;
      trace << TraceFrame(frame++, sceneMgr).dump() << '\n';
    }
    return true;
  }

  bool operator()(const MovePointer& pointer) {
    platform_control::MoveMouse(pointer.x, pointer.y);
    return true;
  }

  bool operator()(const FixSeed& seed) {
    platform_control::SeedRandom(seed.seed);
    return true;
  }

  bool operator()(const TakeShot& shot) {
    const std::string path = options.shotsFolder + "/" + shot.name + ".png";
    if (!platform_control::SaveBackBufferPng(path)) {
      std::cerr << "gachadive-replay: cannot write " << path << "\n";
    }
    return true;
  }

  SceneMgr sceneMgr{GameScenes()};

 private:
  const RunOptions& options;
  std::ostream& trace;
  HeldInput input;
  int frame = 0;
};

}  // namespace

int Run(const Script& script, const RunOptions& options) {
  std::ofstream traceFile;
  if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath);
    if (!traceFile) {
      std::cerr << "gachadive-replay: cannot write " << options.tracePath << "\n";
      return 2;
    }
  }
  std::ostream& trace = options.tracePath.empty() ? std::cout : traceFile;

  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  if (options.seed) platform_control::SeedRandom(*options.seed);
  SetUpPlatform();
  {
    Replay replay(options, trace);
    replay.sceneMgr.Initialize();
    for (const Directive& directive : script.directives) {
      if (!std::visit(replay, directive)) break;
    }
  }
  EndPlatform();
  trace.flush();
  return 0;
}

}  // namespace replay
