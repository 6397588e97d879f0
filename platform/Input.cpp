// Keyboard, mouse and pads. The state is the platform's own, fed by SDL's events: the devices'
// events and the ones the scripted runner sends take the same path (SDL's keyboard state would
// not see sent events). Pads come and go at any time and also play as the keyboard's arrow keys
// and Enter, so the scenes need not know them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/ScanCodes.h"

namespace {

// Wheel travel is summed in whole 120ths so that partial turns add up: a turn of 0.25 notches
// stores 30, and four of them make one step in TakeWheelSteps.
constexpr int WheelNotch = 120;
// The stick's dead zone: half-way, so a resting or worn stick reads as centred.
constexpr Sint16 StickDeadZone = 16384;

// These are indexes into InputState::keys, in the numbering that SdlToDirectInput yields, not SDL
// scancodes.
constexpr int EnterKey = 0x1C, UpKey = 0xC8, DownKey = 0xD0, LeftKey = 0xCB, RightKey = 0xCD;
constexpr int PauseKey = 0x19;  // P

// Each value is a single bit, so directions and buttons can be or-ed into one result. Button k is
// FirstButton << k: button 0 is 16, button 1 is 32 and button 9 is 8192.
enum PadBit : int { PadDown = 1, PadLeft = 2, PadRight = 4, PadUp = 8, FirstButton = 16 };

// The keyboard half of the combined "keyboard and first pad": arrows and number pad steer, and
// ten keys stand for buttons 0 to 9.
constexpr int KeyboardButtons[] = {0x2C, 0x2D, 0x2E, 0x1E, 0x1F, 0x20, 0x10, 0x11, 0x01, 0x39};
// The position in this list is the button's number in PadBits, so a new order would renumber the
// buttons. The D-pad is left out because PadBits reports it as directions.
constexpr SDL_GameControllerButton PadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK};

// A pad as its events left it: SDL's own pad state does not see sent events.
struct Pad {
  // Opened in OpenPad and closed in ClosePad or ResetInput. Pad has no destructor, so dropping an
  // entry without closing this first would leak the controller.
  SDL_GameController* controller = nullptr;
  // SDL's instance id, which button, axis and removal events carry. It stays the same while the
  // pad is plugged in, unlike the device index, which shifts as devices come and go.
  SDL_JoystickID id = -1;
  bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
  Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};
};

struct InputState {
  // Holds the keyboard's own keys only. Pads are merged in when a key is read (see KeyHeld), so
  // letting go of a pad button cannot release a key still held on the keyboard.
  bool keys[256] = {};
  // In frame pixels, already mapped from the window, and possibly outside the frame when the
  // pointer is on a bar.
  int mouseX = 0;
  int mouseY = 0;
  int mouseButtons = 0;
  int wheelPending = 0;  // in 120ths of a notch
  platform_control::WindowPoint pointerWarp;  // where the latest SetMousePosition sent the pointer
  // In the order they were opened. ReadPadButtons numbers pads by place here, so removing one
  // moves the later pads down by one number.
  std::vector<Pad> pads;
};

InputState input;

// The 0 for other buttons makes both the setting and the clearing in HandleInputEvent do nothing,
// so side buttons leave the state alone.
int MouseBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void SetKey(SDL_Scancode scancode, bool down) {
  const int code = platform_internal::SdlToDirectInput[scancode];
  // Zero stands for a key without a counterpart in the table; skipping it keeps all such keys from
  // sharing entry 0.
  if (code != 0) input.keys[code] = down;
}

void OpenPad(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  // The device index is only good for opening. Later events name the pad by its instance id, so
  // that is what gets compared and stored.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL may announce a pad that is already open (at start, and again on re-plugging).
  for (const Pad& pad : input.pads) {
    if (pad.id == id) {
      // Opening a controller that is already open returns the same one with its reference count
      // raised. This gives back the extra reference, and the stored pad's pointer stays valid.
      SDL_GameControllerClose(controller);
      return;
    }
  }
  Pad pad;
  pad.controller = controller;
  pad.id = id;
  input.pads.push_back(pad);
}

