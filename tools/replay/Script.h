// The scripted runner's input: one directive a line, '#' starts a comment.
//   N [KEY ...]   run N frames with exactly these keys held (Enter Up Down Left Right Click)
//   mouse X Y     the pointer at window coordinates X, Y from the next frame on
//   touch [tap] [pause] [mute] [stick X Y]
//                 the touch controls held from the next frame on, none for every finger lifted:
//                 a finger resting outside the controls, the pause and mute buttons, the stick's
//                 thumb X, Y from its centre in thousandths of its radius (right and down positive)
//   seed N        fix the random seed
//   shot NAME     write the frame drawn last to NAME.png in the shots folder
#pragma once

#include <cstdint>
#include <cstdio>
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

struct Stick {
  int x = 0;
  int y = 0;
};

struct HoldTouch {
  bool tap = false;
  bool pause = false;
  bool mute = false;
  std::optional<Stick> stick;
};

struct FixSeed {
  std::uint32_t seed = 0;
};

struct TakeShot {
  std::string name;  // letters, digits, '-' and '_' only: it becomes a file name
};

using Directive = std::variant<RunFrames, MovePointer, HoldTouch, FixSeed, TakeShot>;

struct ScriptError {
  int line = 0;
  std::string message;
};

// A script line holds a few dozen bytes; a longer one is refused rather than held in memory.
constexpr std::size_t LongestLine = 4096;
// A shot's name leaves room for ".png" within the 255 bytes a file name may have on the usual
// file systems.
constexpr std::size_t LongestShotName = 255 - 4;

// Reads a script a line at a time, so that memory does not grow with the script. Lines end at LF,
// CR LF or a lone CR; a UTF-8 byte-order mark before the first line is skipped.
class ScriptReader {
 public:
  explicit ScriptReader(std::FILE* file) : file(file) {}  // the file stays the caller's

  // The next directive, none at the end, or what is wrong with the line it is on (also a line
  // longer than LongestLine, or a file that cannot be read). Nothing is read after an error.
  std::variant<std::optional<Directive>, ScriptError> Next();
  int Line() const { return number; }

 private:
  int NextByte();
  // The next line into line, ended set once no line is left; an error for an over-long line
  // or a failed read.
  std::optional<ScriptError> ReadLine(std::string& line);

  std::FILE* file;
  std::vector<char> buffer = std::vector<char>(64 * 1024);
  std::size_t at = 0;
  std::size_t held = 0;
  bool afterCarriageReturn = false;  // an LF right after it ends no line of its own
  bool ended = false;
  int number = 0;
};

// A whole number in Number's range (int or std::uint32_t), or what is wrong with the word.
template <typename Number>
std::variant<Number, std::string> ParseNumber(const std::string& word);

// A word from the input as a message shows it: quoted, printable characters only, and cut short
// when long.
std::string Quoted(const std::string& word);

}  // namespace replay
