#include "tools/replay/Trace.h"

#include "scene/SceneMgr.h"
#include "scenes/RunTally.h"
#include "scenes/S_Start.h"

namespace replay {
namespace {

using Line = nlohmann::ordered_json;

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

Line Header(int frame, const char* sceneClass, const SceneMgr& sceneMgr) {
  Line line;
  line["frame"] = frame;
  line["scene"] = sceneClass;
  line["StoneCount"] = StoneCount;
  line["SsrCount"] = SsrCount;
  line["pendingScene"] = SceneIdName(sceneMgr.PendingScene());
  return line;
}

void AddFields(Line& line, const S_Start& title) { line["enterHeld"] = title.enterHeld; }

}  // namespace

Line TraceFrame(int frame, const SceneMgr& sceneMgr) {
  const BaseScene& scene = sceneMgr.CurrentScene();
  if (const auto* title = dynamic_cast<const S_Start*>(&scene)) {
    Line line = Header(frame, "S_Start", sceneMgr);
    AddFields(line, *title);
    return line;
  }
  return Header(frame, "unknown", sceneMgr);
}

}  // namespace replay
