// Window, renderer and the per-frame work: present, pace, pump messages, clear.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/FramePicture.h"
#include "platform/Internal.h"
#include "platform/Pictures.h"
#include "platform/PictureTextures.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/WindowIcon.h"
#include "platform/WindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FramePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
// A frame that starts later than this after its due time was held up (a scene loading, the
// window being dragged): start counting afresh instead of rushing through the missed frames.
constexpr auto CatchUpLimit = 4 * FramePeriod;

// The class desktops match the window to the game's .desktop file and icon by.
constexpr const char* WindowClass = "gachadive";
constexpr int LeftAltKey = 0x38, RightAltKey = 0xB8;  // DirectInput codes, as IsKeyDown takes
#ifdef __EMSCRIPTEN__
// SDL's dummy sound device mixes on a thread, which a page has not: Web Audio it is (in node, the
// scripted runner's silent one).
constexpr const char* HeadlessAudioDriver = "emscripten";
#else
constexpr const char* HeadlessAudioDriver = "dummy";
#endif

struct WindowSettings {
  std::string caption;
  int width = platform_internal::ScreenWidth;
  int height = platform_internal::ScreenHeight;
  bool windowed = true;
};

struct FrameState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  platform_internal::FramePicture picture;
  platform_internal::Pictures pictures;
  bool running = false;
  bool headless = false;
  std::string soundRecording;  // headless only: the file the mixer's output is written to
  bool paced = true;
  bool closed = false;
  bool focused = false;
  bool everFocused = false;
  bool minimised = false;
  // Full screen without a window manager: the window moved and sized over the display, and where
  // it was before.
  bool screenCovered = false;
  SDL_Rect windowedPlace{};
  Clock::time_point nextPresent{};
};

WindowSettings settings;
FrameState frame;

#ifndef __EMSCRIPTEN__
bool WantsHold() {
  if (frame.closed || frame.headless) return false;
  // A window that never had focus (no window manager, as under Xvfb) must still run.
  return frame.minimised || (frame.everFocused && !frame.focused);
}
#endif

bool Fullscreen() {
  return frame.screenCovered ||
         (SDL_GetWindowFlags(frame.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A bare X server has nobody to carry out a request for full screen, yet SDL takes the display's
// size for the window's: the picture would be drawn for the whole screen into the unchanged
// window. There the window itself is moved and sized to cover the display.
void CoverScreen(bool cover) {
  if (cover) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(frame.window), &display) != 0) return;
    SDL_GetWindowPosition(frame.window, &frame.windowedPlace.x, &frame.windowedPlace.y);
    SDL_GetWindowSize(frame.window, &frame.windowedPlace.w, &frame.windowedPlace.h);
    SDL_SetWindowPosition(frame.window, display.x, display.y);
    SDL_SetWindowSize(frame.window, display.w, display.h);
  } else {
    SDL_SetWindowSize(frame.window, frame.windowedPlace.w, frame.windowedPlace.h);
    SDL_SetWindowPosition(frame.window, frame.windowedPlace.x, frame.windowedPlace.y);
  }
  frame.screenCovered = cover;
}

