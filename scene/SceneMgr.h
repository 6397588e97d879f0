#pragma once

#include <functional>
#include <map>
#include <memory>

#include "scene/BaseScene.h"
#include "scene/ISceneChanger.h"
#include "scene/SceneId.h"
#include "scene/Task.h"

// Owns the current scene and replaces it at the start of the frame after a scene asked for it.
class SceneMgr : public ISceneChanger, private Task {
 public:
  // How to make the scene of each id. A request for an id that is not listed is dropped.
  using SceneCatalogue =
      std::map<SceneId, std::function<std::unique_ptr<BaseScene>(ISceneChanger*)>>;

  // Makes the catalogue's Start scene the current one; its owner calls Initialize next.
  explicit SceneMgr(SceneCatalogue catalogue);
  ~SceneMgr() override;

  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;
  void ChangeScene(SceneId next) override;

  // Read from outside by the scripted runner's trace and by tests.
  const BaseScene& CurrentScene() const { return *currentScene; }
  SceneId PendingScene() const { return pendingScene; }

 private:
  void SwitchToPendingScene();

  SceneCatalogue catalogue;
  std::unique_ptr<BaseScene> currentScene;
  SceneId pendingScene = SceneId::None;
};
