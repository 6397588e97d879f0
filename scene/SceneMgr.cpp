#include "scene/SceneMgr.h"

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

SceneMgr::SceneMgr()
    : SceneMgr(SceneCatalogue{{SceneId::Start, Make<S_Start>},
                              {SceneId::Game, Make<S_Game>},
                              {SceneId::Result, Make<S_Result>},
                              {SceneId::Fin, Make<Fin>}}) {}

SceneMgr::SceneMgr(SceneCatalogue catalogue) : catalogue(std::move(catalogue)) {
  currentScene = this->catalogue.at(SceneId::Start)(this);
}

SceneMgr::~SceneMgr() = default;

void SceneMgr::Initialize() { currentScene->Initialize(); }

void SceneMgr::Finalize() { currentScene->Finalize(); }

void SceneMgr::Update() {
  if (pendingScene != SceneId::None) SwitchToPendingScene();
  currentScene->Update();
}

void SceneMgr::SwitchToPendingScene() {
  const auto maker = catalogue.find(pendingScene);
  pendingScene = SceneId::None;
  if (maker == catalogue.end()) return;  // an id that names no scene: the current one plays on
  currentScene->Finalize();
  currentScene.reset();
  currentScene = maker->second(this);
  currentScene->Initialize();
}

void SceneMgr::Draw() { currentScene->Draw(); }

void SceneMgr::ChangeScene(SceneId next) { pendingScene = next; }
