// The game's scenes, by the id a scene asks for: the catalogue the game's scene manager is made
// with. A new scene is added here and in SceneId.
#pragma once

#include "scene/SceneMgr.h"

SceneMgr::SceneCatalogue GameScenes();
