// Every file the platform reads, the one way in: a game path ("./Graph/title.png") is found once
// through the data lookup, checked, read, decoded (ahead on the background thread where there is
// one) and kept by the file that was read. Pictures, sounds and the face all come through here.
// Touches no renderer and no mixer channel, so the fuzzers link it alone.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace platform_internal {

// ---- Owners for SDL objects and files -------------------------------------------------------
// Each frees its object with the right call when it goes, so no path frees one by hand.
template <auto Free>
struct FreeWith {
  template <typename Object>
  void operator()(Object* object) const {
    if (object != nullptr) Free(object);
  }
};
template <typename Object, auto Free>
using Owned = std::unique_ptr<Object, FreeWith<Free>>;
using SurfaceOwner = Owned<SDL_Surface, SDL_FreeSurface>;
using FileOwner = Owned<std::FILE, std::fclose>;
using FontOwner = Owned<TTF_Font, TTF_CloseFont>;

// ---- The player's terminal ------------------------------------------------------------------
// While one lives, standard error is held back: for the drivers SDL tries that write pages of
// their own when they fail (ALSA without a card, Wayland without a session). The game says in
// one line what failed instead, with the first line held back where that is the only reason
// given (Xlib's refused connection).
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  std::string FirstLineHeld();  // and forgets what was held so far

 private:
  int saved = -1;
  std::FILE* held = nullptr;
  long heldBefore = 0;  // what was held before the latest FirstLineHeld
};

// Bytes read from inside a file, as the terminal may be shown them: printable ASCII as it is,
// every other byte as \xNN (a file's bytes could otherwise send the terminal its own commands).
std::string PrintableBytes(std::string_view bytes);
// A path, or any line, as the terminal may be shown it: valid UTF-8 as it is (a player's folder
// may well be named in any script), control characters and bytes that are no UTF-8 as \xNN.
std::string PrintableText(std::string_view text);

// Names a file the game cannot use on standard error, once per file for a run of the platform,
// from whichever thread (files are decoded on the background thread too).
// A player who started the game from a menu or a file manager has no terminal: the game (never
// the scripted runner or a test) may choose to tell that player too. Then the file the game cannot
// do without (the first picture a player sees), found nowhere, or no face at all, is shown once a
// run in a message box naming the folders looked in; and on Windows every line is also appended to
// %LOCALAPPDATA%\gachadive\gachadive.log.
class FileReports {
 public:
  using Show = std::function<void(const std::string& title, const std::string& text)>;
  static void ShowMessageBox(const std::string& title, const std::string& text);
  // Empty: the player is told nothing (the default).
  void TellPlayer(const std::string& essentialFile, Show show = ShowMessageBox);

  void Unusable(const std::string& path, const std::string& reason);
  // A file the game uses though it is not as the game would have it: named once, as used.
  void UsedAsItIs(const std::string& path, const std::string& remark);
  void Missing(const std::string& path, const std::vector<std::string>& placesTried,
               const std::vector<std::string>& foldersTried);
  void NoFace(bool anyFaceTried, const std::vector<std::string>& foldersTried);
  // The face chosen stopped drawing during play (its file changed, or a size out of proportion).
  void FaceStoppedDrawing(const std::string& path, const std::string& reason);

 private:
  bool First(const std::string& path);
  // A line of standard error, and of the log when told, as the terminal may be shown it.
  void Say(const std::string& line);
  void ShowPlayerOnce(const std::string& what, const std::vector<std::string>& foldersTried);
  std::mutex guard;
  std::set<std::string> reported;
  std::string essentialFile;
  Show show;
  bool playerShown = false;
};

// ---- Paths ----------------------------------------------------------------------------------
// The game holds every path in UTF-8 (SDL gives the executable's folder so); on Windows the system
// is handed them in wide characters, since its narrow calls read the ANSI code page.
std::filesystem::path SystemPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);
// A descriptor for reading, binary, opened without waiting; -1 with errno set.
int OpenForReading(const std::string& path);

