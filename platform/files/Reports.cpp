// What the player's terminal is told about files, and what it is spared of SDL's drivers; what a
// player without a terminal is shown and, on Windows, finds in the game's log.
#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#endif
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/files/Files.h"

namespace platform_internal {
namespace {

constexpr const char* PlayerTitle = "Gacha Dive cannot find its files";

#ifdef _WIN32
// A windowed game started from Explorer has no standard error to read. _wgetenv: a user's folder
// may well have letters the ANSI code page lacks.
std::filesystem::path LogFile() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return {};
  return std::filesystem::path(local) / "gachadive" / "gachadive.log";
}
#else
std::filesystem::path LogFile() { return {}; }  // a Linux player has the terminal's standard error
#endif

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
}

// The log is opened for each line, and a log that cannot be written is passed over: the player
// still has standard error, and the game plays on.
void AppendToLog(const std::filesystem::path& log, const std::string& line) {
  std::error_code ignored;
  std::filesystem::create_directories(log.parent_path(), ignored);
  std::ofstream file(log, std::ios::app);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", std::localtime(&now));
  file << stamp << line;
}

std::string Escaped(unsigned char byte) {
  constexpr const char* Hex = "0123456789ABCDEF";
  return {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
}

bool PrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The length of the UTF-8 sequence that starts text at at, or 0 where none does (a stray or
// missing continuation, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool c1Control = code >= 0x80 && code <= 0x9F;
  if (overlong || surrogate || c1Control || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string PrintableBytes(std::string_view bytes) {
  std::string shown;
  for (const char each : bytes) {
    const auto byte = static_cast<unsigned char>(each);
    shown += PrintableAscii(byte) && byte != '\\' ? std::string(1, each) : Escaped(byte);
  }
  return shown;
}

std::string PrintableText(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (PrintableAscii(byte)) {
      shown += text[at++];
    } else if (const std::size_t length = byte >= 0x80 ? Utf8SequenceAt(text, at) : 0; length > 0) {
      shown.append(text.substr(at, length));
      at += length;
    } else {
      shown += Escaped(byte);
      ++at;
    }
  }
  return shown;
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved = dup(STDERR_FILENO);
  held = std::tmpfile();
  if (saved >= 0 && held != nullptr) dup2(fileno(held), STDERR_FILENO);
}

QuietStandardError::~QuietStandardError() {
  if (saved >= 0) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (held != nullptr) std::fclose(held);
}

std::string QuietStandardError::FirstLineHeld() {
  if (held == nullptr) return {};
  std::fflush(stderr);
  std::fseek(held, heldBefore, SEEK_SET);
  std::string line;
  for (int c = std::fgetc(held); c != EOF && c != '\n' && line.size() < 200; c = std::fgetc(held)) {
    line += static_cast<char>(c);
  }
  std::fseek(held, 0, SEEK_END);
  heldBefore = std::ftell(held);
  return line;
}

bool FileReports::First(const std::string& path) {
  const std::lock_guard lock(guard);
  return reported.insert(path).second;
}

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
void FileReports::ShowMessageBox(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}
#else
namespace {

// SDL shows the box from a child process it forks (X11's keeps its locale apart there, Wayland's
// runs zenity) and waits for it. Told its id by the child itself, right after the fork, through
// this pipe's end while a box is being shown.
std::atomic<int> boxChildTellsItsId{-1};

// In the child, between fork and whatever it runs: only what a signal handler may do.
void TellParentTheBoxChild() {
  const int end = boxChildTellsItsId.exchange(-1);
  if (end < 0) return;
  const pid_t child = getpid();
  // Untold, the box waits for its dismissal, as every box did before.
  [[maybe_unused]] const ssize_t told = write(end, &child, sizeof child);
  close(end);
}

struct BoxToShow {
  const std::string& title;
  const std::string& text;
  std::atomic<bool> dismissed{false};
};

int ShowBox(void* data) {
  auto& box = *static_cast<BoxToShow*>(data);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, box.title.c_str(), box.text.c_str(), nullptr);
  box.dismissed = true;
  return 0;
}

}  // namespace

// While SDL waits for the box, nothing reads the game's events: SIGTERM, SIGINT (which SDL makes a
// quit) and the game's window closed would all wait until the box was dismissed. So the box is
// shown from a thread of its own while this one reads the events; a quit takes the box down, and
// the game ends at its next frame as always. An SDL thread: what SDL keeps for a thread (its error
// text) is given back when it ends.
void FileReports::ShowMessageBox(const std::string& title, const std::string& text) {
  static std::once_flag toldOfForks;
  std::call_once(toldOfForks, [] { pthread_atfork(nullptr, nullptr, TellParentTheBoxChild); });
  BoxToShow box{title, text};
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    ShowBox(&box);
    return;
  }
  boxChildTellsItsId = ends[1];
  SDL_Thread* showing = SDL_CreateThread(ShowBox, "message box", &box);
  if (showing == nullptr) ShowBox(&box);
  pid_t child = -1, ended = -1;
  while (!box.dismissed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_PumpEvents();
    // The newest child is the one SDL waits for: it tries X11's box, then zenity.
    for (pid_t told = 0; read(ends[0], &told, sizeof told) == sizeof told;) child = told;
    if (child <= 0 || child == ended || SDL_HasEvent(SDL_QUIT) == SDL_FALSE) continue;
    // The child keeps the game's signal handlers: only SIGKILL is sure to end it.
    kill(child, SIGKILL);
    ended = child;
  }
  SDL_WaitThread(showing, nullptr);
  boxChildTellsItsId = -1;
  close(ends[0]);
  close(ends[1]);
}
#endif

