// The bare frame that every frame benchmark is measured against (bench/FrameBench.h's reporter
// finds it by its name).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The bare frame, the floor every frame is measured against: the least a frame can do, in SDL
// itself on the same headless display and software renderer as the game, in a window of the
// game's size: read input, clear, copy one opaque 960 x 540 picture in the window's own pixel
// format into the window, present.
void BareFrame(benchmark::State& state) {
  constexpr int Width = 960, Height = 540;
  SDL_Window* window = SDL_CreateWindow("bare frame", 0, 0, Width, Height, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                                             : nullptr;
  SDL_Texture* picture = renderer != nullptr
                             ? SDL_CreateTexture(renderer, SDL_GetWindowPixelFormat(window),
                                                 SDL_TEXTUREACCESS_STATIC, Width, Height)
                             : nullptr;
  if (picture == nullptr) {
    state.SkipWithError(SDL_GetError());
  } else {
    const std::vector<Uint32> pixels(static_cast<std::size_t>(Width) * Height, 0x3080C0u);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), Width * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (auto _ : state) {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {}
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, picture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(picture);
  }
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
}

}  // namespace

BENCHMARK(BareFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
