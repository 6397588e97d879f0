// The window: display driver, renderer, full screen, the window's own events and keys, its icon,
// and presenting the frame at sixty frames a second.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/window/Window.h"

namespace platform_internal {
namespace {

// The class desktops match the window to the game's .desktop file and icon by.
constexpr const char* WindowClass = "gachadive";

constexpr unsigned char IconPng[] = {
#include "WindowIconPng.inc"
};

bool IsEnterKey(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

bool DisplayRunsAt60Hz(SDL_Window* window) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0) return false;
  return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// Tries the display drivers SDL knows, skipping the invisible ones; their reasons when none opens.
bool TryDisplayDrivers(std::string& reasons) {
  QuietStandardError quiet;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    quiet.FirstLineHeld();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reasons += (reasons.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    // SDL says only "x11 not available"; Xlib has said why (no such server, access refused).
    const std::string said = quiet.FirstLineHeld();
    const char* display = std::getenv("DISPLAY");
    if (driver == "x11" && !said.empty()) {
      reasons += " (" + said + ")";
    } else if (driver == "x11" && display != nullptr && *display != '\0') {
      reasons += std::string(" (no X server answers at DISPLAY=") + display + ")";
    }
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return false;
}

// SDL falls back to an invisible offscreen or dummy display when no real one answers; a player
// would see nothing and the game would never end. Those run only when asked for: headless, or
// named by SDL_VIDEODRIVER.
bool InitVideo(bool headless) {
  if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (headless || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    std::fprintf(stderr, "gachadive: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  std::string reasons;
  if (TryDisplayDrivers(reasons)) return true;
  std::fprintf(stderr,
               "gachadive: no display to open the window on (%s); start it from a desktop "
               "session or set DISPLAY\n",
               reasons.c_str());
  return false;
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

// Whether to try the GPU's renderer at all. Headless never does. A page draws with the software
// renderer into a 2D canvas: a steady 60 frames a second in chromium even with no GPU, where
// WebGL is only emulated, and the desktop's own pixels. On Linux a GPU shows as a device node;
// without one GL could only be a software rasteriser, and merely trying it leaves that
// rasteriser loaded: about 50 MB of memory for nothing. The player's SDL_RENDER_DRIVER stands.
bool TryGpu(bool headless) {
  if (headless) return false;
#if defined(__EMSCRIPTEN__)
  return false;
#elif defined(__linux__)
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return true;
  std::error_code ignored;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl"}) {
    if (std::filesystem::exists(device, ignored)) return true;
  }
  return false;
#else
  return true;
#endif
}

// The GPU's renderer where there is a GPU; otherwise the software renderer, presenting its
// window surface straight to the window (on X11 through shared memory) rather than, as SDL would
// by default, through a GL texture that a software rasteriser has to draw again. With the frame
// drawn at 960 x 540 and scaled once, the software renderer keeps 60 frames a second even in a
// 2880 x 1620 window (build/bench/gachadive_window_sizes).
SDL_Renderer* CreateRenderer(SDL_Window* window, bool headless) {
  SDL_Renderer* renderer =
      TryGpu(headless)
          ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
          : nullptr;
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
  // without waiting, and a 144 Hz display would run the game 2.4 times too fast; the pacing in
  // Present paces every other case.
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  SDL_RenderSetVSync(renderer, accelerated && DisplayRunsAt60Hz(window) ? 1 : 0);
  return renderer;
}

// The icon is built into the game (a PNG drawn from assets/icon/gachadive.svg when the game is
// built), so every window has it wherever the game's files are, or whether they are there at all.
void SetGameIcon(SDL_Window* window) {
  std::string problem;
  const SurfaceOwner icon = DecodePng(IconPng, problem);
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace

FramePacing::Clock::duration FramePacing::UntilDue(Clock::time_point now) {
  if (!started || now - due > CatchUpLimit) {
    due = now;
    started = true;
  }
  return due - now;
}

FramePacing::Clock::duration FramePacing::UntilNextAfterShown(Clock::time_point now) {
  UntilDue(now);
  Advance();
  return due - now;
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
  std::unique_ptr<Window> opened(new Window(settings));
  if (!opened->Create()) return nullptr;
  return opened;
}

bool Window::Create() {
  // SDL 2.26 reads these two without naming them in its headers.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", WindowClass);
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass);
  SDL_SetHint(SDL_HINT_APP_NAME, "Gacha Dive");
  // On Windows the window is sized in the screen's own pixels, as on X11, so that at 125 or 150 %
  // desktop scaling the picture is scaled sharp by the game rather than stretched by the system.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (!InitVideo(settings.headless)) return false;
  // Opened as a window and only then made full screen, the one way that also works without a
  // window manager (see CoverScreen).
#ifdef __EMSCRIPTEN__
  // A page's canvas keeps the frame's own size and the browser scales it to its place
  // (tools/web/index.html), which costs the page's code nothing.
  const SDL_Point size{settings.width, settings.height};
  const Uint32 flags = SDL_WINDOW_SHOWN;
#else
  const SDL_Point size = FirstWindowSize();
  const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
#endif
  window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  renderer = window != nullptr ? CreateRenderer(window, settings.headless) : nullptr;
  if (renderer == nullptr ||
      !picture.Create(renderer, settings.width, settings.height, SurfaceFormat(false))) {
    std::fprintf(stderr, "gachadive: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetRenderTarget(renderer, picture.Texture());
  SetGameIcon(window);
  SDL_SetWindowMinimumSize(window, settings.width / 2, settings.height / 2);
  if (!settings.windowed) SetFullscreen(true);
  return true;
}

Window::~Window() {
  picture = FramePicture{};
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The first window is the largest whole multiple of the picture that takes up no more than this
// share of the desktop's usable area (2880 x 1620 on a 3840 x 2160 screen, 960 x 540 on 1920 x 1080).
SDL_Point Window::FirstWindowSize() const {
  constexpr double FirstWindowShare = 0.85;
  SDL_Rect usable;
  if (settings.headless || SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return {settings.width, settings.height};
  }
  const double fits = std::min(usable.w * FirstWindowShare / settings.width,
                               usable.h * FirstWindowShare / settings.height);
  const int scale = std::max(1, static_cast<int>(fits));
  return {settings.width * scale, settings.height * scale};
}

// A surface without alpha, or an opaque picture, takes the window's own pixel format where the
// renderer offers it: a copy of it to the window or a surface is then a plain memory copy, not a
// conversion of every pixel.
Uint32 Window::SurfaceFormat(bool withAlpha) const {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (withAlpha || SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_ALPHA(format)) {
    return SDL_PIXELFORMAT_ARGB8888;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == format) return format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

int Window::TextureLimit() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  int limit = 0;
  for (int candidate : {info.max_texture_width, info.max_texture_height, settings.textureLimit}) {
    if (candidate > 0) limit = limit == 0 ? candidate : std::min(limit, candidate);
  }
  return limit;
}

void Window::SetCaption(const std::string& caption) {
  settings.caption = caption;
  SDL_SetWindowTitle(window, caption.c_str());
}

bool Window::Fullscreen() const {
  return screenCovered || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A bare X server has nobody to carry out a request for full screen, yet SDL takes the display's
// size for the window's: the picture would be drawn for the whole screen into the unchanged
// window. There the window itself is moved and sized to cover the display.
void Window::CoverScreen(bool cover) {
  if (cover) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
    SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
    SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
  } else {
    SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
    SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
  }
  screenCovered = cover;
}

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == Fullscreen()) return;
  if (screenCovered || (fullscreen && !HasWindowManager(window))) {
    CoverScreen(fullscreen);
    return;
  }
  SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::RemakeFrame() {
  picture = FramePicture{};
  picture.Create(renderer, settings.width, settings.height, SurfaceFormat(false));
  SDL_SetRenderTarget(renderer, picture.Texture());
}

bool Window::Present() {
  // Copied all the same, so that the frame's placement follows the window from the first present.
  picture.CopyIntoWindow();
  const bool show = frameDrawn || presentAsked;
  presentAsked = true;
  if (show) SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, picture.Texture());
  return show;
}

// The wait comes after the present, not before it: a frame drawn is shown at once, and a key
// pressed while waiting is read by the next frame, which is shown as soon as it is drawn.
void Window::AwaitNextFrame() {
  if (!settings.paced) return;
  // sleep_for rests on the kernel's high-resolution timers: well under a millisecond late.
  const auto wait = pacing.UntilNextAfterShown(FramePacing::Clock::now());
  if (wait > FramePacing::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

// F11 and Alt+Enter switch between the window and borderless full screen, Esc leaves full
// screen. The Enter of Alt+Enter is the window's, never the game's: it must not start a dive.
bool Window::HandleWindowKey(const SDL_KeyboardEvent& key, bool altHeld) {
  const SDL_Scancode code = key.keysym.scancode;
  // SDL's modifiers as well as the game's own key state: sent events leave SDL's alone.
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || altHeld;
  const bool toggle = code == SDL_SCANCODE_F11 || (IsEnterKey(code) && alt);
  if (key.type == SDL_KEYDOWN && toggle) {
    if (key.repeat == 0) SetFullscreen(!Fullscreen());
    return true;
  }
  if (key.type == SDL_KEYDOWN && code == SDL_SCANCODE_ESCAPE && key.repeat == 0 && Fullscreen()) {
    SetFullscreen(false);
  }
  return false;
}

bool Window::HandleEvent(const SDL_Event& event, bool altHeld) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    return HandleWindowKey(event.key, altHeld);
  }
  if (event.type == SDL_QUIT) {
    closed = true;
    return true;
  }
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: closed = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = everFocused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised = false; break;
    default: break;
  }
  return true;
}

bool Window::WantsHold() const {
#ifdef __EMSCRIPTEN__
  return false;  // a page must never wait: there the page itself holds the game while hidden
#else
  if (closed || settings.headless) return false;
  // A window that never had focus (no window manager, as under Xvfb) must still run.
  return minimised || (everFocused && !focused);
#endif
}

void Window::Resize(int width, int height) {
  int shownWidth = 0;
  int shownHeight = 0;
  const std::vector<std::uint32_t> shown = ReadWindowPixels(shownWidth, shownHeight);
  SDL_SetWindowSize(window, width, height);
  const TextureOwner old(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                           shownWidth, shownHeight));
  if (!old) return;
  SDL_UpdateTexture(old.get(), nullptr, shown.data(), shownWidth * 4);
  SDL_SetTextureBlendMode(old.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer, nullptr);
  const SDL_Rect where{0, 0, shownWidth, shownHeight};
  SDL_RenderCopy(renderer, old.get(), nullptr, &where);
  SDL_SetRenderTarget(renderer, picture.Texture());
}

std::vector<std::uint32_t> Window::ReadWindowPixels(int& width, int& height) {
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_GetRendererOutputSize(renderer, &width, &height);
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(width) * height);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, rgb.data(), width * 4);
  for (std::uint32_t& pixel : rgb) pixel &= 0xFFFFFFu;
  SDL_SetRenderTarget(renderer, picture.Texture());
  return rgb;
}

}  // namespace platform_internal
