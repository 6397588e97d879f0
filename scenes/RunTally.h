// What one run carries from scene to scene: the dive resets both, fills StoneCount and pays
// continues from it; the gacha raises SsrCount; the ending reads both.
#pragma once

#include <cstdint>

extern std::int32_t StoneCount;  // stones held; one stone pays for one draw
extern std::int32_t SsrCount;    // SSR results drawn in this run
