/*
 * Keeps the handle of each picture, cell, surface and sound loaded through these calls, so that
 * Finalize can release them together and leave both lists empty.
 */
#include "scene/BaseScene.h"

#include "platform/Platform.h"

void BaseScene::Finalize() {
  ReleaseGraphic(basePicture, 0);
  for (int picture : loadedPictures) ReleaseGraphic(picture, 0);
  for (int sound : loadedSounds) ReleaseSound(sound);
  loadedPictures.clear();
  loadedSounds.clear();
}

void BaseScene::Draw() { DrawGraphic(0, 0, basePicture, Opaque); }

// Returns the handle unchanged, so a loader can pass its result straight through; zero and
// negative values are not recorded.
int BaseScene::KeepPicture(int picture) {
  if (picture > 0) loadedPictures.push_back(picture);
  return picture;
}

int BaseScene::LoadPicture(const PictureFile& file) {
  return KeepPicture(LoadGraphicDrawnAt(file.path, file.width, file.height));
}

int BaseScene::LoadPictureCells(const char* path, int total, int columns, int rows, int cellWidth,
                                int cellHeight, int* handles) {
  const int status =
      LoadGraphicCells(path, total, columns, rows, cellWidth, cellHeight, handles, 0);
  // Each cell has its own handle and is recorded singly; on any other status the array is not
  // read.
  if (status == 0) {
    for (int cell = 0; cell < total; ++cell) KeepPicture(handles[cell]);
  }
  return status;
}

int BaseScene::MakeSurface(int width, int height) {
  return KeepPicture(MakeDrawSurface(width, height, 0));
}

int BaseScene::LoadSound(const char* path) {
  const int sound = LoadSoundFile(path, DefaultOverlappingPlays, -1);
  if (sound > 0) loadedSounds.push_back(sound);
  return sound;
}
