#pragma once

#include "scene/BaseScene.h"

// The title: picture, looping music and "PUSH ENTER KEY"; a fresh Enter press starts the dive.
class S_Start : public BaseScene {
 public:
  explicit S_Start(ISceneChanger* changer) : BaseScene(changer) {}
  ~S_Start() override {}
  void Initialize() override;
  void Update() override;
  void Draw() override;

  int titlePicture = 0;
  int music = 0;
  bool enterHeld = false;  // Enter was down at the end of the last Update

  // Every field above, in order: a new field goes into this list and into the trace.
  static constexpr SceneField Fields[] = {
      {"titlePicture", false}, {"music", false}, {"enterHeld", true}};
};
