// The game's icon on its window, for window lists and task bars (the caption stays empty).
#pragma once

#include <SDL.h>

namespace platform_internal {

void SetGameIcon(SDL_Window* window);

}  // namespace platform_internal
