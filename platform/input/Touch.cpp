#include "platform/input/Touch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/input/ScanCodes.h"

namespace platform_internal {
namespace {

using platform_control::StickReach;
using platform_control::TouchControl;

// A thumb within this of the stick's centre steers nowhere, so a resting thumb keeps still.
constexpr int StickDeadZone = StickReach * 3 / 10;
// Eight ways, as the arrow keys give: a thumb steers along an axis as well when it lies within
// 67.5 degrees of it (its share against the other axis above tan 22.5 degrees, 0.4142).
constexpr int DiagonalShare = 4142;
constexpr int ShareScale = 10000;

// Any int the page or a script sends, the most negative included, is measured exactly.
std::uint64_t Size(int along) { return static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(along))); }

bool Steers(int along, int across) { return Size(along) * ShareScale > Size(across) * DiagonalShare; }

}  // namespace

Uint32 TouchEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

SDL_Event TouchEvent(TouchControl control, bool held, int x, int y) {
  SDL_Event event{};
  event.user.type = TouchEventType();
  event.user.code = static_cast<Sint32>(control) * 2 + (held ? 1 : 0);
  // SDL's user event has two pointer slots and no int ones: they carry the finger's place as
  // numbers and are never dereferenced, so the pointers have nothing to optimise.
  // NOLINTBEGIN(performance-no-int-to-ptr)
  event.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(x));
  event.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(y));
  // NOLINTEND(performance-no-int-to-ptr)
  return event;
}

bool IsTouchPress(const SDL_Event& event) {
  const Uint32 type = TouchEventType();
  return type != static_cast<Uint32>(-1) && event.type == type && event.user.code % 2 == 1;
}

void Touch::HandleEvent(const SDL_Event& event) {
  const Uint32 type = TouchEventType();
  if (type == static_cast<Uint32>(-1) || event.type != type) return;
  const auto index = static_cast<std::size_t>(event.user.code / 2);
  if (event.user.code < 0 || index >= ControlCount) return;
  Control& control = controls[index];
  const bool held = event.user.code % 2 == 1;
  RecordPress(control.held, control.pressedThisFrame, held);
  if (held) {
    control.x = static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data1));
    control.y = static_cast<int>(reinterpret_cast<std::intptr_t>(event.user.data2));
  }
}

void Touch::StartFrameEvents() {
  for (Control& control : controls) control.pressedThisFrame = false;
}

// A finger resting outside the controls is Enter (a tap moves on wherever Enter does), the stick
// the arrow keys, and the buttons the pause and mute keys.
bool Touch::HoldsKey(int code) const {
  const Control& stick = Of(TouchControl::Stick);
  const bool steering = stick.Holds() && Size(stick.x) * Size(stick.x) + Size(stick.y) * Size(stick.y) >
                                          Size(StickDeadZone) * Size(StickDeadZone);
  switch (code) {
    case scan_code::Enter: return Of(TouchControl::Tap).Holds();
    case scan_code::P: return Of(TouchControl::Pause).Holds();
    case scan_code::M: return Of(TouchControl::Mute).Holds();
    case scan_code::Up: return steering && stick.y < 0 && Steers(stick.y, stick.x);
    case scan_code::Down: return steering && stick.y > 0 && Steers(stick.y, stick.x);
    case scan_code::Left: return steering && stick.x < 0 && Steers(stick.x, stick.y);
    case scan_code::Right: return steering && stick.x > 0 && Steers(stick.x, stick.y);
    default: return false;
  }
}

std::vector<int> Touch::HeldKeys() const {
  std::vector<int> held;
  for (int code : {scan_code::Enter, scan_code::Up, scan_code::Down, scan_code::Left, scan_code::Right,
                   scan_code::P, scan_code::M}) {
    if (HoldsKey(code)) held.push_back(code);
  }
  return held;
}

}  // namespace platform_internal
