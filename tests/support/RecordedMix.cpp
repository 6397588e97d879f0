/*
 * Reads a raw recording one 16-bit sample at a time, both channels alike, and stops at the first
 * incomplete sample.
 */
#include "support/RecordedMix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

RecordedMix MeasureRecording(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  RecordedMix mix;
  for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    mix.samples += 1;
    // Widened to int first, so -32768 counts as 32768.
    mix.peak = std::max(mix.peak, std::abs(static_cast<int>(sample)));
    if (sample == INT16_MAX || sample == INT16_MIN) mix.clipped += 1;
  }
  return mix;
}
