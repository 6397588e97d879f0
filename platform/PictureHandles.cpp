/*
 * Keeps pictures under integer handles, each entry owning one share, so a picture outlives its
 * handle while something else still shares it.
 */
#include "platform/PictureHandles.h"

#include "platform/Internal.h"

namespace platform_internal {

int PictureHandles::Add(std::shared_ptr<Picture> picture) {
  const int handle = NewHandle();
  pictures.emplace(handle, std::move(picture));
  return handle;
}

Picture* PictureHandles::Find(int handle) const {
  const auto found = pictures.find(handle);
  // Lends the picture without a share: the pointer dangles once the last owner lets go.
  return found == pictures.end() ? nullptr : found->second.get();
}

std::shared_ptr<Picture> PictureHandles::Take(int handle) {
  const auto found = pictures.find(handle);
  if (found == pictures.end()) return nullptr;
  // Moved out first, since erasing destroys the entry and its share.
  std::shared_ptr<Picture> picture = std::move(found->second);
  pictures.erase(found);
  return picture;
}

}  // namespace platform_internal