// The pointer leads into the vector, so it holds only until a pad is added or removed. Callers use
// it at once and do not keep it.
Pad* FindPad(SDL_JoystickID id) {
  for (Pad& pad : input.pads) {
    if (pad.id == id) return &pad;
  }
  return nullptr;
}

void ClosePad(SDL_JoystickID id) {
  auto gone = std::find_if(input.pads.begin(), input.pads.end(),
                           [id](const Pad& pad) { return pad.id == id; });
  if (gone == input.pads.end()) return;
  // Closing comes before erasing, because the entry holds the pointer needed to close.
  SDL_GameControllerClose(gone->controller);
  input.pads.erase(gone);
}

void SetPadButton(const SDL_ControllerButtonEvent& event) {
  Pad* pad = FindPad(event.which);
  // The event may name a pad that is not in the list, and its button number is a byte that can
  // exceed the array, so both are checked before the write.
  if (pad != nullptr && event.button < SDL_CONTROLLER_BUTTON_MAX) {
    pad->buttons[event.button] = event.state == SDL_PRESSED;
  }
}

void SetPadAxis(const SDL_ControllerAxisEvent& event) {
  Pad* pad = FindPad(event.which);
  if (pad != nullptr && event.axis < SDL_CONTROLLER_AXIS_MAX) pad->axes[event.axis] = event.value;
}

// Reads input.keys directly rather than through KeyHeld, so a pad's buttons do not show up as
// keyboard input. With the down arrow and key 0x2D held, the result is 1 | 32 = 33.
int KeyboardPadBits() {
  auto held = [](int a, int b) { return input.keys[a] || input.keys[b]; };
  int bits = 0;
  if (held(0xD0, 0x50)) bits |= PadDown;
  if (held(0xCB, 0x4B)) bits |= PadLeft;
  if (held(0xCD, 0x4D)) bits |= PadRight;
  if (held(0xC8, 0x48)) bits |= PadUp;
  for (int k = 0; k < static_cast<int>(std::size(KeyboardButtons)); ++k) {
    if (input.keys[KeyboardButtons[k]]) bits |= FirstButton << k;
  }
  return bits;
}

int PadBits(const Pad& pad) {
  auto button = [&pad](SDL_GameControllerButton b) { return pad.buttons[b]; };
  const Sint16 stickX = pad.axes[SDL_CONTROLLER_AXIS_LEFTX];
  const Sint16 stickY = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
  int bits = 0;
  // SDL's vertical axis grows downwards, so a positive value means down. The comparison is strict:
  // 16384 still reads as centred, 16385 counts. D-pad and stick are merged, so opposite directions
  // can both be set.
  if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stickY > StickDeadZone) bits |= PadDown;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stickX < -StickDeadZone) bits |= PadLeft;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stickX > StickDeadZone) bits |= PadRight;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || stickY < -StickDeadZone) bits |= PadUp;
  for (int k = 0; k < static_cast<int>(std::size(PadButtons)); ++k) {
    if (button(PadButtons[k])) bits |= FirstButton << k;
  }
  return bits;
}

// Any pad plays as the keyboard does: D-pad and left stick are the arrow keys, A and Start Enter,
// Back the pause key.
bool PadHoldsKey(int code) {
  for (const Pad& pad : input.pads) {
    const int bits = PadBits(pad);
    // Directions go through PadBits and so share its dead zone. A code other than these six
    // matches nothing.
    const bool held = (code == DownKey && (bits & PadDown) != 0) ||
                      (code == LeftKey && (bits & PadLeft) != 0) ||
                      (code == RightKey && (bits & PadRight) != 0) ||
                      (code == UpKey && (bits & PadUp) != 0) ||
                      (code == EnterKey && (pad.buttons[SDL_CONTROLLER_BUTTON_A] ||
                                            pad.buttons[SDL_CONTROLLER_BUTTON_START])) ||
                      (code == PauseKey && pad.buttons[SDL_CONTROLLER_BUTTON_BACK]);
    if (held) return true;
  }
  return false;
}

