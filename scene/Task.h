#pragma once

// What the scene manager and every scene do once a scene is current.
class Task {
 public:
  virtual ~Task() {}
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Update() = 0;
  virtual void Draw() = 0;
};
