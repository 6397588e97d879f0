#include "tools/replay/Runner.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

std::string TraceName(const RunOptions& options) {
  return options.tracePath.empty() ? "standard output" : options.tracePath;
}

// Puts a written file in the place of another: Windows' rename refuses to replace a file.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Writes the shot to a fresh file beside its name and renames it into place, so that a link
// planted under that name is replaced, never written through. Returns what went wrong, if anything.
std::string WriteShot(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  std::string temporary = folder + "/." + name + ".png-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return "cannot write " + path;
#ifndef _WIN32
  const mode_t mask = umask(0);  // a shot gets the permissions of any new file
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
#endif
  close(descriptor);
  if (!platform_control::SaveBackBufferPng(temporary) || !MoveIntoPlace(temporary, path)) {
    std::remove(temporary.c_str());
    return "cannot write " + path;
  }
  return "";
}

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
      if (!trace) return false;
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
    shotProblem = WriteShot(options.shotsFolder, shot.name);
    return shotProblem.empty();
  }

  // Why the run stopped short, once a directive has failed.
  std::string Problem() const {
    if (!shotProblem.empty()) return shotProblem;
    if (!trace) return "cannot write the trace to " + TraceName(options);
    return "the platform stopped: frame " + std::to_string(frame) + " could not be run";
  }

  SceneMgr sceneMgr{GameScenes()};

 private:
  const RunOptions& options;
  std::ostream& trace;
  HeldInput input;
  std::int64_t frame = 0;
  std::string shotProblem;
};

}  // namespace

int Run(ScriptReader& script, const std::string& scriptName, const RunOptions& options) {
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
  // A recording is played at the game's own pace, so that the sounds overlap as a player hears them.
  const bool recording = !options.soundRecording.empty();
  if (recording) platform_control::RecordSoundTo(options.soundRecording);
  platform_control::SetFramePacing(recording);
  platform_control::DecodeAhead(options.decodeAhead);
  if (options.seed) platform_control::SeedRandom(*options.seed);
  SetUpPlatform();
  std::string problem;
  // Only a started platform clears; nothing has been drawn yet that clearing could lose.
  if (ClearDrawTarget() != 0) {
    problem = "the headless platform did not start: no frame can be run";
  } else if (!platform_control::AudioDeviceOpen()) {
    problem = "the headless sound device did not open: the trace would hold no sounds";
  } else {
    Replay replay(options, trace);
    replay.sceneMgr.Initialize();
    for (;;) {
      auto next = script.Next();
      if (const auto* error = std::get_if<ScriptError>(&next)) {
        problem = scriptName + ":" + std::to_string(error->line) + ": " + error->message;
        break;
      }
      const auto& directive = std::get<std::optional<Directive>>(next);
      if (!directive) break;
      if (std::visit(replay, *directive)) continue;
      problem = replay.Problem();
      break;
    }
  }
  EndPlatform();
  trace.flush();
  if (traceFile.is_open()) traceFile.close();
  if (problem.empty() && (!trace || traceFile.fail())) {
    problem = "cannot write the trace to " + TraceName(options);
  }
  if (!problem.empty()) {
    std::cerr << "gachadive-replay: " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace replay
