// Stretched copies of pictures that are drawn scaled again and again.
//
// The software renderer stretches a scaled, blended picture into a scratch surface on every draw
// and then blends that in: each of the stage's large rocks costs several times its pixels a
// frame. A kept stretched copy, blended in at its own size, gives the same pixels for the blend
// alone.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace platform_internal {

// All copies together stay within this; a draw whose copies would take more than half of it
// stretches as the renderer does, so that making one tile's copy never drops another's.
constexpr std::size_t KeptScaledCopyBytes = 32u << 20;

// The texture stretched to width x height, made now if it was not kept; null where the renderer
// scales as cheaply by itself (a GPU) or the copies are turned off. Making a copy draws into it:
// the caller sets the render target's clip rectangle and viewport again after.
SDL_Texture* ScaledCopy(SDL_Texture* texture, int width, int height);

void ForgetScaledCopiesOf(SDL_Texture* texture);  // before the texture goes
void ForgetAllScaledCopies();

}  // namespace platform_internal