void SetFullscreen(bool fullscreen) {
  if (fullscreen == Fullscreen()) return;
  if (frame.screenCovered || (fullscreen && !platform_internal::HasWindowManager(frame.window))) {
    CoverScreen(fullscreen);
    return;
  }
  SDL_SetWindowFullscreen(frame.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool IsEnterKey(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

// F11 and Alt+Enter switch between the window and borderless full screen, Esc leaves full
// screen. The Enter of Alt+Enter is the window's, never the game's: it must not start a dive.
bool HandleWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  // The platform's own key state as well as SDL's: sent events leave SDL's modifiers alone.
  const bool altHeld = (key.keysym.mod & KMOD_ALT) != 0 || IsKeyDown(LeftAltKey) != 0 ||
                       IsKeyDown(RightAltKey) != 0;
  const bool toggle = code == SDL_SCANCODE_F11 || (IsEnterKey(code) && altHeld);
  if (key.type == SDL_KEYDOWN && toggle) {
    if (key.repeat == 0) SetFullscreen(!Fullscreen());
    return true;
  }
  if (key.type == SDL_KEYDOWN && code == SDL_SCANCODE_ESCAPE && key.repeat == 0 && Fullscreen()) {
    SetFullscreen(false);
  }
  return false;
}

void HandleEvent(const SDL_Event& event) {
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && HandleWindowKey(event.key)) return;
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

#ifndef __EMSCRIPTEN__
// The first window is the largest whole multiple of the picture that takes up no more than this
// share of the desktop's usable area (2880 x 1620 on a 3840 x 2160 screen, 960 x 540 on 1920 x 1080).
constexpr double FirstWindowShare = 0.85;

SDL_Point FirstWindowSize() {
  SDL_Rect usable;
  if (frame.headless || SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return {settings.width, settings.height};
  }
  const double fits = std::min(usable.w * FirstWindowShare / settings.width,
                               usable.h * FirstWindowShare / settings.height);
  const int scale = std::max(1, static_cast<int>(fits));
  return {settings.width * scale, settings.height * scale};
}
#endif

// Tries the display drivers SDL knows, skipping the invisible ones; their reasons when none opens.
bool TryDisplayDrivers(std::string& reasons) {
  platform_internal::QuietStandardError quiet;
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
// would see nothing and the game would never end. Those run only when SDL_VIDEODRIVER names them.
bool InitVideo() {
  if (frame.headless || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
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

// On Linux a GPU shows as a device node. Without one, GL could only be a software rasteriser, and
// merely trying it leaves that rasteriser loaded: about 50 MB of memory for nothing.
bool MayHaveGpu() {
#ifdef __linux__
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return true;  // the player's choice stands
  std::error_code ignored;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl"}) {
    if (std::filesystem::exists(device, ignored)) return true;
  }
  return false;
#elif defined(__EMSCRIPTEN__)
  // A page draws with the software renderer into a 2D canvas: a steady 60 frames a second in
  // chromium even with no GPU, where WebGL is only emulated, and the desktop's own pixels.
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
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer =
      MayHaveGpu()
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

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved = dup(STDERR_FILENO);
  held = std::tmpfile();
  if (saved >= 0 && held != nullptr) dup2(fileno(held), STDERR_FILENO);
}

QuietStandardError::~QuietStandardError() {
  if (saved >= 0) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (held != nullptr) std::fclose(held);
}

std::string QuietStandardError::FirstLineHeld() {
  if (held == nullptr) return {};
  std::fflush(stderr);
  std::fseek(held, heldBefore, SEEK_SET);
  std::string line;
  for (int c = std::fgetc(held); c != EOF && c != '\n' && line.size() < 200; c = std::fgetc(held)) {
    line += static_cast<char>(c);
  }
  std::fseek(held, 0, SEEK_END);
  heldBefore = std::ftell(held);
  return line;
}

bool Running() { return frame.running; }
SDL_Window* Window() { return frame.window; }
SDL_Renderer* Renderer() { return frame.renderer; }
bool HeadlessDevices() { return frame.headless; }
SDL_Texture* FrameTexture() { return frame.picture.Texture(); }
Pictures& PlatformPictures() { return frame.pictures; }
SDL_Point WindowToFrame(int x, int y) { return frame.picture.WindowToFrame(x, y); }
SDL_Point FrameToWindow(int x, int y) { return frame.picture.FrameToWindow(x, y); }

}  // namespace platform_internal

namespace platform_control {

void UseHeadlessDevices() { frame.headless = true; }

void RecordSoundTo(const std::string& path) { frame.soundRecording = path; }

void SetFramePacing(bool paced) { frame.paced = paced; }

bool WindowFullscreen() { return frame.window != nullptr && Fullscreen(); }

void ResizeWindow(int width, int height) {
  if (frame.window != nullptr) SDL_SetWindowSize(frame.window, width, height);
}

Pixels ReadWindowPixels() {
  Pixels pixels;
  if (!frame.running) return pixels;
  SDL_SetRenderTarget(frame.renderer, nullptr);
  SDL_GetRendererOutputSize(frame.renderer, &pixels.width, &pixels.height);
  pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  SDL_RenderReadPixels(frame.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.rgb.data(),
                       pixels.width * 4);
  for (std::uint32_t& pixel : pixels.rgb) pixel &= 0xFFFFFFu;
  SDL_SetRenderTarget(frame.renderer, frame.picture.Texture());
  return pixels;
}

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
  if (frame.window != nullptr) SetFullscreen(!settings.windowed);
  return 0;
}

int StartPlatform() {
  if (frame.running) return -1;
  if (frame.headless) {
    // Set at every start: SDL_Quit forgets hints. Headless means headless: these win over
    // SDL_VIDEODRIVER, SDL_AUDIODRIVER and SDL_RENDER_DRIVER in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool recording = !frame.soundRecording.empty();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, recording ? "disk" : HeadlessAudioDriver,
                            SDL_HINT_OVERRIDE);
    // SDL's disk driver reads its file from the environment only.
    if (recording) SDL_setenv("SDL_DISKAUDIOFILE", frame.soundRecording.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
  }
  // SDL 2.26 reads these two without naming them in its headers.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", WindowClass);
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass);
  SDL_SetHint(SDL_HINT_APP_NAME, "Gacha Dive");
  // On Windows the window is sized in the screen's own pixels, as on X11, so that at 125 or 150 %
  // desktop scaling the picture is scaled sharp by the game rather than stretched by the system.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 || !InitVideo()) {
    SDL_Quit();
    return -1;
  }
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
  frame.window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  frame.renderer = frame.window != nullptr ? CreateRenderer(frame.window) : nullptr;
  if (frame.renderer == nullptr ||
      !frame.picture.Create(frame.renderer, settings.width, settings.height,
                            platform_internal::SurfaceFormat(false)) ||
      IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "gachadive: cannot open the window: %s\n", SDL_GetError());
    frame.picture.Destroy();
    if (frame.renderer != nullptr) SDL_DestroyRenderer(frame.renderer);
    if (frame.window != nullptr) SDL_DestroyWindow(frame.window);
    frame.renderer = nullptr;
    frame.window = nullptr;
    SDL_Quit();
    return -1;
  }
  SDL_SetRenderTarget(frame.renderer, frame.picture.Texture());
  platform_internal::SetGameIcon(frame.window);
  SDL_SetWindowMinimumSize(frame.window, settings.width / 2, settings.height / 2);
  frame.running = true;
  frame.closed = false;
  frame.focused = frame.everFocused = frame.minimised = frame.screenCovered = false;
  if (!settings.windowed) SetFullscreen(true);
  frame.nextPresent = {};
  platform_internal::ResetInput();
  platform_internal::OpenAudio();
  return 0;
}

int EndPlatform() {
  if (!frame.running) return -1;
  platform_internal::CloseAudio();
  platform_internal::ReleaseAllText();
  frame.pictures.Forget();
  platform_internal::ResetInput();
  frame.picture.Destroy();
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
  frame.picture.CopyIntoWindow();
  if (frame.paced) WaitForNextPresent();
  SDL_RenderPresent(frame.renderer);
  SDL_SetRenderTarget(frame.renderer, frame.picture.Texture());
  frame.pictures.AdvancePrepared();
  platform_internal::ForgetUnusedText();
  return 0;
}

int PumpMessages() {
  if (!frame.running) return -1;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  // A page must never wait: there the page itself holds the game and its music while it is hidden.
#ifndef __EMSCRIPTEN__
  if (WantsHold()) {
    // The music holds with the picture and goes on where it stopped.
    platform_internal::PauseSounds(true);
    while (WantsHold()) {
      if (SDL_WaitEventTimeout(&event, 100) != 0) HandleEvent(event);
    }
    platform_internal::PauseSounds(false);
  }
#endif
  return frame.closed ? -1 : 0;
}

int ClearDrawTarget() {
  if (!frame.running) return -1;
  platform_internal::ClearTarget();
  return 0;
}
