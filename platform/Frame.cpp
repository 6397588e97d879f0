// Window, renderer and the per-frame work: present, pace, pump messages, clear.
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FramePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
// A frame that starts later than this after its due time was held up (a scene loading, the
// window being dragged): start counting afresh instead of rushing through the missed frames.
constexpr auto CatchUpLimit = 4 * FramePeriod;

struct WindowSettings {
  std::string caption;
  int width = platform_internal::ScreenWidth;
  int height = platform_internal::ScreenHeight;
  bool windowed = true;
};

struct FrameState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool running = false;
  bool headless = false;
  bool paced = true;
  bool closed = false;
  bool focused = false;
  bool everFocused = false;
  bool minimised = false;
  Clock::time_point nextPresent{};
};

WindowSettings settings;
FrameState frame;

bool WantsHold() {
  if (frame.closed || frame.headless) return false;
  // A window that never had focus (no window manager, as under Xvfb) must still run.
  return frame.minimised || (frame.everFocused && !frame.focused);
}

void HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    frame.closed = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE: frame.closed = true; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: frame.focused = frame.everFocused = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: frame.focused = false; break;
      case SDL_WINDOWEVENT_MINIMIZED: frame.minimised = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: frame.minimised = false; break;
      default: break;
    }
    return;
  }
  platform_internal::HandleInputEvent(event);
}

bool DisplayRunsAt60Hz(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0) return false;
  return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// A GL renderer on a software rasteriser (a machine or X server without a GPU driver, as under
// Xvfb) costs several times what the software renderer does.
bool OnSoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int GlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string rasteriser = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (rasteriser.find(software) != std::string::npos) return true;
  }
  return false;
}

// The GPU's renderer where there is a GPU; otherwise the software renderer, presenting its
// window surface straight to the window (on X11 through shared memory) rather than, as SDL would
// by default, through a GL texture that a software rasteriser has to draw again.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer != nullptr && OnSoftwareRasteriser(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer == nullptr) return nullptr;
  // Vsync only where it really waits for a 60 Hz display. The software renderer claims vsync
  // without waiting, and a 144 Hz display would run the game 2.4 times too fast; the limiter in
  // PresentFrame paces every other case.
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  SDL_RenderSetVSync(renderer, accelerated && DisplayRunsAt60Hz(window) ? 1 : 0);
  return renderer;
}

void WaitForNextPresent() {
  const auto now = Clock::now();
  if (frame.nextPresent == Clock::time_point{} || now - frame.nextPresent > CatchUpLimit) {
    frame.nextPresent = now;
  } else {
    // sleep_until rests on the kernel's high-resolution timers: well under a millisecond late.
    std::this_thread::sleep_until(frame.nextPresent);
  }
  frame.nextPresent += FramePeriod;
}

}  // namespace

namespace platform_internal {

bool Running() { return frame.running; }
SDL_Window* Window() { return frame.window; }
SDL_Renderer* Renderer() { return frame.renderer; }
bool HeadlessDevices() { return frame.headless; }

}  // namespace platform_internal

namespace platform_control {

void UseHeadlessDevices() { frame.headless = true; }

void SetFramePacing(bool paced) { frame.paced = paced; }

}  // namespace platform_control

int SetWindowCaption(const char* caption) {
  settings.caption = caption != nullptr ? caption : "";
  if (frame.window != nullptr) SDL_SetWindowTitle(frame.window, settings.caption.c_str());
  return 0;
}

int SetScreenMode(int width, int height, int /*colourBits*/, int /*refreshRate*/) {
  // Colours are always drawn in 32 bits; the refresh rate would only matter in full screen, where
  // the desktop's own mode is kept and the picture scaled.
  if (width <= 0 || height <= 0 || frame.running) return -1;
  settings.width = width;
  settings.height = height;
  return 0;
}

int SetWindowedMode(int windowed) {
  settings.windowed = windowed != 0;
  if (frame.window != nullptr) {
    SDL_SetWindowFullscreen(frame.window, settings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  return 0;
}

int StartPlatform() {
  if (frame.running) return -1;
  if (frame.headless) {
    // Set at every start: SDL_Quit forgets hints. Headless means headless: these win over
    // SDL_VIDEODRIVER, SDL_AUDIODRIVER and SDL_RENDER_DRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return -1;
  const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI |
                       (settings.windowed ? SDL_WINDOW_SHOWN : SDL_WINDOW_FULLSCREEN_DESKTOP);
  frame.window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  frame.renderer = frame.window != nullptr ? CreateRenderer(frame.window) : nullptr;
  if (frame.renderer == nullptr || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
    if (frame.renderer != nullptr) SDL_DestroyRenderer(frame.renderer);
    if (frame.window != nullptr) SDL_DestroyWindow(frame.window);
    frame.renderer = nullptr;
    frame.window = nullptr;
    SDL_Quit();
    return -1;
  }
  SDL_RenderSetLogicalSize(frame.renderer, settings.width, settings.height);
  frame.running = true;
  frame.closed = false;
  frame.focused = frame.everFocused = frame.minimised = false;
  frame.nextPresent = {};
  platform_internal::ResetInput();
  platform_internal::OpenAudio();
  return 0;
}

int EndPlatform() {
  if (!frame.running) return -1;
  platform_internal::CloseAudio();
  platform_internal::ReleaseAllText();
  platform_internal::ReleaseAllPictures();
  platform_internal::ResetInput();
  SDL_DestroyRenderer(frame.renderer);
  SDL_DestroyWindow(frame.window);
  frame.renderer = nullptr;
  frame.window = nullptr;
  frame.running = false;
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}

int PresentFrame() {
  if (!frame.running) return -1;
  platform_internal::FinishPendingClear();
  if (frame.paced) WaitForNextPresent();
  SDL_RenderPresent(frame.renderer);
  platform_internal::ForgetUnusedText();
  return 0;
}

int PumpMessages() {
  if (!frame.running) return -1;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  while (WantsHold()) {
    if (SDL_WaitEventTimeout(&event, 100) != 0) HandleEvent(event);
  }
  return frame.closed ? -1 : 0;
}

int ClearDrawTarget() {
  if (!frame.running) return -1;
  platform_internal::ClearTarget();
  return 0;
}