// ---- Finding a game file --------------------------------------------------------------------
// The folders a relative game path is tried in, in order, each ending in '/'; the first is ""
// (the working folder). The build tree only counts for an executable inside it.
std::vector<std::string> DataFolders(const char* dataDirVariable, const char* basePath,
                                     const char* buildTree);

// The game (not the scripted runner or the tests, whose folders hold exactly the files they
// mean) also looks beyond the working folder: in $GACHADIVE_DATA_DIR, in the installed data
// folder next to the executable (../share/gachadive/) and in the build tree the executable
// lives in.
class DataLookup {
 public:
  DataLookup(bool searchBeyondWorkingFolder, FileReports& reports)
      : searchBeyond(searchBeyondWorkingFolder), reports(reports) {}
  // The path to open: the first place that has it as a regular file. A file found nowhere is
  // given back as it was named, for the loader to fail on; searching beyond the working folder,
  // it is also named with every place tried, and the loader then says nothing more of it.
  std::string Find(const char* path);
  void SearchBeyond(bool search) { searchBeyond = search; }
  // Where a relative game path is looked for, as a player would name those folders.
  std::vector<std::string> FoldersShown();

 private:
  const std::vector<std::string>& Folders();
  bool searchBeyond;
  FileReports& reports;
  std::optional<std::string> dataDirSeen;  // the folders are worked out again when it changes
  std::vector<std::string> folders;
};

// The file as it is now: which file (device and inode) and which contents (size and times).
// Stamps compare by those alone, so every name of one file gives the same stamp; its path is
// where it was found, to read it and to name it.
struct FileStamp {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  auto Identity() const { return std::tie(device, inode, size, modifiedNs, changedNs); }
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.Identity() == b.Identity();
  }
  // Ordered for the maps keyed by it; not by <=>, which the web build's libc++ lacks for tuples.
  friend bool operator<(const FileStamp& a, const FileStamp& b) {
    return a.Identity() < b.Identity();
  }
};

// A game file where the data lookup found it. A file changed within the settle time has no stamp
// yet: file times tick coarsely (4 ms on many systems), so a same-sized rewrite within one tick
// would keep its stamp, and such a file is read afresh every time until it settles.
struct GameFile {
  std::string path;                // the file to read; empty when there is none to read
  std::optional<FileStamp> stamp;  // none while it still changes: read afresh and not kept
  std::string problem;             // why there is none: found nowhere, or not a regular file
  std::string found;  // what stands in its place when there is none to read, to name; else empty
};

// ---- Checking and decoding ------------------------------------------------------------------
// The largest picture the game draws is the 9600 x 540 stage; anything far beyond it is refused
// before a decoder allocates for it (a 100-byte PNG may claim 20000 x 20000).
constexpr long long MaxPictureSide = 16384;
constexpr long long MaxPicturePixels = 16LL * 1024 * 1024;
// Sounds are held as 44.1 kHz 16-bit stereo. The longest music lasts 64 s and the longest effect
// 4 s; three minutes is far beyond them, and keeps what a file may cost to 32 MB decoded, whether
// it holds its sound as it is played or at a rate or width to be converted (a few bytes of a WAV
// claiming one sample a second would become megabytes). Ten minutes of every effect held 1.9 GB.
constexpr long long PlaybackBytesPerSecond = 44100LL * 4;
constexpr long long MaxSoundSeconds = 3 * 60;
constexpr long long MaxSoundDataBytes = MaxSoundSeconds * PlaybackBytesPerSecond;
// The fastest sound cards play 384000 samples a second; SDL's converter overflows on rates not
// far beyond 4 MHz.
constexpr std::uint32_t MaxSoundRate = 384000;

