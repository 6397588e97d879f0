// The touch screen's controls, which the page draws and reports (the stick, a finger resting
// anywhere else, the pause and mute buttons), played as the keys they stand for, so that the
// scenes read a touch as they read the keyboard.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/PlatformControl.h"

namespace platform_internal {

// A press is held for the frame whose events it came in, even if let go among them, so that a tap
// shorter than a frame is never lost: keys, buttons and touch controls alike.
inline void RecordPress(bool& held, bool& pressedThisFrame, bool down) {
  if (down && !held) pressedThisFrame = true;
  held = down;
}

// The SDL event a touch control's change comes as, from the page and from sent input alike.
Uint32 TouchEventType();
SDL_Event TouchEvent(platform_control::TouchControl control, bool held, int x, int y);
bool IsTouchPress(const SDL_Event& event);  // a touch control's event that holds it

class Touch {
 public:
  void HandleEvent(const SDL_Event& event);
  // A new frame's events are next: a control pressed and let go before the last frame has had it.
  void StartFrameEvents();
  bool HoldsKey(int code) const;
  std::vector<int> HeldKeys() const;

 private:
  struct Control {
    bool held = false;              // as its latest event left it
    bool pressedThisFrame = false;  // went down in this frame's events, whether let go or not
    int x = 0;
    int y = 0;
    bool Holds() const { return held || pressedThisFrame; }
  };
  static constexpr std::size_t ControlCount = 4;
  const Control& Of(platform_control::TouchControl control) const {
    return controls[static_cast<std::size_t>(control)];
  }
  std::array<Control, ControlCount> controls{};
};

}  // namespace platform_internal
