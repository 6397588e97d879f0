// What the player's terminal is told about files, and what it is spared of SDL's drivers; what a
// player without a terminal is shown and, on Windows, finds in the game's log.
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string_view>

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

}  // namespace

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

void FileReports::ShowMessageBox(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void FileReports::TellPlayer(const std::string& file, Show how) {
  const std::lock_guard lock(guard);
  essentialFile = file;
  show = std::move(how);
}

void FileReports::Say(const std::string& line) {
  const std::lock_guard lock(guard);
  std::fputs(line.c_str(), stderr);
  if (essentialFile.empty()) return;
  if (const std::filesystem::path log = LogFile(); !log.empty()) AppendToLog(log, line);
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
  Say("gachadive: cannot use " + path + ": " + reason + "\n");
}

void FileReports::Missing(const std::string& path, const std::vector<std::string>& placesTried,
                          const std::vector<std::string>& foldersTried) {
  if (!First(path)) return;
  Say("gachadive: " + path + " not found (looked at " + Joined(placesTried, ", ") +
      "); playing on without it\n");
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
      "); texts are not drawn\n");
  ShowPlayerOnce("a font face to write with", foldersTried);
}

void FileReports::FaceStoppedDrawing(const std::string& path, const std::string& reason) {
  if (!First(path)) return;
  Say("gachadive: the face " + path + " stopped drawing: " + reason + "; texts it cannot draw are left out\n");
}

}  // namespace platform_internal
