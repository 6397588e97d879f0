// The touch screen's controls, which the page draws and reports (the stick, a finger resting
// anywhere else, the pause and mute buttons), played as the keys they stand for, so that the
// scenes read a touch as they read the keyboard.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/PlatformControl.h"

namespace platform_internal {

// The SDL event a touch control's change comes as, from the page and from sent input alike.
Uint32 TouchEventType();
SDL_Event TouchEvent(platform_control::TouchControl control, bool held, int x, int y);

class Touch {
 public:
  void HandleEvent(const SDL_Event& event);
  // A pump of events begins: a control pressed and let go within the last pump was held for it.
  void StartFrameEvents();
  bool HoldsKey(int code) const;
  std::vector<int> HeldKeys() const;

 private:
  struct Control {
    bool held = false;
    bool pressedThisPump = false;
    bool letGoAfterPump = false;  // let go in the pump it was pressed in: held until the next
    int x = 0;
    int y = 0;
  };
  static constexpr std::size_t ControlCount = 4;
  const Control& Of(platform_control::TouchControl control) const {
    return controls[static_cast<std::size_t>(control)];
  }
  std::array<Control, ControlCount> controls{};
};

}  // namespace platform_internal
