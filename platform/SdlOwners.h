// Owners for SDL objects: each frees its object with the right call when it goes, so no path of
// the platform frees one by hand.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform_internal {

template <auto Free>
struct FreeWith {
  template <typename Object>
  void operator()(Object* object) const {
    if (object != nullptr) Free(object);
  }
};

template <typename Object, auto Free>
using Owned = std::unique_ptr<Object, FreeWith<Free>>;

using SurfaceOwner = Owned<SDL_Surface, SDL_FreeSurface>;

}  // namespace platform_internal