// Indexes the array without a check, so callers must keep the code within 0 to 255.
bool KeyHeld(int code) { return input.keys[code] || PadHoldsKey(code); }

// SDL_PushEvent copies the event into its queue, so callers may pass a local one. The input state
// changes only once the event comes back through HandleInputEvent.
void Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

}  // namespace

namespace platform_internal {

void ResetInput() {
  // Pads do not close themselves, so they are closed before the fresh state discards their
  // pointers. SDL's controller support must still be running at this point.
  for (const Pad& pad : input.pads) SDL_GameControllerClose(pad.controller);
  input = InputState{};
}

void HandleInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: SetKey(event.key.keysym.scancode, true); break;
    case SDL_KEYUP: SetKey(event.key.keysym.scancode, false); break;
    case SDL_MOUSEMOTION: {
      const SDL_Point inFrame = platform_internal::WindowToFrame(event.motion.x, event.motion.y);
      input.mouseX = inFrame.x;
      input.mouseY = inFrame.y;
      break;
    }
    case SDL_MOUSEBUTTONDOWN: input.mouseButtons |= MouseBit(event.button.button); break;
    case SDL_MOUSEBUTTONUP: input.mouseButtons &= ~MouseBit(event.button.button); break;
    case SDL_MOUSEWHEEL: {
      // With flipped scrolling SDL reports the opposite sign; negating it gives both settings the
      // same meaning.
      const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                           : event.wheel.preciseY;
      // Rounding guards against float error: a product of 83.99999 counts as 84, where a plain
      // cast would lose a unit.
      input.wheelPending += static_cast<int>(std::lround(notches * WheelNotch));
      break;
    }
    // SDL fills this field differently in the two events: a device index when a pad is added, an
    // instance id when it is removed.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: SetPadButton(event.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: SetPadAxis(event.caxis); break;
    default: break;
  }
}

}  // namespace platform_internal

namespace platform_control {

int PlugVirtualPad() {
  // Without this hint SDL drops joystick input while no window of the program has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "virtual pad";
  const int deviceIndex = SDL_JoystickAttachVirtualEx(&pad);
  if (deviceIndex < 0) return -1;
  // Left open on purpose: SDL_JoystickFromInstanceID finds only open joysticks, and SetVirtualPad
  // and UnplugVirtualPad rely on it. UnplugVirtualPad closes it.
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
  return joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
}

// For a stick, value is the axis position from -32768 to 32767; for a button, anything but 0 is
// pressed. An id that names no open joystick is ignored.
void SetVirtualPad(int pad, PadControl control, int value) {
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
  if (joystick == nullptr) return;
  const auto axis = [&](SDL_GameControllerAxis which) {
    SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(value));
  };
  const auto button = [&](SDL_GameControllerButton which) {
    SDL_JoystickSetVirtualButton(joystick, which, static_cast<Uint8>(value != 0));
  };
  switch (control) {
    case PadControl::A: button(SDL_CONTROLLER_BUTTON_A); break;
    case PadControl::B: button(SDL_CONTROLLER_BUTTON_B); break;
    case PadControl::Start: button(SDL_CONTROLLER_BUTTON_START); break;
    case PadControl::Back: button(SDL_CONTROLLER_BUTTON_BACK); break;
    case PadControl::Up: button(SDL_CONTROLLER_BUTTON_DPAD_UP); break;
    case PadControl::Down: button(SDL_CONTROLLER_BUTTON_DPAD_DOWN); break;
    case PadControl::Left: button(SDL_CONTROLLER_BUTTON_DPAD_LEFT); break;
    case PadControl::Right: button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); break;
    case PadControl::StickX: axis(SDL_CONTROLLER_AXIS_LEFTX); break;
    case PadControl::StickY: axis(SDL_CONTROLLER_AXIS_LEFTY); break;
    case PadControl::RightStickX: axis(SDL_CONTROLLER_AXIS_RIGHTX); break;
  }
}

WindowPoint LatestPointerWarp() { return input.pointerWarp; }

