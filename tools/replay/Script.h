// The scripted runner's input: one directive a line, '#' starts a comment.
//   N [KEY ...]   run N frames with exactly these keys held (Enter Up Down Left Right Click)
//   mouse X Y     the pointer at window coordinates X, Y from the next frame on
//   seed N        fix the random seed
//   shot NAME     write the frame drawn last to NAME.png in the shots folder
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace replay {

struct RunFrames {
  int count = 0;
  std::vector<int> keysHeld;  // DirectInput scan codes
  bool clickHeld = false;     // the left mouse button
};

struct MovePointer {
  int x = 0;
  int y = 0;
};

struct FixSeed {
  std::uint32_t seed = 0;
};

struct TakeShot {
  std::string name;  // letters, digits, '-' and '_' only: it becomes a file name
};

using Directive = std::variant<RunFrames, MovePointer, FixSeed, TakeShot>;

struct Script {
  std::vector<Directive> directives;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// The script, or the first malformed line. Lines end at LF, CR LF or a lone CR.
std::variant<Script, ScriptError> ParseScript(const std::string& text);

// A whole number in Number's range (int or std::uint32_t), or what is wrong with the word.
template <typename Number>
std::variant<Number, std::string> ParseNumber(const std::string& word);

// A word from the input as a message shows it: quoted, printable characters only, and cut short
// when long.
std::string Quoted(const std::string& word);

}  // namespace replay
