#pragma once

#include <cstdint>

enum class SceneId : std::int32_t {
  Start = 0,
  Game = 1,
  Result = 2,
  Fin = 3,
  None = 4,  // no change pending
};