void UnplugVirtualPad(int pad) {
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
  if (joystick == nullptr) return;
  // Detaching needs the current device index, which may have changed since plugging in, so it is
  // looked up by instance id.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == pad) {
      SDL_JoystickClose(joystick);
      SDL_JoystickDetachVirtual(index);
      return;
    }
  }
}

void PressKey(int scanCode, bool down) {
  if (scanCode < 0 || scanCode > 255) return;
  const SDL_Scancode scancode = platform_internal::SdlOfDirectInput[scanCode];
  if (scancode == SDL_SCANCODE_UNKNOWN) return;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  Push(event);
}

// In window coordinates, as a real pointer's: mapped to the frame like them, which leaves it as it
// stands in a window of the frame's size (as every headless window is).
void MoveMouse(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void PressMouseButton(int buttonBit, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The reverse of MouseBit for 1, 2 and 4; any other value is sent as the middle button.
  event.button.button = buttonBit == 1   ? SDL_BUTTON_LEFT
                        : buttonBit == 2 ? SDL_BUTTON_RIGHT
                                         : SDL_BUTTON_MIDDLE;
  Push(event);
}

void TurnWheel(int deltaInHundredTwentieths) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // HandleInputEvent reads this precise value, so parts of a notch survive: 60 becomes 0.5 here
  // and 60 again there, while the whole-number field holds 0.
  event.wheel.preciseY = static_cast<float>(deltaInHundredTwentieths) / WheelNotch;
  event.wheel.y = deltaInHundredTwentieths / WheelNotch;
  Push(event);
}

}  // namespace platform_control

int IsKeyDown(int scanCode) {
  if (scanCode < 0 || scanCode > 255) return 0;
  return KeyHeld(scanCode) ? 1 : 0;
}

int ReadKeyboard(char* keys) {
  if (keys == nullptr) return -1;
  // Writes 256 entries, so the caller's buffer must have room for that many.
  for (int code = 0; code < 256; ++code) keys[code] = KeyHeld(code) ? 1 : 0;
  return 0;
}

int GetMousePosition(int* x, int* y) {
  if (x != nullptr) *x = input.mouseX;
  if (y != nullptr) *y = input.mouseY;
  return 0;
}

int GetMouseButtons() { return input.mouseButtons; }

int SetMousePosition(int x, int y) {
  // Stored at once, so GetMousePosition answers with the new place without waiting for a motion
  // event.
  input.mouseX = x;
  input.mouseY = y;
  if (!platform_internal::Running()) return 0;
  const SDL_Point inWindow = platform_internal::FrameToWindow(x, y);
  // Recorded before the headless check, so LatestPointerWarp also answers where no real pointer is
  // moved.
  input.pointerWarp = {inWindow.x, inWindow.y};
  if (!platform_internal::HeadlessDevices()) {
    SDL_WarpMouseInWindow(platform_internal::Window(), inWindow.x, inWindow.y);
  }
  return 0;
}

int ShowMouseCursor(int show) {
  if (!platform_internal::Running()) return -1;
  SDL_ShowCursor(show != 0 ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

// With 300 pending this returns 2 and leaves 60; with -150 it returns -1 and leaves -30. When
// reset is 0 nothing is taken, so the next call counts the same travel again.
int TakeWheelSteps(int reset) {
  const int steps = input.wheelPending / WheelNotch;  // toward zero; the rest is carried
  if (reset != 0) input.wheelPending -= steps * WheelNotch;
  return steps;
}

int ReadPadButtons(int pad) {
  if (pad == KeyboardAndFirstPad) {
    return KeyboardPadBits() | (input.pads.empty() ? 0 : PadBits(input.pads.front()));
  }
  // Pads are numbered from 1, so pad 1 is entry 0. A number beyond the connected pads reads as
  // nothing pressed.
  if (pad < 1 || pad > static_cast<int>(input.pads.size())) return 0;
  return PadBits(input.pads[static_cast<std::size_t>(pad) - 1]);
}

int CountPads() { return static_cast<int>(input.pads.size()); }
