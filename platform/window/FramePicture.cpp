#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>

namespace platform_internal {
namespace {

// The magnified copy goes no further than 4 times the frame (3840 x 2160, 32 MB): smoothed from
// there to a larger window it looks as sharp, and a copy at the largest whole multiple of a
// 32767-pixel window would hold 2.4 GB.
constexpr int MostMagnified = 4;

std::size_t BytesOf(SDL_Texture* texture) {
  Uint32 format = 0;
  int width = 0;
  int height = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, &format, nullptr, &width, &height) != 0) return 0;
  return static_cast<std::size_t>(width) * height * SDL_BYTESPERPIXEL(format);
}

}  // namespace

// The smaller of the two side ratios sets the scale, so the whole frame fits: 960 x 540 in 1920 x
// 810 gets min(2, 1.5) = 1.5, an area of 1440 x 810 starting at x 240. If a side is zero or less
// the area stays 0 x 0, which the callers test for.
FramePlacement PlaceFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
  FramePlacement placement;
  if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return placement;
  const double scale = std::min(static_cast<double>(outputWidth) / frameWidth,
                                static_cast<double>(outputHeight) / frameHeight);
  int width = std::clamp(static_cast<int>(std::lround(frameWidth * scale)), 1, outputWidth);
  int height = std::clamp(static_cast<int>(std::lround(frameHeight * scale)), 1, outputHeight);
  placement.wholeMultiple = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
  const int multiple = placement.wholeMultiple;
  // Within a frame pixel of a whole multiple the frame is drawn sharp at it, with a thin bar
  // beside it, rather than smoothed by a fraction of a pixel.
  if (multiple > 0 && width - multiple * frameWidth < multiple) {
    // In a 1921 x 1081 output a 960 x 540 frame would be 1921 wide, 1 over twice its width and
    // less than the multiple 2, so it is drawn at 1920 x 1080. At 1922 x 1082 the excess is 2 and
    // it is smoothed.
    width = multiple * frameWidth;
    height = multiple * frameHeight;
    placement.sharp = true;
  }
  placement.area = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  return placement;
}

bool FramePicture::Create(SDL_Renderer* forRenderer, int width, int height, Uint32 pixelFormat) {
  renderer = forRenderer;
  format = pixelFormat;
  frame.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!frame) return false;
  frameSize = {width, height};
  SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
  placement = PlaceFrame(width, height, width, height);
  density = {1, 1};
  SDL_RendererInfo info{};
  software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return true;
}

SDL_Texture* FramePicture::Magnified(int multiple) {
  if (magnifiedMultiple != multiple) {
    ForgetMagnified();  // before the new one is made: the two are never held at once
    magnified.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET,
                                      frameSize.x * multiple, frameSize.y * multiple));
    magnifiedMultiple = magnified ? multiple : 0;
    if (magnified) SDL_SetTextureBlendMode(magnified.get(), SDL_BLENDMODE_NONE);
  }
  return magnified.get();
}

void FramePicture::ForgetMagnified() {
  magnified.reset();
  magnifiedMultiple = 0;
}

// The software renderer's window is its window surface, so the smoothed frame is written there
// beside the bars it has drawn. False, with nothing written, where the surface is not the one
// the renderer draws into at the size it gave, or not of 4-byte pixels.
bool FramePicture::SmoothIntoWindowSurface(int multiple) {
  SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer));
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->w != outputWidth ||
      surface->h != outputHeight) {
    return false;
  }
  framePixels.resize(static_cast<std::size_t>(frameSize.x) * frameSize.y);
  SDL_SetRenderTarget(renderer, frame.get());
  const bool read = SDL_RenderReadPixels(renderer, nullptr, surface->format->format,
                                         framePixels.data(), frameSize.x * 4) == 0;
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderFlush(renderer);  // the bars, before the pixels beside them are written
  if (!read || SDL_LockSurface(surface) != 0) return false;
  const SDL_Rect& area = placement.area;
  enlargement.Prepare(frameSize, multiple, {area.w, area.h});
  auto* areaPixels = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                               static_cast<std::ptrdiff_t>(area.y) * surface->pitch) + area.x;
  enlargement.Enlarge(framePixels.data(), frameSize.x, areaPixels, surface->pitch / 4);
  SDL_UnlockSurface(surface);
  return true;
}