enum class PictureKind { Png, Bmp };
struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  long long width = 0;
  long long height = 0;
};
// The kind and size a PNG or BMP file states in its header, or why it cannot be used: a PNG whose
// chunks run past its end or fail their CRC is refused too.
std::variant<PictureHeader, std::string> ReadPictureHeader(std::span<const std::uint8_t> bytes);
// The same from the file's first PictureSizeBytes alone, the rest of it unchecked.
constexpr std::size_t PictureSizeBytes = 26;
std::variant<PictureHeader, std::string> ReadPictureSize(std::span<const std::uint8_t> bytes);
// A WAV's sound data as its chunk headers state it: how its samples are stored, and where.
struct WaveData {
  std::uint32_t encoding = 0;  // 1: integer PCM
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::uint64_t offset = 0;  // of the first sample, from the start of the file
  std::uint64_t bytes = 0;
};
// Reads into.size() bytes at offset of a file or its bytes; false when it holds fewer.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;
// The sound data of a WAV of size bytes, read through read a chunk header at a time, or why it
// cannot be used (not RIFF WAVE, no usable format, no sound data, data cut short, or longer than
// the game could ever play).
std::variant<WaveData, std::string> ReadWaveHeaders(std::uint64_t size, const ReadAt& read);
// Why a sound at this many samples a second cannot be used, or empty.
std::string CheckSoundRate(std::uint32_t rate);
// Bytes of 44.1 kHz 16-bit stereo that the WAV's sound data becomes.
long double PlaybackBytes(const WaveData& wave);
// What ReadWaveHeaders says of a file that is not a WAV at all.
inline constexpr const char* NotAWave = "not a WAV file";
// Why a WAV file cannot be used, or empty when its chunks hold what they claim.
std::string CheckWave(std::span<const std::uint8_t> bytes);

struct DecodedPicture {
  SurfaceOwner pixels;  // ARGB8888
  // Pure black was turned into alpha 0 (a picture without transparency of its own), with the
  // colours next to it bled into those pixels so that smoothing draws no dark fringe.
  bool colourKeyed = false;
  bool opaque = false;  // every pixel has alpha 255
  std::string problem;  // why the bytes are unusable; pixels is empty then
};
DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes);
// Every pixel of the area (of ARGB8888 pixels) has alpha 255.
bool OpaqueWithin(const SDL_Surface& pixels, const SDL_Rect& area);
// PNG through stb_image, which reports every fault to its caller (libpng under SDL_image prints
// lines of its own): RGB24 without alpha, RGBA32 with; null with the reason in problem. Data that
// fails zlib's Adler-32 is refused first (ReadPictureHeader has held each chunk to its CRC).
SurfaceOwner DecodePng(std::span<const std::uint8_t> bytes, std::string& problem);

// The WAV's samples in the open audio device's format, shared by every handle that plays them.
struct DecodedSound {
  std::shared_ptr<Mix_Chunk> chunk;
  std::string problem;
};
DecodedSound DecodeSound(std::span<const std::uint8_t> bytes);

// The face at index in the stream, which it closes, sized so that a line of text is lineHeight
// pixels, ascent and descent together, as on the desktop's own font sizes (SDL_ttf's size is the
// em, a little smaller); null when freetype cannot open it. SDL_ttf must be started.
FontOwner OpenFaceAtLineHeight(SDL_RWops* stream, int index, int lineHeight);
// Why a face opened at lineHeight cannot serve the game: a character the game writes without a
// glyph or without ink, or metrics out of proportion; empty when it can. The game checks a face so
// before it draws with it, and tries its next face when this says why not.
std::string FaceCannotDrawGameTexts(TTF_Font* face, int lineHeight);
// The proportions alone (line height, ascent, descent, the game's characters' boxes), for each
// further size of a face already checked.
std::string FaceOutOfProportion(TTF_Font* face, int lineHeight);
// One line of text in white, smoothed or not, measured first so that no text is drawn far out of
// proportion to the line height; null with the reason in problem.
SurfaceOwner DrawTextLine(TTF_Font* face, int lineHeight, const std::string& text, bool smooth,
                          std::string& problem);

