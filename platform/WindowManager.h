// Whether a window manager looks after the game's window. Without one (a bare X server, as on a
// kiosk or an arcade cabinet) asking for full screen changes nothing on the screen, so the
// platform covers the screen with the window itself.
#pragma once

#include <SDL.h>

namespace platform_internal {

bool HasWindowManager(SDL_Window* window);  // true on every system but a bare X server

}  // namespace platform_internal
