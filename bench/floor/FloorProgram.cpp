// The floor the game is measured against: a small SDL2 program doing the least a frame can do at
// sixty frames a second. It sleeps until the frame's time, reads input, clears, copies one opaque
// 960 x 540 picture in the window's own pixel format into a 960 x 540 window, and presents, on the
// same software renderer the game has without a GPU. P switches between a bright and a dimmed
// picture, as P pauses the game under its dimmed frame; closing the window ends it.
#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 960, Height = 540;

SDL_Texture* MakePicture(SDL_Renderer* renderer, Uint32 format, int dimShift) {
  std::vector<Uint32> pixels(static_cast<std::size_t>(Width) * Height);
  std::vector<Uint32> row(Width);
  for (int x = 0; x < Width; ++x) row[x] = (((96 + x * 159 / Width) >> dimShift) << 16) | (224 >> dimShift);
  for (int y = 0; y < Height; ++y) {
    const Uint32 green = ((160 + y * 95 / Height) >> dimShift) << 8;
    for (int x = 0; x < Width; ++x) pixels[static_cast<std::size_t>(y) * Width + x] = row[x] | green;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, Width, Height);
  if (texture == nullptr) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), Width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Width, Height, SDL_WINDOW_SHOWN);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                                             : nullptr;
  if (renderer == nullptr) return 1;
  // The window's format where it has no alpha (as the game picks it), so the copy is a memcpy.
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
  const Uint32 format = SDL_ISPIXELFORMAT_ALPHA(windowFormat) || SDL_BYTESPERPIXEL(windowFormat) != 4
                            ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                            : windowFormat;
  SDL_Texture* bright = MakePicture(renderer, format, 0);
  SDL_Texture* dim = MakePicture(renderer, format, 1);
  if (bright == nullptr || dim == nullptr) return 1;

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  auto due = Clock::now();
  bool dimmed = false;
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_p) {
        dimmed = !dimmed;
      }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, dimmed ? dim : bright, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    due += period;
    const auto now = Clock::now();
    if (now - due > 4 * period) due = now;  // held up: start the count afresh
    std::this_thread::sleep_until(due);
  }
  SDL_DestroyTexture(dim);
  SDL_DestroyTexture(bright);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
