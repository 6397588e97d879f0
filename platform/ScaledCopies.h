// Stretched copies of pictures that are drawn scaled again and again.
//
// The software renderer stretches a scaled, blended picture into a scratch surface on every draw
// and then blends that in: each of the stage's large rocks costs several times its pixels a
// frame. A kept stretched copy, blended in at its own size, gives the same pixels for the blend
// alone.
#pragma once

#include <SDL.h>

namespace platform_internal {

// The texture stretched to width x height, made now if it was not kept; null where the renderer
// scales as cheaply by itself (a GPU) or the copies are turned off. Call it with nothing bound
// that the caller relies on: making a copy draws into it.
SDL_Texture* ScaledCopy(SDL_Texture* texture, int width, int height);

void ForgetScaledCopiesOf(SDL_Texture* texture);  // before the texture goes
void ForgetAllScaledCopies();

}  // namespace platform_internal
