// One line of the scripted runner's trace: the frame number, the run tally and every field of the
// current scene under its own name. Picture and sound handles are left out.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

class SceneMgr;

namespace replay {

nlohmann::ordered_json TraceFrame(std::int64_t frame, const SceneMgr& sceneMgr);

}  // namespace replay
