/*
 * Maps each playable id to a function that builds its scene on demand, so a scene exists only once
 * the manager asks; None has no entry.
 */
#include "scenes/GameScenes.h"

#include "scenes/Fin.h"
#include "scenes/S_Game.h"
#include "scenes/S_Result.h"
#include "scenes/S_Start.h"

namespace {

template <typename Scene>
std::unique_ptr<BaseScene> Make(ISceneChanger* changer) {
  return std::make_unique<Scene>(changer);
}

}  // namespace

SceneMgr::SceneCatalogue GameScenes() {
  return {{SceneId::Start, Make<S_Start>},
          {SceneId::Game, Make<S_Game>},
          {SceneId::Result, Make<S_Result>},
          {SceneId::Fin, Make<Fin>}};
}