// Opening a file the game reads only when it is a regular file: a FIFO or a device named where a
// picture, sound or font should be would block the opening, or the reading, for good. Opening
// never waits; none with the reason in problem.
FileOwner OpenRegularFile(const std::string& path, std::string& problem);
// The whole file, or empty with the reason in problem; a file larger than limit is refused unread.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uintmax_t limit,
                                        std::string& problem);
// The kind and size a picture file states, read from its first bytes alone.
std::variant<PictureHeader, std::string> ReadPictureFileSize(const std::string& path);
// The sound data of a WAV file read from its chunk headers alone, its samples left unread.
std::variant<WaveData, std::string> ReadWaveFileHeaders(const std::string& path);
// The same from a file open for reading, left anywhere in it.
std::variant<WaveData, std::string> ReadWaveFileHeaders(std::FILE* file);

// ---- Decoding ahead -------------------------------------------------------------------------
// One background thread on which files are decoded ahead. Built with GACHADIVE_NO_THREADS (a
// browser has no threads) there is none, and a file is decoded when it is loaded.
class BackgroundWork {
 public:
  explicit BackgroundWork(bool decodeAhead);
  ~BackgroundWork();  // drops the jobs not started yet and waits for the one running
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;
  bool DecodesAhead() const { return decodeAhead; }
  void DecodeAhead(bool ahead);  // never where there is no thread
  void Run(std::function<void()> job);  // after the jobs given before it

 private:
  struct Worker;
  bool decodeAhead;
  std::unique_ptr<Worker> worker;
};

// What is kept of decoded files, by key, within a budget of bytes: a new entry pushes out the
// least lately used entries that nothing uses any more (no handle, no playing sound) until the
// rest fit. Pictures and sounds keep theirs by this one rule.
template <typename Key, typename Value>
class KeptFiles {
 public:
  explicit KeptFiles(std::size_t budgetBytes) : budget(budgetBytes) {}

  const Value* Find(const Key& key) {  // now the latest used; null when none is kept
    const auto found = entries.find(key);
    if (found == entries.end()) return nullptr;
    found->second.lastUse = ++useCounter;
    return &found->second.value;
  }
  bool Contains(const Key& key) const { return entries.contains(key); }
  template <typename Each>
  void ForEach(Each each) {
    for (auto& [key, entry] : entries) each(key, entry.value);
  }
  void Keep(const Key& key, Value value, std::size_t bytes) {
    entries.insert_or_assign(key, Entry{std::move(value), bytes, ++useCounter});
    KeepWithinBudget();
  }
  // Also after something let go of a value: it may be forgotten now.
  void KeepWithinBudget() {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries) total += entry.bytes;
    while (total > budget) {
      auto oldest = entries.end();
      for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (!InUse(entry->second.value) &&
            (oldest == entries.end() || entry->second.lastUse < oldest->second.lastUse)) {
          oldest = entry;
        }
      }
      if (oldest == entries.end()) return;
      total -= oldest->second.bytes;
      entries.erase(oldest);
    }
  }

 private:
  // Held elsewhere too: a value is a shared pointer, or a list of them.
  template <typename T>
  static bool InUse(const std::shared_ptr<T>& value) { return value.use_count() > 1; }
  template <typename T>
  static bool InUse(const std::vector<T>& values) {
    return std::any_of(values.begin(), values.end(), [](const T& each) { return InUse(each); });
  }
  struct Entry {
    Value value;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };
  std::map<Key, Entry> entries;
  std::size_t budget;
  std::uint64_t useCounter = 0;
};

// ---- All of it together: what a running platform holds of files ----------------------------
struct FileSettings {
  bool searchBeyondWorkingFolder = false;
  std::string essentialFile;  // see FileReports; empty: the player is told nothing
  bool decodeAhead = true;
  std::int64_t settleNs = 2'000'000'000;  // see GameFile
};

