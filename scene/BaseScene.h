#pragma once

#include "scene/ISceneChanger.h"
#include "scene/Task.h"

class BaseScene : public Task {
 public:
  explicit BaseScene(ISceneChanger* changer) : changer(changer) {}
  ~BaseScene() override {}
  void Initialize() override {}
  void Finalize() override;
  void Update() override {}
  void Draw() override;

  int basePicture = 0;
  ISceneChanger* changer;
};
