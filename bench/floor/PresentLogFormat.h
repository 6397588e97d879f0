// What bench/floor/PresentLog.cpp notes and the benchmarks read: the points of a 960 x 540 window whose
// brightness each present notes (clear of the pause sign's band on either side, and of the
// title's blinking line), and the log read back.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace present_log {

struct Point {
  int x;
  int y;
};
inline constexpr Point SamplePoints[] = {{20, 30},   {20, 200},  {20, 380},  {430, 30},
                                         {430, 440}, {470, 30},  {530, 120}, {530, 440},
                                         {900, 30},  {940, 200}, {940, 380}, {470, 520}};

struct Entry {
  std::string name;  // "present", or a step of the start
  long long nanoseconds = 0;
  long long brightness = -1;  // presents only
};

inline std::vector<Entry> Read(const std::string& path) {
  std::vector<Entry> entries;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    Entry entry;
    const std::size_t first = line.find(' ');
    if (first == std::string::npos) continue;
    entry.name = line.substr(0, first);
    const std::size_t second = line.find(' ', first + 1);
    entry.nanoseconds = std::stoll(line.substr(first + 1, second - first - 1));
    if (second != std::string::npos) entry.brightness = std::stoll(line.substr(second + 1));
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace present_log
