/*
 * Forwards every frame call to the one scene it owns. A change request only records an id; the
 * next Update acts on it first, so a scene asking from its own Update is not destroyed while
 * running.
 */
#include "scene/SceneMgr.h"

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
  // Cleared before the new scene's Initialize, so a request made in there survives until the next
  // frame.
  pendingScene = SceneId::None;
  if (maker == catalogue.end()) return;  // an id that names no scene: the current one plays on
  currentScene->Finalize();
  currentScene.reset();
  currentScene = maker->second(this);
  currentScene->Initialize();
}

void SceneMgr::Draw() { currentScene->Draw(); }

void SceneMgr::ChangeScene(SceneId next) { pendingScene = next; }
