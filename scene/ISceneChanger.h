#pragma once

#include "scene/SceneId.h"

// How a scene asks for the next one. The change itself happens at the start of the next frame.
class ISceneChanger {
 public:
  virtual ~ISceneChanger() = 0;
  virtual void ChangeScene(SceneId next) = 0;
};

inline ISceneChanger::~ISceneChanger() {}
