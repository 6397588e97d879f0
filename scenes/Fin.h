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
  int noStonesPicture = 0;  // behind the message when the dive brought no stones

  // Every field above, in order: a new field goes into this list and into the trace.
  static constexpr SceneField Fields[] = {{"gotSsrPicture", false},
                                          {"noSsrPicture", false},
                                          {"enterHeld", true},
                                          {"noStonesPicture", false}};
};