class Files {
 public:
  explicit Files(const FileSettings& settings);
  GameFile Find(const char* gamePath);
  void Change(const FileSettings& settings);
  FileReports& Reports() { return reports; }
  std::vector<std::string> FoldersLookedIn() { return lookup.FoldersShown(); }
  BackgroundWork& Work() { return work; }
  // Pictures, surfaces and sounds draw their handles from one count, and a handle is never given
  // out twice while the platform runs, so a released handle keeps naming nothing.
  int NewHandle() { return ++lastHandle; }

 private:
  int lastHandle = 0;
  FileReports reports;
  DataLookup lookup;
  std::int64_t settleNs;
  BackgroundWork work;  // last: stopped before the rest goes
};

// The one way a file becomes what the game holds, written once for pictures and sounds: find the
// file, then a kept one, else a decoding made ahead, else decode it now; make what is held from
// the decoding and keep it by the file read (and the variant asked for: a picture's cut).
// Prepared files are decoded ahead and made after each present, once their decoding is done.
// Traits give: Variant, Decoded (a shared pointer to the decoding, with a problem field), Made,
// static Decoded Decode(const std::string& path, Counters&), static std::string Make(const
// Decoded&, const Variant&, Made&) (empty, or why it cannot be made), static std::size_t
// Bytes(const Made&), and for Remake only, void Remake(const Decoded&, const Variant&, Made&)
// (what was made, made again in its place).
template <typename Traits>
class LoadedFiles {
 public:
  using Variant = typename Traits::Variant;
  using Decoded = typename Traits::Decoded;
  using Made = typename Traits::Made;
  // A check a prepared file is held to once decoded (the size the game draws it at): how it
  // differs, or empty. It is named as used as it is, and the file still used.
  using Check = std::function<std::string(const Decoded&)>;

  LoadedFiles(Files& files, std::size_t keptBytes, Traits traits = {})
      : files(files), kept(keptBytes), traits(std::move(traits)) {}
  // Decodings not started yet are dropped; the one under way is waited for.
  ~LoadedFiles() {
    *leaving = true;
    for (auto& [file, decoding] : decodings) decoding.wait();
  }
  LoadedFiles(const LoadedFiles&) = delete;
  LoadedFiles& operator=(const LoadedFiles&) = delete;

  // What the file gives as asked, or empty (with the reason named) when it cannot be used.
  Made Load(const char* gamePath, const Variant& variant) {
    const GameFile file = files.Find(gamePath);
    if (file.path.empty()) {
      files.Reports().Unusable(file.found.empty() ? gamePath : file.found, file.problem);
      return {};
    }
    Decoded decoded;
    if (file.stamp) {
      decoded = TakePrepared(*file.stamp, variant);
      if (const Made* made = kept.Find({*file.stamp, variant})) return *made;
    }
    if (!decoded) decoded = Decode(file.path);
    Made made;
    const std::string problem = !decoded->problem.empty() ? decoded->problem
                                                          : traits.Make(*decoded, variant, made);
    if (!problem.empty()) {
      files.Reports().Unusable(file.path, problem);
      return {};
    }
    if (file.stamp) kept.Keep({*file.stamp, variant}, made, Traits::Bytes(made));
    return made;
  }

  // Has the file decoded ahead and made after a later present. 0, or -1 for a missing file (or
  // one still changing: it is read when loaded).
  int Prepare(const char* gamePath, const Variant& variant, Check check = {}) {
    const GameFile file = files.Find(gamePath);
    if (!file.stamp) return -1;
    const std::pair<FileStamp, Variant> key{*file.stamp, variant};
    if (kept.Contains(key) || FindPrepared(*file.stamp, variant) != prepared.end()) return 0;
    if (!decodings.contains(*file.stamp)) {
      if (!files.Work().DecodesAhead()) return 0;  // it is decoded when it is loaded
      auto task = std::make_shared<std::packaged_task<Decoded()>>(
          [this, path = file.stamp->path] { return Decode(path); });
      decodings.emplace(*file.stamp, task->get_future().share());
      files.Work().Run([task, leaving = leaving] {
        if (!*leaving) (*task)();  // a task dropped unrun leaves its future ready, empty
      });
    }
    prepared.push_back({*file.stamp, variant, std::move(check)});
    return 0;
  }

