/*
 * Turns the bytes of a script into directives, handing out one per call to Next. Next gets a line
 * from ReadLine, which takes its bytes from NextByte's buffer, cuts it at '#', splits it into
 * words and passes them to ParseLine, which picks a parser by the first word. The parsers return
 * either a directive or a bare message, and Next adds the line number to the message. Once ended
 * is set, by the end of the file or by an error, further calls return no directive and leave the
 * file alone.
 */
#include "tools/replay/Script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

#include "scenes/Keys.h"

namespace replay {
namespace {

// The most bytes of a word that Quoted shows: a word of 30 bytes appears as its first 24 and
// "...".
constexpr std::size_t LongestEcho = 24;
// Some editors begin a UTF-8 file with one; it is no part of the first line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::optional<int> ScanCodeNamed(const std::string& name) {
  for (const NamedKey& key : GameKeys) {
    if (key.name == name) return key.scanCode;
  }
  return std::nullopt;
}

std::string KeyNames() {
  std::string names;
  for (const NamedKey& key : GameKeys) names += " " + std::string(key.name);
  return names;
}

// Neither '.' nor '/' passes, so a shot's name cannot bring its own extension or lead into another
// folder.
bool IsFileNameSafe(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// The number, or what is wrong with it after "what", which names the value.
template <typename Number>
std::variant<Number, std::string> ReadNumber(const std::string& word, const std::string& what) {
  auto parsed = ParseNumber<Number>(word);
  // The message is changed through a pointer into parsed, so the variant returned below already
  // carries the prefix.
  if (auto* problem = std::get_if<std::string>(&parsed)) *problem = what + ": " + *problem;
  return parsed;
}

std::variant<Directive, std::string> ParseFrames(const std::vector<std::string>& words) {
  const std::string& countWord = words[0];
  // A word with any other character counts as a misspelt directive, "12x" included. One made of
  // signs and digits alone, such as "1-2", goes on to the number parser and gets its message.
  if (countWord.find_first_not_of("+-0123456789") != std::string::npos) {
    return Quoted(countWord) + " is neither a directive (mouse, touch, seed, shot) nor a frame count";
  }
  const auto count = ReadNumber<int>(countWord, "frame count");
  const int* value = std::get_if<int>(&count);
  // "99999999999" keeps the parser's message that it is too large, and "+5" the one that it is no
  // whole number. "-99999999999" does not parse either, but falls through to the message below,
  // the same one that "0" and "-5" get.
  if (value == nullptr && countWord[0] != '-') return std::get<std::string>(count);
  if (value == nullptr || *value <= 0) {
    return "a frame count must be a positive whole number, not " + Quoted(countWord);
  }
  RunFrames frames;
  frames.count = *value;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "Click") {
      frames.clickHeld = true;
    } else if (const auto key = ScanCodeNamed(words[i])) {
      // A key named twice is stored twice; HeldInput gathers the codes into a set, so it is still
      // pressed once.
      frames.keysHeld.push_back(*key);
    } else {
      return "unknown key " + Quoted(words[i]) + " (keys:" + KeyNames() + " Click)";
    }
  }
  return frames;
}

std::variant<Directive, std::string> ParseMouse(const std::vector<std::string>& words) {
  if (words.size() != 3) return "mouse takes two whole numbers: mouse X Y";
  const auto x = ReadNumber<int>(words[1], "mouse X");
  if (const auto* problem = std::get_if<std::string>(&x)) return *problem;
  const auto y = ReadNumber<int>(words[2], "mouse Y");
  if (const auto* problem = std::get_if<std::string>(&y)) return *problem;
  return MovePointer{std::get<int>(x), std::get<int>(y)};
}

std::variant<Directive, std::string> ParseTouch(const std::vector<std::string>& words) {
  HoldTouch touch;
  // Sets a control's flag, or returns a message if an earlier word of the same line has set it
  // already.
  const auto once = [](bool& held, const std::string& word) -> std::optional<std::string> {
    if (held) return "touch names " + word + " twice";
    held = true;
    return std::nullopt;
  };
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::optional<std::string> problem;
    if (words[i] == "tap") {
      problem = once(touch.tap, words[i]);
    } else if (words[i] == "pause") {
      problem = once(touch.pause, words[i]);
    } else if (words[i] == "mute") {
      problem = once(touch.mute, words[i]);
    } else if (words[i] == "stick") {
      if (touch.stick) return "touch names stick twice";
      // Both numbers must follow: "touch stick 5" has 3 words with i at 1, and 3 >= 3 refuses it,
      // while "touch stick 5 6" has 4 and passes.
      if (i + 2 >= words.size()) return "stick takes two whole numbers: stick X Y";
      const auto x = ReadNumber<int>(words[i + 1], "stick X");
      if (const auto* wrong = std::get_if<std::string>(&x)) return *wrong;
      const auto y = ReadNumber<int>(words[i + 2], "stick Y");
      if (const auto* wrong = std::get_if<std::string>(&y)) return *wrong;
      touch.stick = Stick{std::get<int>(x), std::get<int>(y)};
      // Steps over the two numbers, and the loop's own increment over "stick"; otherwise X would
      // be read as the name of a control.
      i += 2;
    } else {
      return "unknown touch control " + Quoted(words[i]) + " (controls: tap pause mute stick X Y)";
    }
    if (problem) return *problem;
  }
  return touch;
}

