// What the player asked for on the command line.
#pragma once

#include <string>

struct CommandLine {
  enum class Action { Play, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Play;
  bool fullscreen = false;
  std::string problem;  // why the line was refused
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string Usage();