void FileReports::TellPlayer(const std::string& file, Show how) {
  const std::lock_guard lock(guard);
  essentialFile = file;
  show = std::move(how);
}

void FileReports::Say(const std::string& line) {
  const std::lock_guard lock(guard);
  const std::string shown = PrintableText(line) + "\n";
  std::fputs(shown.c_str(), stderr);
  if (essentialFile.empty()) return;
  if (const std::filesystem::path log = LogFile(); !log.empty()) AppendToLog(log, shown);
}

void FileReports::ShowPlayerOnce(const std::string& what,
                                 const std::vector<std::string>& foldersTried) {
  Show showing;
  {
    const std::lock_guard lock(guard);
    if (essentialFile.empty() || playerShown) return;
    playerShown = true;
    showing = show;
  }
  std::string text = "The game cannot find " + what + ". It looked in these folders:\n\n" +
                     Joined(foldersTried, "\n") +
                     "\n\nThe folders that came with the game (Graph, img, music, sfx and fonts) "
                     "belong beside it.";
  if (const std::filesystem::path log = LogFile(); !log.empty()) {
    text += "\n\nEvery problem with its files is written to " + Utf8Path(log) + ".";
  }
  // Shown without waiting for the lock: reports from the decoding thread go on meanwhile.
  if (showing) showing(PlayerTitle, text);
}

void FileReports::Unusable(const std::string& path, const std::string& reason) {
  if (!First(path)) return;
  Say("gachadive: cannot use " + path + ": " + reason);
}

void FileReports::UsedAsItIs(const std::string& path, const std::string& remark) {
  if (!First(path)) return;
  Say("gachadive: using " + path + " as it is: " + remark);
}

void FileReports::Missing(const std::string& path, const std::vector<std::string>& placesTried,
                          const std::vector<std::string>& foldersTried) {
  if (!First(path)) return;
  Say("gachadive: " + path + " not found (looked at " + Joined(placesTried, ", ") +
      "); playing on without it");
  {
    const std::lock_guard lock(guard);
    if (path != essentialFile) return;
  }
  std::string_view name = path;
  if (name.starts_with("./")) name.remove_prefix(2);
  ShowPlayerOnce(Utf8Path(SystemPath(std::string(name)).make_preferred()), foldersTried);
}

void FileReports::NoFace(bool anyFaceTried, const std::vector<std::string>& foldersTried) {
  // Each face tried has had its own line saying why it was passed over.
  Say(std::string("gachadive: no font face could be opened (") +
      (anyFaceTried ? "each one tried is named above" : "none found") +
      "); texts are not drawn");
  ShowPlayerOnce("a font face to write with", foldersTried);
}

void FileReports::FaceStoppedDrawing(const std::string& path, const std::string& reason) {
  if (!First(path)) return;
  Say("gachadive: the face " + path + " stopped drawing: " + reason + "; texts it cannot draw are left out\n");
}

}  // namespace platform_internal
