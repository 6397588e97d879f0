// The window and everything about showing the frame in it: the display driver, the renderer
// (decided once, where the window is made), the frame picture the scenes draw into at the game's
// own size and its one scaled copy into the window, full screen, the window's own events and
// keys, its hold while minimised, its icon, and the pacing of presents.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Files.h"

namespace platform_internal {

using TextureOwner = Owned<SDL_Texture, SDL_DestroyTexture>;

// Where the frame lies in the window's pixels: as large as fits with its shape kept, centred.
// wholeMultiple is the largest whole multiple of the frame that fits (0 in a smaller window).
struct FramePlacement {
  SDL_Rect area{};
  int wholeMultiple = 0;
  bool sharp = false;  // the area is exactly that whole multiple
};
FramePlacement PlaceFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

// A picture of 4-byte pixels enlarged smoothly as the frame is shown between whole multiples
// (reduced the same way in a window smaller than the frame): each axis by nearest to the whole
// multiple, then linearly to the final size, in one pass of two taps an axis whose source pixels
// and weights are found once for each size, each byte of a pixel weighed in 8-bit fixed point.
// Hand-written: SDL's own smooth copy is the dear step this replaces on the software renderer,
// and pixman is in neither the Windows nor the web library stack.
class SmoothEnlargement {
 public:
  // The taps for enlarging a picture of source pixels, magnified by a whole multiple, to area.
  void Prepare(SDL_Point source, int multiple, SDL_Point area);
  // Writes the enlarged picture to target; pitches in pixels.
  void Enlarge(const Uint32* source, int sourcePitch, Uint32* target, int targetPitch);

 private:
  // Each pixel along an axis: the first of the two neighbouring source pixels it lies between,
  // and the second one's weight out of 256 (0 or 256 where one of them stands alone).
  struct Axis {
    std::vector<int> first;
    std::vector<Uint16> weight;
    void Prepare(int source, int multiple, int area);
  };
  const Uint8* Widened(const Uint32* sourceRow, int row, Uint32* into);

  SDL_Point source{};
  int multiple = 0;
  SDL_Point area{};
  Axis across;
  Axis down;
  std::vector<Uint16> byteWeights;  // each byte of a widened row: the second pixel's weight
  // Two source rows enlarged across, which rows they are (-1: none yet) and where they lie: in
  // the slot's own row, or already in a row of the target.
  std::vector<Uint32> widened[2];
  int widenedRow[2] = {-1, -1};
  const Uint8* widenedAt[2] = {};
  std::vector<int> firstAloneIn;  // each source row: the first target row of it alone (-1: none)
};

// The frame the scenes draw into, always at the game's own size, and how it is shown in a window
// of any size: one scaled copy, black bars where the window's shape differs from the frame's.
class FramePicture {
 public:
  // The frame texture for the renderer's window; false if the renderer refuses.
  bool Create(SDL_Renderer* renderer, int width, int height, Uint32 format);
  SDL_Texture* Texture() const { return frame.get(); }

  // Draws the frame into the window, scaled to the window's size as it is now: by nearest to the
  // largest whole multiple that fits (sharp), then smoothly to the final size (no seams); on the
  // software renderer both in one pass of SmoothEnlargement. Leaves the window bound as render
  // target.
  void CopyIntoWindow();

  // Window coordinates (as mouse events and warps give them) to frame pixels and back, through
  // the placement of the latest copy. Not clamped: a point on a bar lies outside the frame.
  SDL_Point WindowToFrame(int x, int y) const;
  SDL_Point FrameToWindow(int x, int y) const;
  // The bytes held to show the frame: the frame, and while the window's size calls for smoothing
  // its magnified copy or, on the software renderer, its pixels read back.
  std::size_t TextureBytes() const;

 private:
  // The window's pixels per window coordinate (above 1 on a high-density display); asked while
  // the window is the render target, as the renderer gives a texture target's size otherwise.
  SDL_FPoint PixelsPerCoordinate(int outputWidth, int outputHeight) const;
  SDL_Texture* Magnified(int multiple);
  void ForgetMagnified();  // given back whenever the window needs no magnified copy
  bool SmoothIntoWindowSurface(int multiple);