// Needs at least one word, which Next ensures by skipping empty lines. A first word that is no
// known verb is left to ParseFrames, which also words the error for a misspelt directive.
std::variant<Directive, std::string> ParseLine(const std::vector<std::string>& words) {
  const std::string& verb = words[0];
  if (verb == "mouse") return ParseMouse(words);
  if (verb == "touch") return ParseTouch(words);
  if (verb == "seed") {
    if (words.size() != 2) return "seed takes one whole number: seed N";
    const auto seed = ReadNumber<std::uint32_t>(words[1], "seed");
    if (const auto* problem = std::get_if<std::string>(&seed)) return *problem;
    return FixSeed{std::get<std::uint32_t>(seed)};
  }
  if (verb == "shot") {
    if (words.size() != 2 || !IsFileNameSafe(words[1])) {
      return "shot takes one name of letters, digits, '-' and '_'";
    }
    if (words[1].size() > LongestShotName) {
      return "a shot name of " + std::to_string(words[1].size()) +
             " characters is too long for a file name (at most " +
             std::to_string(LongestShotName) + ")";
    }
    return TakeShot{words[1]};
  }
  return ParseFrames(words);
}

}  // namespace

std::string Quoted(const std::string& word) {
  std::string shown;
  for (std::size_t i = 0; i < word.size() && i < LongestEcho; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (word.size() > LongestEcho) shown += "...";
  return "'" + shown + "'";
}

// Parses into a long long, which is wider than both types used here, so that a value just outside
// Number's range can still be compared with its limits: for a seed, 4294967296 is found too large
// and -1 too small.
template <typename Number>
std::variant<Number, std::string> ParseNumber(const std::string& word) {
  constexpr long long Lowest = std::numeric_limits<Number>::min();
  constexpr long long Highest = std::numeric_limits<Number>::max();
  long long value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  // "12x" stops short of the end. An empty word does not, and is caught by invalid_argument
  // instead, so word[0] below has a character to read.
  if (stop != end || error == std::errc::invalid_argument) {
    return Quoted(word) + " is not a whole number";
  }
  // When even a long long overflows, from_chars leaves value at 0, so only the word's sign tells
  // which limit was passed.
  const bool outOfRange = error == std::errc::result_out_of_range;
  const bool negative = word[0] == '-';
  if ((outOfRange && !negative) || value > Highest) {
    return Quoted(word) + " is too large (at most " + std::to_string(Highest) + ")";
  }
  if ((outOfRange && negative) || value < Lowest) {
    return Quoted(word) + " is too small (at least " + std::to_string(Lowest) + ")";
  }
  return static_cast<Number>(value);
}

// The template's body is in this file alone, so other files can link only against the types listed
// here; another type needs its own line.
template std::variant<int, std::string> ParseNumber<int>(const std::string&);
template std::variant<std::uint32_t, std::string> ParseNumber<std::uint32_t>(const std::string&);

// Returns EOF both at the end of the file and after a failed read; ReadLine tells them apart with
// ferror. The cast to unsigned char keeps a 0xFF byte from looking like EOF.
int ScriptReader::NextByte() {
  if (at == held) {
    held = std::fread(buffer.data(), 1, buffer.size(), file);
    at = 0;
    if (held == 0) return EOF;
  }
  return static_cast<unsigned char>(buffer[at++]);
}

std::optional<ScriptError> ScriptReader::ReadLine(std::string& line) {
  line.clear();
  int c = NextByte();
  // The LF of a CR LF pair is dropped at the start of the next call, so a CR ends its line without
  // waiting for another byte. For "a\r\nb" the first call gives "a", and the second skips the LF
  // and gives "b".
  if (afterCarriageReturn && c == '\n') c = NextByte();
  afterCarriageReturn = false;
  if (c == EOF) {
    ended = true;
    // No byte of a new line has arrived, so number still counts the line before; the error names
    // the one that would have come.
    if (std::ferror(file) != 0) return ScriptError{number + 1, std::string("cannot be read: ") + std::strerror(errno)};
    return std::nullopt;
  }
  ++number;
  for (; c != EOF && c != '\n' && c != '\r'; c = NextByte()) {
    // Checked before the byte is added: a line of exactly LongestLine bytes passes, and one byte
    // more is refused.
    if (line.size() == LongestLine) {
      ended = true;
      return ScriptError{number, "the line is longer than " + std::to_string(LongestLine) + " bytes"};
    }
    line += static_cast<char>(c);
  }
  afterCarriageReturn = c == '\r';
  if (number == 1 && line.starts_with(ByteOrderMark)) line.erase(0, ByteOrderMark.size());
  // A failed read may have cut the line, and "12" could be the start of "120", so the piece is not
  // returned as a line. At a plain end of file the last line counts without a line break, and
  // ended is set by the next call.
  if (c == EOF && std::ferror(file) != 0) {
    ended = true;
    return ScriptError{number, std::string("cannot be read: ") + std::strerror(errno)};
  }
  return std::nullopt;
}

std::variant<std::optional<Directive>, ScriptError> ScriptReader::Next() {
  std::string line;
  while (!ended) {
    if (auto error = ReadLine(line)) return *error;
    if (ended) break;
    // Without a '#', find returns npos, the largest value, and min keeps the whole line.
    line.resize(std::min(line.size(), line.find('#')));
    std::istringstream wordStream(line);
    std::vector<std::string> words;
    for (std::string word; wordStream >> word;) words.push_back(word);
    // Blank and comment lines give no directive, but ReadLine has counted them, so error messages
    // name the line as an editor shows it.
    if (words.empty()) continue;
    auto parsed = ParseLine(words);
    if (auto* message = std::get_if<std::string>(&parsed)) {
      ended = true;
      return ScriptError{number, *message};
    }
    return std::get<Directive>(parsed);
  }
  return std::nullopt;
}

}  // namespace replay
