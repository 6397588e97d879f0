/*
 * Defines the run's shared counters, both zero until a scene changes them.
 */
#include "scenes/RunTally.h"

std::int32_t StoneCount = 0;
std::int32_t SsrCount = 0;
