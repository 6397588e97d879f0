// The whole list of files the scenes load, handed over once as the game starts: each file is
// prepared through the operation of its kind.
#include "platform/Platform.h"

int PrepareSceneFiles(std::span<const SceneFilesToPrepare> scenes) {
  int status = 0;
  auto note = [&status](int result) { status = result == 0 ? status : -1; };
  for (const SceneFilesToPrepare& scene : scenes) {
    for (const PictureFile& file : scene.pictures) {
      note(PrepareGraphic(file.path, file.width, file.height));
    }
    for (const CellsFile& file : scene.cells) {
      note(PrepareGraphicCells(file.path, file.total, file.columns, file.rows, file.cellWidth,
                               file.cellHeight));
    }
    for (const char* sound : scene.sounds) note(PrepareSoundFile(sound));
  }
  return status;
}
