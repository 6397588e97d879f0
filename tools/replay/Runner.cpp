#include "tools/replay/Runner.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <set>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "tools/replay/OutputFile.h"
#include "tools/replay/SdlOutput.h"
#include "tools/replay/Shots.h"
#include "tools/replay/Signals.h"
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

// Holds and lets go what differs between the touch controls held now and the ones asked for.
class HeldTouch {
 public:
  void Hold(const HoldTouch& wanted) {
    using platform_control::TouchControl;
    Button(TouchControl::Tap, held.tap, wanted.tap);
    Button(TouchControl::Pause, held.pause, wanted.pause);
    Button(TouchControl::Mute, held.mute, wanted.mute);
    if (wanted.stick) {
      platform_control::HoldTouch(TouchControl::Stick, true, wanted.stick->x, wanted.stick->y);
    } else if (held.stick) {
      platform_control::HoldTouch(TouchControl::Stick, false);
    }
    held = wanted;
  }

 private:
  static void Button(platform_control::TouchControl control, bool now, bool wanted) {
    if (now != wanted) platform_control::HoldTouch(control, wanted);
  }
  HoldTouch held;
};

class Replay {
 public:
  Replay(const RunOptions& options, OutputFile& trace) : options(options), trace(trace) {}

  bool operator()(const RunFrames& frames) {
    input.Hold(frames);
    for (int i = 0; i < frames.count; ++i) {
      NoteFrame(frame);
      if (!RunFrame(sceneMgr)) return false;
      const std::string line = TraceFrame(frame++, sceneMgr).dump() + '\n';
      if (!trace.Write(line.data(), line.size())) return false;
    }
    return true;
  }

  bool operator()(const MovePointer& pointer) {
    platform_control::MoveMouse(pointer.x, pointer.y);
    return true;
  }

  bool operator()(const HoldTouch& wanted) {
    touch.Hold(wanted);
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
    if (!trace.Problem().empty()) return trace.Problem();
    return "the platform stopped: frame " + std::to_string(frame) + " could not be run";
  }

  SceneMgr sceneMgr{GameScenes()};

 private:
  const RunOptions& options;
  OutputFile& trace;
  HeldInput input;
  HeldTouch touch;
  std::int64_t frame = 0;
  std::string shotProblem;
};

// Plays the script on a started platform: what stopped it, or empty once every directive ran.
std::string Play(ScriptReader& script, const std::string& scriptName, const RunOptions& options,
                 OutputFile& trace) {
  // Only a started platform clears; nothing has been drawn yet that clearing could lose.
  if (ClearDrawTarget() != 0) return "the headless platform did not start: no frame can be run";
  if (!platform_control::AudioDeviceOpen()) {
    return "the headless sound device did not open: the trace would hold no sounds";
  }
  Replay replay(options, trace);
  replay.sceneMgr.Initialize();
  for (;;) {
    auto next = script.Next();
    if (const auto* error = std::get_if<ScriptError>(&next)) {
      return scriptName + ":" + std::to_string(error->line) + ": " + error->message;
    }
    const auto& directive = std::get<std::optional<Directive>>(next);
    if (!directive) return "";
    if (!std::visit(replay, *directive)) return replay.Problem();
  }
}

}  // namespace

int Run(ScriptReader& script, const std::string& scriptName, const RunOptions& options) {
  OutputFile trace = options.tracePath.empty()
                         ? OutputFile("the trace")
                         : OutputFile("the trace", options.tracePath, Naming::Given, true);
  const bool recording = !options.soundRecording.empty();
  std::optional<OutputFile> sound;
  std::optional<SdlOutput> soundFromSdl;
  if (recording) {
    sound.emplace("the sound recording", options.soundRecording, Naming::Given, false);
    if (sound->Problem().empty()) soundFromSdl.emplace(*sound);
  }
  std::string unusable = trace.Problem();
  if (unusable.empty() && sound) unusable = sound->Problem();
  if (!unusable.empty()) {
    std::cerr << "gachadive-replay: " << unusable << "\n";
    return 2;
  }

  platform_control::UseHeadlessDevices();
  // A recording is played at the game's own pace, so that the sounds overlap as a player hears them.
  if (recording) platform_control::RecordSoundTo(soundFromSdl->Path());
  platform_control::SetFramePacing(recording);
  platform_control::DecodeAhead(options.decodeAhead);
  if (options.seed) platform_control::SeedRandom(*options.seed);
  SetUpPlatform();
  std::string problem = Play(script, scriptName, options, trace);
  EndPlatform();
  // Each output is checked whole, and only a run without a fault puts them in place.
  if (recording && !soundFromSdl->Finish() && problem.empty()) problem = sound->Problem();
  if (!trace.Close() && problem.empty()) problem = trace.Problem();
  if (problem.empty() && recording && !sound->PutInPlace()) problem = sound->Problem();
  if (problem.empty() && !trace.PutInPlace()) problem = trace.Problem();
  if (!problem.empty()) {
    std::cerr << "gachadive-replay: " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace replay