void FramePicture::CopyIntoWindow() {
  if (!frame) return;
  // Asked every frame: a resize, full screen or a window manager that never answers cannot leave
  // a stale size behind.
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  placement = PlaceFrame(outputWidth, outputHeight, frameSize.x, frameSize.y);
  density = PixelsPerCoordinate(outputWidth, outputHeight);
  const SDL_Rect& area = placement.area;

  // The bars, every frame: nothing that was ever shown there may stay.
  const SDL_Rect bars[4] = {{0, 0, outputWidth, area.y},
                            {0, area.y + area.h, outputWidth, outputHeight - area.y - area.h},
                            {0, area.y, area.x, area.h},
                            {area.x + area.w, area.y, outputWidth - area.x - area.w, area.h}};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
  }
  if (area.w <= 0 || area.h <= 0) return;

  if (placement.sharp) {
    ForgetMagnified();
    framePixels = {};
    SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, frame.get(), nullptr, &area);
    return;
  }
  const int multiple = std::min(placement.wholeMultiple, MostMagnified);
  if (software && SmoothIntoWindowSurface(std::max(multiple, 1))) {
    ForgetMagnified();
    return;
  }
  framePixels = {};
  SDL_Texture* smoothFrom = frame.get();
  if (multiple < 2) {
    ForgetMagnified();
  } else {
    if (SDL_Texture* whole = Magnified(multiple)) {
      SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeNearest);
      SDL_SetRenderTarget(renderer, whole);
      SDL_RenderCopy(renderer, frame.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      smoothFrom = whole;
    }
  }
  SDL_SetTextureScaleMode(smoothFrom, SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer, smoothFrom, nullptr, &area);
}

std::size_t FramePicture::TextureBytes() const {
  return BytesOf(frame.get()) + BytesOf(magnified.get()) + framePixels.size() * sizeof(Uint32);
}

SDL_FPoint FramePicture::PixelsPerCoordinate(int outputWidth, int outputHeight) const {
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  int windowWidth = 0;
  int windowHeight = 0;
  if (window != nullptr) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  // With no size to divide by, one pixel per coordinate is assumed.
  if (windowWidth <= 0 || windowHeight <= 0) return {1, 1};
  return {static_cast<float>(outputWidth) / windowWidth,
          static_cast<float>(outputHeight) / windowHeight};
}

SDL_Point FramePicture::WindowToFrame(int x, int y) const {
  const SDL_Rect& area = placement.area;
  if (area.w <= 0 || area.h <= 0) return {x, y};
  const double pixelX = x * density.x - area.x;
  const double pixelY = y * density.y - area.y;
  // Floor, not truncation: with the area starting at 240 and scaled by 1.5, x 239 gives -0.67 and
  // so -1, outside the frame, where truncation would give column 0.
  return {static_cast<int>(std::floor(pixelX * frameSize.x / area.w)),
          static_cast<int>(std::floor(pixelY * frameSize.y / area.h))};
}

SDL_Point FramePicture::FrameToWindow(int x, int y) const {
  const SDL_Rect& area = placement.area;
  if (frameSize.x <= 0 || frameSize.y <= 0) return {x, y};
  // The middle of the frame pixel, so that mapping it back lands on the same pixel.
  const double pixelX = area.x + (x + 0.5) * area.w / frameSize.x;
  const double pixelY = area.y + (y + 0.5) * area.h / frameSize.y;
  return {static_cast<int>(std::floor(pixelX / density.x)),
          static_cast<int>(std::floor(pixelY / density.y))};
}

}  // namespace platform_internal
