// Keyboard, mouse and pads. The state is the platform's own, fed by SDL's events: the devices'
// events and the ones the scripted runner sends take the same path (SDL's keyboard state would
// not see sent events). Pads come and go at any time and also play as the keyboard's arrow keys
// and Enter, so the scenes need not know them. A key or button pressed and let go between two
// frames is held for the frame after it, so that a tap shorter than a frame is never lost.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/input/Touch.h"
#include "platform/window/Window.h"

namespace platform_internal {

constexpr int WheelNotch = 120;  // a wheel's notch, in the steps precise wheels report

class Input {
 public:
  explicit Input(Window& window) : window(window) {}
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // A new frame's events are next: what was pressed and let go before the last frame has had
  // its frame.
  void StartFrameEvents();
  void HandleEvent(const SDL_Event& event);
  bool KeyHeld(int code) const;  // DirectInput scan code, by a key or a pad, for this frame
  bool KeyDownNow(int code) const { return code >= 0 && code < 256 && keys[code]; }  // the latest event's
  void MousePosition(int* x, int* y) const;
  int MouseButtons() const { return mouseButtons | mousePressedThisFrame; }
  void SetMousePosition(int x, int y);  // frame pixels; a real window's pointer is moved there
  platform_control::WindowPoint LatestPointerWarp() const { return pointerWarp; }
  int TakeWheelSteps(bool reset);
  int PadButtons(int pad) const;
  int CountPads() const { return static_cast<int>(pads.size()); }
  InputDevice LastDevice() const { return lastDevice; }
  std::vector<int> KeysHeldByTouch() const { return touch.HeldKeys(); }

 private:
  // A pad as its events left it: SDL's own pad state does not see sent events.
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    bool pressedThisFrame[SDL_CONTROLLER_BUTTON_MAX] = {};
    Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};
  };
  void OpenPad(int deviceIndex);
  void ClosePad(SDL_JoystickID id);
  Pad* FindPad(SDL_JoystickID id);
  bool KeyboardHolds(int code) const { return keys[code] || pressedThisFrame[code]; }
  int KeyboardPadBits() const;
  static bool ButtonHeld(const Pad& pad, SDL_GameControllerButton button);
  static int PadBits(const Pad& pad);
  bool PadHoldsKey(int code) const;

  Window& window;
  bool keys[256] = {};              // as their latest events left them
  bool pressedThisFrame[256] = {};  // went down in this frame's events, whether let go or not
  int mouseX = 0;
  int mouseY = 0;
  int mouseButtons = 0;
  int mousePressedThisFrame = 0;
  int wheelPending = 0;  // in 120ths of a notch
  platform_control::WindowPoint pointerWarp;  // where the latest SetMousePosition sent the pointer
  std::vector<Pad> pads;
  Touch touch;
  InputDevice lastDevice = InputDevice::Keyboard;
};

}  // namespace platform_internal
