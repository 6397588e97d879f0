/*
 * Describes the state after a frame as one JSON object, which the runner writes as a line of the
 * trace. TraceFrame finds the current scene's class through TryScene, which writes the common
 * header and that class's own fields; the fields of the scene manager and the platform follow. The
 * ordered JSON type keeps fields in the order they are first assigned, so moving an assignment
 * changes the trace's text.
 */
#include "tools/replay/Trace.h"

#include "app/PauseAndMute.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/RunTally.h"
#include "scenes/Fin.h"
#include "scenes/Keys.h"
#include "scenes/S_Game.h"
#include "scenes/S_Result.h"
#include "scenes/S_Start.h"
#include "scenes/SoundEffects.h"

namespace replay {
namespace {

using Line = nlohmann::ordered_json;

// There is no default label, so a compiler can warn when a SceneId is added without a case. None
// and values outside the enum share the return at the end.
const char* SceneIdName(SceneId id) {
  switch (id) {
    case SceneId::Start: return "Start";
    case SceneId::Game: return "Game";
    case SceneId::Result: return "Result";
    case SceneId::Fin: return "Fin";
    case SceneId::None: break;
  }
  return "None";
}

// Both counts come from outside the scene object, so they can be written for an unknown scene as
// well.
Line Header(std::int64_t frame, const char* sceneClass) {
  Line line;
  line["frame"] = frame;
  line["scene"] = sceneClass;
  line["StoneCount"] = StoneCount;
  line["SsrCount"] = SsrCount;
  return line;
}

// The keys a finger holds, by their names, present only while one does: a run without touch
// traces as before.
void AddTouch(Line& line) {
  const std::vector<int> held = platform_control::KeysHeldByTouch();
  if (held.empty()) return;
  Line names = Line::array();
  for (int code : held) {
    for (const NamedKey& key : GameKeys) {
      // A code that has no entry in GameKeys adds no name, so the array can be shorter than the
      // list of held keys.
      if (key.scanCode == code) names.push_back(std::string(key.name));
    }
  }
  line["touch"] = names;
}

// What the manager and the platform hold after the frame, behind the scene's own fields.
void AddManagerAndPlatform(Line& line, const SceneMgr& sceneMgr) {
  line["pendingScene"] = SceneIdName(sceneMgr.PendingScene());
  // The effects and the pause's picture are loaded once for the whole run: only what the scenes
  // hold is counted.
  line["heldPictures"] =
      platform_control::CountHeldPictures() - pause_and_mute::CountHeldPictures();
  // With 7 sounds held, 5 of them loaded effects, the trace says 2.
  line["heldSounds"] = platform_control::CountHeldSounds() - sound_effects::CountLoaded();
  // Present only when set, so that a run that never pauses or mutes traces as before.
  if (pause_and_mute::Paused()) line["paused"] = true;
  if (platform_control::SoundsPausedByPlayer()) line["soundsPaused"] = true;
  if (platform_control::SoundsMuted()) line["muted"] = true;
  AddTouch(line);
}

void AddFields(Line& line, const S_Start& title) { line["enterHeld"] = title.enterHeld; }

// The JSON library makes an object of a braced list only if each element is a pair that starts
// with a string; one element of another shape would turn the whole record into an array. The same
// holds for the overloads below.
Line ToLine(const Pickup& pickup) {
  return {{"x", pickup.x}, {"y", pickup.y}, {"radius", pickup.radius}, {"taken", pickup.taken}};
}

Line ToLine(const Rock& rock) {
  return {{"x", rock.x}, {"y", rock.y}, {"scale", rock.scale}, {"radius", rock.radius},
          {"angle", rock.angle}};
}

Line ToLine(const Diver& diver) {
  return {{"x", diver.x},
          {"y", diver.y},
          {"radius", diver.radius},
          {"speed", diver.speed},
          {"oxygen", diver.oxygen},
          {"invincible", diver.invincible},
          {"frame", diver.frame},
          {"invincibleTimer", diver.invincibleTimer}};
}

Line ToLine(const Enemy& enemy) {
  return {{"x", enemy.x}, {"y", enemy.y}, {"radius", enemy.radius}, {"speed", enemy.speed},
          {"counter", enemy.counter}};
}

// Writes the records in array order, each through the overload for its type. Those overloads must
// be declared above this template: when it is instantiated, only the record's own namespaces are
// searched anew, not this unnamed one.
template <typename Record, std::size_t Count>
Line ToLine(const std::array<Record, Count>& records) {
  Line array = Line::array();
  for (const Record& record : records) array.push_back(ToLine(record));
  return array;
}

void AddFields(Line& line, const S_Game& dive) {
  line["worldWidth"] = dive.worldWidth;
  line["worldHeight"] = dive.worldHeight;
  line["itunecards"] = ToLine(dive.itunecards);
  line["googleplaycards"] = ToLine(dive.googleplaycards);
  line["orbs"] = ToLine(dive.orbs);
  line["rocks"] = ToLine(dive.rocks);
  line["diver"] = ToLine(dive.diver);
  line["squid"] = ToLine(dive.squid);
  line["submarine"] = ToLine(dive.submarine);
  line["bubbles"] = ToLine(dive.bubbles);
  line["submarineStarted"] = dive.submarineStarted;
  line["pointerCentred"] = dive.pointerCentred;
  line["cleared"] = dive.cleared;
  line["mouseX"] = dive.mouseX;
  line["mouseY"] = dive.mouseY;
}

void AddFields(Line& line, const S_Result& gacha) {
  line["remainingDraws"] = gacha.remainingDraws;
  line["singleDraws"] = gacha.singleDraws;
  line["enterHeld"] = gacha.enterHeld;
  line["revealSkipped"] = gacha.revealSkipped;
  line["finished"] = gacha.finished;
  // Handed to the JSON library as it is, so its type must stay one that the library can convert.
  line["results"] = gacha.results;
  line["revealTimer"] = gacha.revealTimer;
  line["shownRemaining"] = gacha.shownRemaining;
  line["revealStep"] = gacha.revealStep;
}

void AddFields(Line& line, const Fin& ending) { line["enterHeld"] = ending.enterHeld; }

// Leaves line untouched unless the current scene is a Scene, so TraceFrame can try one class after
// another on the same object. The overload of AddFields for Scene has to be declared above, as
// with ToLine.
template <typename Scene>
bool TryScene(Line& line, std::int64_t frame, const char* sceneClass, const SceneMgr& sceneMgr) {
  const auto* scene = dynamic_cast<const Scene*>(&sceneMgr.CurrentScene());
  if (scene == nullptr) return false;
  line = Header(frame, sceneClass);
  AddFields(line, *scene);
  return true;
}

}  // namespace

Line TraceFrame(std::int64_t frame, const SceneMgr& sceneMgr) {
  Line line;
  // The first match ends the chain. The cast also accepts derived classes, so a scene derived from
  // one of these would have to be tried before its base to get its own name and fields.
  const bool known = TryScene<S_Start>(line, frame, "S_Start", sceneMgr) ||
                     TryScene<S_Game>(line, frame, "S_Game", sceneMgr) ||
                     TryScene<S_Result>(line, frame, "S_Result", sceneMgr) ||
                     TryScene<Fin>(line, frame, "Fin", sceneMgr);
  // A scene of another class still gets a line, with the header and the manager's fields, so the
  // trace has no gap in its frame numbers.
  if (!known) line = Header(frame, "unknown");
  AddManagerAndPlatform(line, sceneMgr);
  return line;
}

}  // namespace replay
