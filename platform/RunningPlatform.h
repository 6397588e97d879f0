// The running platform: every object the platform holds, made by StartPlatform in the order
// below and destroyed by EndPlatform in the reverse, so nothing goes while something made after
// it may still use it. Files come first and go last: the decoding thread in them stops after
// every cache that hands it work is gone. Only the operations in platform/ reach it.
#pragma once

#include <memory>

#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/pictures/Pictures.h"
#include "platform/sound/Sound.h"
#include "platform/text/Text.h"
#include "platform/window/Window.h"

namespace platform_internal {

struct RunningPlatform {
  std::unique_ptr<Files> files;
  std::unique_ptr<Window> window;
  Pictures pictures{*window, *files};
  Text text{*window, pictures, *files};
  Sound sound;
  Input input{*window};

  RunningPlatform(std::unique_ptr<Files> madeFiles, std::unique_ptr<Window> openWindow,
                  const SoundSettings& soundSettings)
      : files(std::move(madeFiles)), window(std::move(openWindow)), sound(soundSettings, *files) {}
};

RunningPlatform* Running();  // null while the platform is not running

}  // namespace platform_internal
