// Input sent by the scripted runner and the tests: SDL events, taking the devices' path.
#include "platform/input/Input.h"
#include "platform/input/ScanCodes.h"
#include "platform/input/Touch.h"

namespace {

void Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

}  // namespace

namespace platform_control {

int PlugVirtualPad() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "virtual pad";
  const int deviceIndex = SDL_JoystickAttachVirtualEx(&pad);
  if (deviceIndex < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
  return joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
}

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
  // An event at once, as a real pad's change is: SDL would look at a virtual pad only at its next
  // update, where a press and release before it would leave no event at all.
  SDL_JoystickUpdate();
}

void UnplugVirtualPad(int pad) {
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad);
  if (joystick == nullptr) return;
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
  event.button.button = buttonBit == 1   ? SDL_BUTTON_LEFT
                        : buttonBit == 2 ? SDL_BUTTON_RIGHT
                                         : SDL_BUTTON_MIDDLE;
  Push(event);
}

void TurnWheel(int deltaInHundredTwentieths) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.preciseY = static_cast<float>(deltaInHundredTwentieths) / platform_internal::WheelNotch;
  event.wheel.y = deltaInHundredTwentieths / platform_internal::WheelNotch;
  Push(event);
}

void HoldTouch(TouchControl control, bool held, int x, int y) {
  SDL_Event event = platform_internal::TouchEvent(control, held, x, y);
  Push(event);
}

}  // namespace platform_control
