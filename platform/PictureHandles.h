// The pictures and draw surfaces the game holds, by handle. Handles of one file and cut share one
// Picture; each draw surface has its own.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/PictureTextures.h"

namespace platform_internal {

class PictureHandles {
 public:
  int Add(std::shared_ptr<Picture> picture);  // under a new handle
  Picture* Find(int handle) const;            // null for a handle that names nothing
  std::shared_ptr<Picture> Take(int handle);  // and forgets the handle; null if it named nothing
  int Count() const { return static_cast<int>(pictures.size()); }
  void Forget() { pictures.clear(); }

 private:
  std::unordered_map<int, std::shared_ptr<Picture>> pictures;
};

}  // namespace platform_internal