  // After each present: makes and keeps the first prepared file whose decoding is done. One a
  // present: making every decoded file's textures in one frame held the title for 90 ms.
  void Advance() {
    const auto decoded = std::find_if(prepared.begin(), prepared.end(), [this](const Prepared& each) {
      return IsDone(decodings.at(each.file));
    });
    if (decoded == prepared.end()) return;
    MakePrepared(*decoded);
    ForgetPrepared(decoded);
  }
  bool Ready() const { return prepared.empty(); }
  void KeepWithinBudget() { kept.KeepWithinBudget(); }  // after a handle was released
  // Everything kept made again from its file as it is now (the renderer lost what it held): a
  // file that no longer decodes leaves its pictures empty.
  void Remake() {
    kept.ForEach([this](const std::pair<FileStamp, Variant>& key, Made& made) {
      const Decoded decoded = Decode(key.first.path);
      traits.Remake(*decoded, key.second, made);
    });
  }
  int Decodes() const { return decodes; }

 private:
  struct Prepared {
    FileStamp file;
    Variant variant;
    Check check;
  };
  using PreparedList = std::vector<Prepared>;

  Decoded Decode(const std::string& path) {
    ++decodes;
    return traits.Decode(path);
  }

  static bool IsDone(const std::shared_future<Decoded>& decoding) {
    return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  typename PreparedList::iterator FindPrepared(const FileStamp& file, const Variant& variant) {
    return std::find_if(prepared.begin(), prepared.end(), [&](const Prepared& each) {
      return each.file == file && each.variant == variant;
    });
  }

  // Its problems named, and what it makes kept.
  void MakePrepared(const Prepared& each) {
    const Decoded& decoded = decodings.at(each.file).get();
    if (!decoded->problem.empty()) {
      files.Reports().Unusable(each.file.path, decoded->problem);
      return;
    }
    if (each.check) {
      if (const std::string wrong = each.check(decoded); !wrong.empty()) {
        files.Reports().UsedAsItIs(each.file.path, wrong);
      }
    }
    Made made;
    if (!traits.Make(*decoded, each.variant, made).empty()) return;  // a load says why
    const std::size_t bytes = Traits::Bytes(made);
    kept.Keep({each.file, each.variant}, std::move(made), bytes);
  }

  // Made and kept, a file needs its decoding no more unless another variant of it is prepared:
  // holding it too would keep every prepared file in memory twice.
  typename PreparedList::iterator ForgetPrepared(typename PreparedList::iterator each) {
    const FileStamp file = each->file;
    auto next = prepared.erase(each);
    const bool stillWanted = std::any_of(prepared.begin(), prepared.end(),
                                         [&](const Prepared& other) { return other.file == file; });
    if (!stillWanted) decodings.erase(file);
    return next;
  }

  // The decoding of a file prepared as it is now (waiting for the background thread if need
  // be), its own variant made and kept; null if it was not prepared.
  Decoded TakePrepared(const FileStamp& file, const Variant& variant) {
    const auto decoding = decodings.find(file);
    if (decoding == decodings.end()) return nullptr;
    Decoded decoded = decoding->second.get();
    const auto same = FindPrepared(file, variant);
    if (same != prepared.end()) {
      MakePrepared(*same);
      ForgetPrepared(same);
    }
    return decoded;
  }

  Files& files;
  KeptFiles<std::pair<FileStamp, Variant>, Made> kept;
  std::map<FileStamp, std::shared_future<Decoded>> decodings;
  PreparedList prepared;
  Traits traits;
  std::atomic<int> decodes = 0;  // counted on the background thread too
  std::shared_ptr<std::atomic<bool>> leaving = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace platform_internal
