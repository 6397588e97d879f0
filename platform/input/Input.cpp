/*
 * Keeps the state of keys, mouse, pads and touch as SDL's events leave it, and answers questions
 * about it for the current frame. StartFrameEvents has to come before a frame's HandleEvent calls,
 * and the queries after them. For keys and buttons two records are kept, what the latest event
 * left and what went down in this frame, and a query for held input joins both. Events find a pad
 * by its SDL instance id, while PadButtons finds it by its place in the list.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/input/ScanCodes.h"

namespace platform_internal {
namespace {

// The stick's dead zone: half-way, so a resting or worn stick reads as centred.
constexpr Sint16 StickDeadZone = 16384;


// Directions take the four low bits, so button k is 16 << k: button 0 is 16 and button 9 is 8192.
enum PadBit : int { PadDown = 1, PadLeft = 2, PadRight = 4, PadUp = 8, FirstButton = 16 };

// The keyboard half of the combined "keyboard and first pad": arrows and number pad steer, and
// ten keys stand for buttons 0 to 9.
constexpr int KeyboardButtons[] = {0x2C, 0x2D, 0x2E, 0x1E, 0x1F, 0x20, 0x10, 0x11, 0x01, 0x39};
// The place in this list is the button's number: A is 0 and gives 16, Start is 7 and gives 2048.
constexpr SDL_GameControllerButton ButtonsByBit[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK};

// A button beyond these three gives 0, which leaves the masks in HandleEvent unchanged.
int MouseBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

Input::~Input() {
  for (const Pad& pad : pads) SDL_GameControllerClose(pad.controller);
}

void Input::OpenPad(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  // The device index shifts as pads come and go; the instance id stays, and later events name the
  // pad by it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL may announce a pad that is already open (at start, and again on re-plugging).
  if (FindPad(id) != nullptr) {
    // SDL counts the opens of a controller, so this gives back only the second one and the pad in
    // the list stays open.
    SDL_GameControllerClose(controller);
    return;
  }
  Pad pad;
  pad.controller = controller;
  pad.id = id;
  pads.push_back(pad);
}

// The pointer leads into the vector: it holds only until a pad is added or removed.
Input::Pad* Input::FindPad(SDL_JoystickID id) {
  const auto found = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
  return found == pads.end() ? nullptr : &*found;
}

void Input::ClosePad(SDL_JoystickID id) {
  const auto gone = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
  if (gone == pads.end()) return;
  SDL_GameControllerClose(gone->controller);
  // Later pads move up one place, so pad 2 becomes pad 1 for PadButtons. What the pad held goes
  // with it.
  pads.erase(gone);
}

// Only the press marks are cleared. A key or button still down stays held through its other
// record, and wheel movement not yet taken is kept.
void Input::StartFrameEvents() {
  std::fill(std::begin(pressedThisFrame), std::end(pressedThisFrame), false);
  mousePressedThisFrame = 0;
  for (Pad& pad : pads) std::fill(std::begin(pad.pressedThisFrame), std::end(pad.pressedThisFrame), false);
  touch.StartFrameEvents();
}

void Input::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int code = SdlToDirectInput[event.key.keysym.scancode];
      if (event.type == SDL_KEYDOWN) lastDevice = InputDevice::Keyboard;
      // A scan code of 0 stands for no key the game knows: such a key still makes the keyboard the
      // last device, but is not recorded.
      if (code != 0) RecordPress(keys[code], pressedThisFrame[code], event.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_Point inFrame = window.WindowToFrame(event.motion.x, event.motion.y);
      mouseX = inFrame.x;
      mouseY = inFrame.y;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // SDL copies a touch screen's touches as mouse clicks: only a mouse's own count as one.
      if (event.button.which != SDL_TOUCH_MOUSEID) lastDevice = InputDevice::Mouse;
      // Marks only a button that was up, so this must run before the next line sets the same bit.
      // With left held (1), pressing right marks 2 & ~1 = 2.
      mousePressedThisFrame |= MouseBit(event.button.button) & ~mouseButtons;
      mouseButtons |= MouseBit(event.button.button);
      break;
    // The frame's press mark stays, so MouseButtons still reports a click that was let go within
    // the frame.
    case SDL_MOUSEBUTTONUP: mouseButtons &= ~MouseBit(event.button.button); break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which != SDL_TOUCH_MOUSEID) lastDevice = InputDevice::Mouse;
      const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                           : event.wheel.preciseY;
      // Precise wheels send parts of a notch: 0.25 adds 30, and four of those make one step.
      wheelPending += static_cast<int>(std::lround(notches * WheelNotch));
      break;
    }
    // For an added pad SDL gives a device index here, for a removed one an instance id.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = FindPad(event.cbutton.which); pad != nullptr && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        if (event.cbutton.state == SDL_PRESSED) lastDevice = InputDevice::Pad;
        RecordPress(pad->buttons[event.cbutton.button], pad->pressedThisFrame[event.cbutton.button],
               event.cbutton.state == SDL_PRESSED);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = FindPad(event.caxis.which); pad != nullptr && event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        pad->axes[event.caxis.axis] = event.caxis.value;
        // Any stick or trigger, as far out as the left stick must be to steer.
        if (std::abs(static_cast<int>(event.caxis.value)) > StickDeadZone) lastDevice = InputDevice::Pad;
      }
      break;
    default:
      // The touch event's type is registered at run time, so it cannot be a case label. Touch
      // ignores events of other types.
      if (IsTouchPress(event)) lastDevice = InputDevice::Touch;
      touch.HandleEvent(event);
      break;
  }
}

int Input::KeyboardPadBits() const {
  auto held = [this](int a, int b) { return KeyboardHolds(a) || KeyboardHolds(b); };
  int bits = 0;
  if (held(0xD0, 0x50)) bits |= PadDown;
  if (held(0xCB, 0x4B)) bits |= PadLeft;
  if (held(0xCD, 0x4D)) bits |= PadRight;
  if (held(0xC8, 0x48)) bits |= PadUp;
  for (int k = 0; k < static_cast<int>(std::size(KeyboardButtons)); ++k) {
    if (KeyboardHolds(KeyboardButtons[k])) bits |= FirstButton << k;
  }
  return bits;
}

bool Input::ButtonHeld(const Pad& pad, SDL_GameControllerButton button) {
  return pad.buttons[button] || pad.pressedThisFrame[button];
}

int Input::PadBits(const Pad& pad) {
  auto button = [&pad](SDL_GameControllerButton b) { return ButtonHeld(pad, b); };
  const Sint16 stickX = pad.axes[SDL_CONTROLLER_AXIS_LEFTX];
  const Sint16 stickY = pad.axes[SDL_CONTROLLER_AXIS_LEFTY];
  int bits = 0;
  // SDL's vertical axis grows downwards. The comparison is strict: 16384 is still centred, 16385
  // steers. D-pad and stick are joined, so opposite directions can both be set.
  if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stickY > StickDeadZone) bits |= PadDown;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stickX < -StickDeadZone) bits |= PadLeft;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stickX > StickDeadZone) bits |= PadRight;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || stickY < -StickDeadZone) bits |= PadUp;
  for (int k = 0; k < static_cast<int>(std::size(ButtonsByBit)); ++k) {
    if (button(ButtonsByBit[k])) bits |= FirstButton << k;
  }
  return bits;
}

// Any pad plays as the keyboard does: D-pad and left stick are the arrow keys, A and Start Enter,
// Back the pause key.
bool Input::PadHoldsKey(int code) const {
  return std::any_of(pads.begin(), pads.end(), [code](const Pad& pad) {
    const int bits = PadBits(pad);
    return (code == scan_code::Down && (bits & PadDown) != 0) || (code == scan_code::Left && (bits & PadLeft) != 0) ||
           (code == scan_code::Right && (bits & PadRight) != 0) || (code == scan_code::Up && (bits & PadUp) != 0) ||
           (code == scan_code::Enter &&
            (ButtonHeld(pad, SDL_CONTROLLER_BUTTON_A) || ButtonHeld(pad, SDL_CONTROLLER_BUTTON_START))) ||
           (code == scan_code::P && ButtonHeld(pad, SDL_CONTROLLER_BUTTON_BACK));
  });
}

bool Input::KeyHeld(int code) const {
  // The range is checked first because KeyboardHolds indexes its arrays with the code unchecked.
  return code >= 0 && code < 256 && (KeyboardHolds(code) || PadHoldsKey(code) || touch.HoldsKey(code));
}

void Input::MousePosition(int* x, int* y) const {
  if (x != nullptr) *x = mouseX;
  if (y != nullptr) *y = mouseY;
}

void Input::SetMousePosition(int x, int y) {
  // The new position counts at once, without waiting for a motion event. The warp is noted in
  // window coordinates even when headless, where no pointer is moved.
  mouseX = x;
  mouseY = y;
  const SDL_Point inWindow = window.FrameToWindow(x, y);
  pointerWarp = {inWindow.x, inWindow.y};
  if (!window.Headless()) SDL_WarpMouseInWindow(window.Handle(), inWindow.x, inWindow.y);
}

int Input::TakeWheelSteps(bool reset) {
  const int steps = wheelPending / platform_internal::WheelNotch;  // toward zero; the rest is carried
  // With 300 pending the result is 2 and 60 stays; with -150 it is -1 and -30 stays. Without reset
  // the same steps are reported again next time.
  if (reset) wheelPending -= steps * WheelNotch;
  return steps;
}

int Input::PadButtons(int pad) const {
  // Keyboard and first pad are merged bit by bit, and the keyboard alone answers when no pad is
  // connected. Touch is not part of it: it reaches the game through KeyHeld.
  if (pad == KeyboardAndFirstPad) {
    return KeyboardPadBits() | (pads.empty() ? 0 : PadBits(pads.front()));
  }
  // Pads are numbered from 1; a number without a pad reads as nothing held.
  if (pad < 1 || pad > static_cast<int>(pads.size())) return 0;
  return PadBits(pads[static_cast<std::size_t>(pad) - 1]);
}

}  // namespace platform_internal
