// Everything the platform holds of pictures: the handles given out, what is drawn into, the spare
// surfaces and the picture files. The platform owns one, from start to end (platform/Frame.cpp).
#pragma once

#include "platform/DrawTarget.h"
#include "platform/PictureFiles.h"
#include "platform/PictureHandles.h"
#include "platform/SpareSurfaces.h"

namespace platform_internal {

struct Pictures {
  PictureHandles handles;
  DrawTarget target;
  SpareSurfaces spares;
  PictureFiles files;
  bool fillInShares = true;  // off: a present makes all of a decoded file's textures at once

  void Forget();  // as the platform ends: every texture goes
  // After each present: clears spare surfaces ahead and fills prepared pictures' textures for a
  // share of a frame no larger than an ordinary frame's own work.
  void AdvancePrepared();
};

Pictures& PlatformPictures();

}  // namespace platform_internal
