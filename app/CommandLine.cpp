/*
 * Turns the program's arguments into one CommandLine value and supplies the help text. Arguments
 * are read left to right into a value that starts as a windowed Play, and the first unknown one
 * ends the reading.
 */
#include "app/CommandLine.h"

#include <string_view>

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      line.action = CommandLine::Action::ShowHelp;
    } else if (option == "--version") {
      // Replaces only Play, so help wins in either order: "--version --help" and "--help
      // --version" both end as ShowHelp.
      if (line.action == CommandLine::Action::Play) line.action = CommandLine::Action::ShowVersion;
    } else if (option == "--fullscreen") {
      line.fullscreen = true;
    } else {
      // A refusal overrides an earlier --help or --version, and returning at once keeps later
      // arguments from changing it: "--help --foo" gives Refuse with the problem "unknown option
      // '--foo'".
      line.action = CommandLine::Action::Refuse;
      line.problem = "unknown option '" + std::string(option) + "'";
      return line;
    }
  }
  return line;
}

std::string Usage() {
  return "Usage: gachadive [--fullscreen]\n"
         "A small underwater arcade game: dive, collect stones, spend them on draws.\n"
         "\n"
         "  --fullscreen  start in borderless full screen (F11 or Alt+Enter switch, Esc leaves)\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "Keys: Enter (pad A or Start) moves on, the arrow keys (D-pad, left stick) steer the\n"
         "diver; out of air, a click on a button or Enter buys a continue for 5 stones. P (pad\n"
         "Back) pauses and goes on, M mutes the sound and brings it back. Close the window to\n"
         "quit.\n"
#ifdef _WIN32
         "The game's pictures and sounds are read from Graph, img, music and sfx in the\n"
         "current folder, else in %GACHADIVE_DATA_DIR%, else beside gachadive.exe.\n";
#else
         "The game's pictures and sounds are read from ./Graph, ./img, ./music and\n"
         "./sfx, else from $GACHADIVE_DATA_DIR, else from the installed share/gachadive.\n";
#endif
}
