#pragma once

#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "scene/ISceneChanger.h"
#include "scene/Task.h"

// One field of a scene, as the list beside each scene class names it. The scripted runner's
// trace shows every field but the picture and sound handles, and a test holds it to the list.
struct SceneField {
  const char* name;
  bool traced;
};

class BaseScene : public Task {
 public:
  explicit BaseScene(ISceneChanger* changer) : changer(changer) {}
  ~BaseScene() override {}
  void Initialize() override {}
  void Finalize() override;  // gives back everything the scene loaded through the calls below
  void Update() override {}
  void Draw() override;

  // What the scene holds of the platform now, in the order it was loaded.
  const std::vector<int>& LoadedPictures() const { return loadedPictures; }
  const std::vector<int>& LoadedSounds() const { return loadedSounds; }

  // Where across the window the player's own figure stands, for the signs drawn over the scene
  // to leave clear; nothing in a scene without one.
  virtual std::optional<int> PlayerWindowX() const { return std::nullopt; }

  // Whether the arrows steer the player now: the page shows its touch stick only then.
  virtual bool PlayerSteers() const { return false; }

  int basePicture = 0;
  ISceneChanger* changer;

 protected:
  // A scene loads its files only through these: each keeps the handle it returns, so leaving the
  // scene gives back exactly what it loaded. Failures (-1) hold nothing and are not kept.
  int LoadPicture(const PictureFile& file);  // drawn at the file's size: see LoadGraphicDrawnAt
  int LoadPictureCells(const char* path, int total, int columns, int rows, int cellWidth,
                       int cellHeight, int* handles);
  int MakeSurface(int width, int height);
  int LoadSound(const char* path);

 private:
  int KeepPicture(int picture);

  std::vector<int> loadedPictures;
  std::vector<int> loadedSounds;
};
