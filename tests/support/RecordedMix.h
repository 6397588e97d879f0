// A recording of what the mixer played (the scripted runner's --record-sound): 16-bit signed
// stereo, as SDL's disk driver writes it.
#pragma once

#include <cstddef>
#include <string>

struct RecordedMix {
  std::size_t samples = 0;
  int peak = 0;             // the largest magnitude, of 32768
  std::size_t clipped = 0;  // samples at full scale, where the mixer cut the sum off
};

RecordedMix MeasureRecording(const std::string& file);
