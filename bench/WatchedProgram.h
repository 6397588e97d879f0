// A program started in a real window on an X server, watched as a player would use it: its
// presents and start noted by bench/floor/PresentLog.cpp (preloaded), keys pressed through XTest, and
// the window closed at the end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "bench/floor/PresentLogFormat.h"

struct _XDisplay;

class WatchedProgram {
 public:
  // Starts the program in the folder on the display, with the environment's additions ("NAME=value")
  // and the present log preloaded; the exec is stamped just before it. False if it did not start.
  bool Start(const std::string& program, const std::string& folder, const std::string& display,
             const std::vector<std::string>& environment);
  ~WatchedProgram();
  WatchedProgram() = default;
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;

  std::vector<present_log::Entry> Log() const { return present_log::Read(logPath); }
  // Waits until the log holds that many presents; false if the program ended or 30 s went by.
  bool WaitForPresents(int count);
  // The program's window given the keyboard focus, as no window manager does it under Xvfb.
  bool FocusWindow();
  long long PressKey(unsigned long keysym, bool down);  // the moment it was sent, as the log's
  bool Close();  // the window closed and the program ended with status 0
  pid_t Pid() const { return pid; }

 private:
  std::string logPath;
  pid_t pid = -1;
  _XDisplay* display = nullptr;
  unsigned long window = 0;
};

long long MonotonicNanoseconds();

// Prints "WHAT min / median / max" of the values, with that many decimals; nothing for none.
void PrintSpread(const char* what, std::vector<double> values, int decimals = 1);
