#pragma once

#include "scene/BaseScene.h"

// The ending: whether the run drew an SSR, or that no draw could be made; Enter to the title.
class Fin : public BaseScene {
 public:
  explicit Fin(ISceneChanger* changer) : BaseScene(changer) {}
  ~Fin() override {}
  void Initialize() override;
  void Update() override;
  void Draw() override;

  int gotSsrPicture = 0;
  int noSsrPicture = 0;
  bool enterHeld = false;
};