  SDL_Renderer* renderer = nullptr;
  TextureOwner frame;
  SDL_Point frameSize{};
  TextureOwner magnified;  // the frame at a whole multiple, on its way to a size in between
  int magnifiedMultiple = 0;
  // The software renderer draws into the window's own surface: the frame is smoothed straight
  // into it from its pixels read back, with no magnified copy and no copy by the renderer.
  bool software = false;
  std::vector<Uint32> framePixels;  // held while the window's size calls for smoothing
  SmoothEnlargement enlargement;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  FramePlacement placement;  // and density, as the latest copy into the window found them
  SDL_FPoint density{1, 1};
};

// Sixty frames a second, for the desktop's presents and the page's animation frames alike. A
// frame later than a few periods after its due time was held up (a scene loading, the window
// dragged, the tab hidden): the count starts afresh instead of rushing through the missed frames.
class FramePacing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto Period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
  Clock::duration UntilDue(Clock::time_point now);  // zero or less: due now
  void Advance() { due += Period; }
  // For a frame just shown: how long until the next one is due, a period after this one was (or
  // after now, when this one came so late that the count starts afresh).
  Clock::duration UntilNextAfterShown(Clock::time_point now);

 private:
  static constexpr auto CatchUpLimit = 4 * Period;
  Clock::time_point due{};
  bool started = false;
};

struct WindowSettings {
  std::string caption;
  int width = 960;
  int height = 540;
  bool windowed = true;
  // No display and no sound card needed: SDL's dummy video with the software renderer, whatever
  // the environment names. The scripted runner and the tests' choice.
  bool headless = false;
  bool paced = true;
  int textureLimit = 0;  // treat larger textures as impossible, as a small GPU would (0: none)
};

class Window {
 public:
  // The window open, its renderer and frame made; null (said on standard error) if it cannot be.
  static std::unique_ptr<Window> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window; }
  SDL_Renderer* Renderer() const { return renderer; }
  SDL_Texture* FrameTexture() const { return picture.Texture(); }
  bool Headless() const { return settings.headless; }
  // The format for a surface or opaque picture: the window's own where the renderer offers it.
  Uint32 SurfaceFormat(bool withAlpha) const;
  int TextureLimit() const;  // the largest texture side; 0: none known
  void LimitTextures(int pixels) { settings.textureLimit = pixels; }

  void SetCaption(const std::string& caption);
  void SetFullscreen(bool fullscreen);
  bool Fullscreen() const;
  // Sized as a player or window manager would size it. What the window showed stays in its
  // pixels where the new size still has them, as a GPU's buffer may keep an older frame (the
  // software renderer would start black), so the next present has to cover every pixel itself.
  void Resize(int width, int height);

  // The frame's textures made again, after the renderer's device lost them; the frame texture is
  // the render target.
  void RemakeFrame();
  // Shows the frame at once; the frame texture is the render target again afterwards. False when
  // nothing was shown: the window's first present before anything is drawn into the frame (the
  // frame loop presents before it draws, and the window is black already).
  bool Present();
  // Paced, after a frame is shown: sleeps until the next frame is due, so that the next frame
  // reads its input as late as it can.
  void AwaitNextFrame();
  void MarkFrameDrawn() { frameDrawn = true; }  // something is drawn into the frame
  // Takes the window's own events (closing, focus, its keys F11, Alt+Enter and Esc); false for
  // an event that is the game's. altHeld: the game's own key state, which sent events reach.
  bool HandleEvent(const SDL_Event& event, bool altHeld);
  bool Closed() const { return closed; }
  bool WantsHold() const;  // minimised, or in the background after having had focus
  void SetPaced(bool paced) { settings.paced = paced; }
  FramePacing& Pacing() { return pacing; }

  SDL_Point WindowToFrame(int x, int y) const { return picture.WindowToFrame(x, y); }
  SDL_Point FrameToWindow(int x, int y) const { return picture.FrameToWindow(x, y); }
  std::size_t FrameTextureBytes() const { return picture.TextureBytes(); }
  // The window's pixels as the latest present showed them, 0xRRGGBB row by row.
  std::vector<std::uint32_t> ReadWindowPixels(int& width, int& height);

 private:
  explicit Window(const WindowSettings& settings) : settings(settings) {}
  bool Create();
  SDL_Point FirstWindowSize() const;
  void CoverScreen(bool cover);
  bool HandleWindowKey(const SDL_KeyboardEvent& key, bool altHeld);

  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  FramePicture picture;
  FramePacing pacing;
  bool frameDrawn = false;
  bool presentAsked = false;  // any present, shown or not
  bool closed = false;
  bool focused = false;
  bool everFocused = false;
  bool minimised = false;
  // Full screen without a window manager: the window moved and sized over the display, and where
  // it was before.
  bool screenCovered = false;
  SDL_Rect windowedPlace{};
};

// Whether a window manager looks after the window. Without one (a bare X server, as on a kiosk or
// an arcade cabinet) asking for full screen changes nothing on the screen, so the window covers
// the screen itself. True on every system but a bare X server.
bool HasWindowManager(SDL_Window* window);

}  // namespace platform_internal
