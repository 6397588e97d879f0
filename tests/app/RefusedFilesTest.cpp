// Files that are there but cannot serve the game: a picture far larger than the game draws it, a
// sound far longer than any moment needs, a face that opens but cannot draw the game's characters
// or would draw them far out of proportion,
// a FIFO or a folder in a file's place, a loop of links, a face that may not be read. The game's
// own start (the preparation check, with the game's data lookup, copied out of the build tree so
// that no other copy is found) names each once, in one line with the system's or the game's
// reason, and plays on just as it does when the file is not there at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "support/PngFixtures.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The game's files as links to the build's; the face a copy, so that its modes are its own.
void LinkGameFiles(const fs::path& data) {
  for (const char* folder : {"Graph", "img", "music", "sfx"}) {
    fs::create_directories(data / folder);
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(GACHADIVE_BUILD) / folder)) {
      fs::create_symlink(file.path(), data / folder / file.path().filename());
    }
  }
  fs::create_directories(data / "fonts");
  fs::copy_file(fs::path(GACHADIVE_BUILD) / "fonts/RocknRollOne-Regular.ttf",
                data / "fonts/RocknRollOne-Regular.ttf");
}

std::string ShippedFace() {
  std::ifstream in(std::string(GACHADIVE_BUILD) + "/fonts/RocknRollOne-Regular.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

// The shipped face with every 97th byte from offset on, up to the end, changed: it still opens.
void WriteDamagedFace(const fs::path& file, std::size_t from, std::size_t to) {
  std::string bytes = ShippedFace();
  for (std::size_t at = from; at < std::min(to, bytes.size()); at += 97) {
    bytes[at] = static_cast<char>(~bytes[at]);
  }
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::uint16_t BigEndian16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) << 8 | static_cast<std::uint8_t>(bytes[at + 1]));
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

struct FaceTable {
  std::size_t offset = 0, length = 0;
};

FaceTable TableOf(const std::string& face, const char* tag) {
  for (std::size_t entry = 12; entry < 12 + 16 * std::size_t{BigEndian16(face, 4)}; entry += 16) {
    if (face.compare(entry, 4, tag) == 0) return {BigEndian32(face, entry + 8), BigEndian32(face, entry + 12)};
  }
  ADD_FAILURE() << "the shipped face has no " << tag << " table";
  return {};
}

// Only its outlines damaged (the glyf table): names and characters intact, fontconfig lists it.
void WriteFaceWithDamagedOutlines(const fs::path& file) {
  const FaceTable outlines = TableOf(ShippedFace(), "glyf");
  WriteDamagedFace(file, outlines.offset, outlines.offset + outlines.length);
}

// The glyph of a character, from the face's Unicode map of the BMP (a format 4 subtable).
std::uint32_t GlyphOf(const std::string& face, char16_t character) {
  const std::size_t map = TableOf(face, "cmap").offset;
  for (std::size_t record = map + 4; record < map + 4 + 8 * std::size_t{BigEndian16(face, map + 2)}; record += 8) {
    const std::size_t subtable = map + BigEndian32(face, record + 4);
    if (BigEndian16(face, record) != 3 || BigEndian16(face, record + 2) != 1 || BigEndian16(face, subtable) != 4) {
      continue;
    }
    const std::size_t segments = BigEndian16(face, subtable + 6) / 2;
    const std::size_t ends = subtable + 14, starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    for (std::size_t segment = 0; segment < segments; ++segment) {
      if (character > BigEndian16(face, ends + 2 * segment)) continue;
      const std::uint16_t start = BigEndian16(face, starts + 2 * segment);
      const std::uint16_t delta = BigEndian16(face, deltas + 2 * segment);
      const std::size_t range = ranges + 2 * segment;
      if (character < start) return 0;
      if (BigEndian16(face, range) == 0) return static_cast<std::uint16_t>(character + delta);
      const std::uint16_t glyph = BigEndian16(face, range + BigEndian16(face, range) + 2 * (character - start));
      return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
    }
  }
  ADD_FAILURE() << "the shipped face maps no glyph to U+" << std::hex << int{character};
  return 0;
}

// The shipped face with one of the game's characters ('A') given an empty outline: it is still
// provided, and drawn without ink. Its outline's start is moved to its end in the glyph locations.
void WriteFaceWithAnInklessGlyph(const fs::path& file) {
  std::string face = ShippedFace();
  const std::uint32_t glyph = GlyphOf(face, u'A');
  const std::size_t locations = TableOf(face, "loca").offset;
  const bool longLocations = BigEndian16(face, TableOf(face, "head").offset + 50) != 0;
  const int size = longLocations ? 4 : 2;
  const std::size_t at = locations + static_cast<std::size_t>(size) * glyph;
  const std::uint32_t end = longLocations ? BigEndian32(face, at + 4) : BigEndian16(face, at + 2);
  PutBigEndian(face, at, end, size);
  std::ofstream(file, std::ios::binary) << face;
}

// The shipped face with 70 units to its em and its lines' ascent, descent and gap set far out of
// reach (-30721, -7420, -24059 units): every text it draws is hundreds of times its line's height.
void WriteFaceOutOfProportion(const fs::path& file) {
  std::string face = ShippedFace();
  PutBigEndian(face, TableOf(face, "head").offset + 18, 70, 2);
  const std::size_t lines = TableOf(face, "hhea").offset;
  PutBigEndian(face, lines + 4, static_cast<std::uint16_t>(-30721), 2);
  PutBigEndian(face, lines + 6, static_cast<std::uint16_t>(-7420), 2);
  PutBigEndian(face, lines + 8, static_cast<std::uint16_t>(-24059), 2);
  std::ofstream(file, std::ios::binary) << face;
}

void WriteLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
}

// A valid silent WAV of 44.1 kHz 16-bit stereo; its silence left as a hole in the file.
void WriteSilentWav(const fs::path& file, std::uint32_t seconds) {
  const std::uint32_t dataBytes = seconds * 44100 * 4;
  {
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    WriteLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    WriteLittleEndian(out, 16, 4);
    WriteLittleEndian(out, 1, 2);  // PCM
    WriteLittleEndian(out, 2, 2);
    WriteLittleEndian(out, 44100, 4);
    WriteLittleEndian(out, 44100 * 4, 4);
    WriteLittleEndian(out, 4, 2);
    WriteLittleEndian(out, 16, 2);
    out << "data";
    WriteLittleEndian(out, dataBytes, 4);
  }
  fs::resize_file(file, 44 + std::uintmax_t{dataBytes});
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A whole picture of black, RGB: within the general limits (16 M pixels), far beyond the
// 960 x 540 the title and the pause are drawn at.
void WriteBlackPicture(const fs::path& file, std::uint32_t width, std::uint32_t height) {
  WriteFile(file, PngWithData(width, height, 8, 2, false,
                              Deflated(Bytes(static_cast<std::size_t>(height) * (1 + 3 * width), 0))));
}

struct Fault {
  const char* name;
  const char* file;  // under the test's folder; no copy of it is anywhere else
  std::function<void(const TestFolder&, const fs::path& file)> put;
  const char* reason;     // what follows "gachadive: cannot use FILE: "
  bool unreadable = false;  // run where modes are obeyed (as root: in a user namespace of its own)
};

const Fault Faults[] = {
    {"a 1024 x 1024 orb", "data/Graph/orb.png",
     [](const TestFolder& folder, const fs::path& file) {
       folder.WritePng(fs::relative(file, folder.Path()).string(), 1024, 1024,
                       Filled(1024, 1024, {255, 200, 0, 255}));
     },
     "1024 x 1024 pixels where the game draws 64 x 64, far more than it can use"},
    {"diver cells at four times the size each way", "data/Graph/bikini.png",
     [](const TestFolder& folder, const fs::path& file) {
       folder.WritePng(fs::relative(file, folder.Path()).string(), 512, 256,
                       Filled(512, 256, {255, 200, 0, 255}));
     },
     "512 x 256 pixels where the game draws 128 x 64, far more than it can use"},
    {"a 16384 x 1024 title", "data/Graph/title.png",
     [](const TestFolder&, const fs::path& file) { WriteBlackPicture(file, 16384, 1024); },
     "16384 x 1024 pixels where the game draws 960 x 540, far more than it can use"},
    {"a 16384 x 1024 pause picture", "data/Graph/pause.png",
     [](const TestFolder&, const fs::path& file) { WriteBlackPicture(file, 16384, 1024); },
     "16384 x 1024 pixels where the game draws 960 x 540, far more than it can use"},
    // Once the game fell on it: stb_image gives no reason for a block of the reserved type.
    {"a title whose compressed block is of the reserved type", "data/Graph/title.png",
     [](const TestFolder&, const fs::path& file) { WriteFile(file, ReservedBlockPng()); },
     "cannot be decoded: its compressed data is damaged"},
    {"a backdrop, decoded ahead, whose compressed block is of the reserved type", "data/Graph/back.png",
     [](const TestFolder&, const fs::path& file) { WriteFile(file, ReservedBlockPng()); },
     "cannot be decoded: its compressed data is damaged"},
    {"ten minutes of the dive's music", "data/music/underwater.wav",
     [](const TestFolder&, const fs::path& file) { WriteSilentWav(file, 599); },
     "its sound lasts 599 s, far longer than anything the game plays (180 s at most)"},
    {"four minutes of an effect", "data/sfx/bubble.wav",
     [](const TestFolder&, const fs::path& file) { WriteSilentWav(file, 240); },
     "its sound lasts 240 s, far longer than anything the game plays (180 s at most)"},
    {"a damaged shipped face", "data/fonts/RocknRollOne-Regular.ttf",
     [](const TestFolder&, const fs::path& file) { WriteDamagedFace(file, 512, SIZE_MAX); },
     "it cannot draw the game's texts (no glyph for U+"},
    // Listed first by fontconfig: passed over for the shipped face. Its damaged outlines reach far
    // beyond their line.
    {"a damaged system face", "system-faces/RocknRollOne-Regular.ttf",
     [](const TestFolder&, const fs::path& file) { WriteFaceWithDamagedOutlines(file); },
     "its glyphs are out of proportion (U+"},
    {"a face with one inkless glyph", "data/fonts/RocknRollOne-Regular.ttf",
     [](const TestFolder&, const fs::path& file) { WriteFaceWithAnInklessGlyph(file); },
     "it cannot draw the game's texts (no ink for U+0041)"},
    {"a face out of proportion", "data/fonts/RocknRollOne-Regular.ttf",
     [](const TestFolder&, const fs::path& file) { WriteFaceOutOfProportion(file); },
     "its lines are out of proportion ("},
    {"a FIFO for a picture", "data/Graph/rock.png",
     [](const TestFolder&, const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
     "not a regular file"},
    {"a folder for an effect", "data/sfx/goal.wav",
     [](const TestFolder&, const fs::path& file) { fs::create_directories(file); },
     "not a regular file"},
    {"a loop of links for a picture", "data/img/enemy.png",
     [](const TestFolder&, const fs::path& file) {
       fs::create_symlink(file.filename().string() + ".other", file);
       fs::create_symlink(file.filename(), file.string() + ".other");
     },
     "Too many levels of symbolic links"},
    // Named where the loop is, never also in the working folder, where nothing is.
    {"a loop of links for a picture's folder", "data/img/enemy.png",
     [](const TestFolder&, const fs::path& file) {
       fs::remove_all(file.parent_path());
       fs::create_symlink(file.parent_path().filename(), file.parent_path());
     },
     "Too many levels of symbolic links"},
    {"a link to nothing for a picture", "data/img/enemy.png",
     [](const TestFolder&, const fs::path& file) { fs::create_symlink("nowhere.png", file); },
     "a link to nothing"},
    {"a link to nothing for the music", "data/music/title.wav",
     [](const TestFolder&, const fs::path& file) { fs::create_symlink("nowhere.wav", file); },
     "a link to nothing"},
    {"a face that may not be read", "data/fonts/RocknRollOne-Regular.ttf",
     [](const TestFolder&, const fs::path& file) {
       fs::copy_file(std::string(GACHADIVE_BUILD) + "/fonts/RocknRollOne-Regular.ttf", file);
       fs::permissions(file, fs::perms::none);
     },
     "Permission denied", true},
};

struct GameRun {
  int exitCode = -1;
  std::map<std::string, int> counters;
  std::string errors;
};

class RefusedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    program = new TestFolder;
    fs::copy_file(GACHADIVE_PREPARATION_CHECK, program->File("gachadive-preparation-check"));
  }
  static void TearDownTestSuite() { delete program; }

  // The game started in an empty folder, its files in $GACHADIVE_DATA_DIR, fontconfig listing
  // only the faces in system-faces/; with or without the fault.
  static GameRun Start(const Fault& fault, bool withFault) {
    TestFolder folder;
    LinkGameFiles(folder.Path() / "data");
    fs::create_directories(folder.Path() / "work");
    fs::create_directories(folder.Path() / "system-faces");
    std::ofstream(folder.File("fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
        << folder.File("system-faces") << "</dir><cachedir>" << folder.File("font-cache")
        << "</cachedir></fontconfig>\n";
    const fs::path file = folder.Path() / fault.file;
    fs::remove(file);
    if (withFault) fault.put(folder, file);
    // Root reads whatever the modes say; in a user namespace of its own it is the files' owner
    // without the power to pass over their modes.
    const std::string asOwner = fault.unreadable && geteuid() == 0 ? "unshare --user " : "";
    const std::string command = "cd '" + folder.File("work") + "' && GACHADIVE_DATA_DIR='" +
                                folder.File("data") + "' FONTCONFIG_FILE='" + folder.File("fonts.conf") +
                                "' " + asOwner + "'" + program->File("gachadive-preparation-check") +
                                "' > ../counters.txt 2> ../errors.txt";
    GameRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream counters(folder.File("counters.txt"));
    std::string name;
    int value = 0;
    while (counters >> name >> value) run.counters[name] = value;
    std::stringstream errors;
    errors << std::ifstream(folder.File("errors.txt")).rdbuf();
    run.errors = errors.str();
    // Named by where it lies, whichever folder the test had.
    for (auto at = run.errors.find(folder.Path().string()); at != std::string::npos;
         at = run.errors.find(folder.Path().string(), at)) {
      run.errors.replace(at, folder.Path().string().size(), "TEST");
    }
    return run;
  }

  static TestFolder* program;
};

TestFolder* RefusedFiles::program = nullptr;

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(RefusedFiles, EachIsNamedOnceWithItsReasonAndTheGamePlaysOnAsWithoutIt) {
  for (const Fault& fault : Faults) {
    const GameRun faulty = Start(fault, true);
    const GameRun without = Start(fault, false);
    ASSERT_EQ(faulty.exitCode, 0) << fault.name << ":\n" << faulty.errors;
    ASSERT_EQ(without.exitCode, 0) << fault.name << ":\n" << without.errors;
    const std::string gameName = fs::path(fault.file).parent_path().filename().string() + "/" +
                                 fs::path(fault.file).filename().string();
    EXPECT_EQ(Occurrences(faulty.errors, gameName), 1u) << fault.name << ":\n" << faulty.errors;
    const std::string line = "gachadive: cannot use TEST/" + std::string(fault.file) + ": " + fault.reason;
    const auto at = faulty.errors.find(line);
    EXPECT_TRUE(at != std::string::npos && (at == 0 || faulty.errors[at - 1] == '\n'))
        << fault.name << ", wanted the line " << line << "\n" << faulty.errors;
    // What the dive holds and the title's text are as they are without the file.
    for (const char* counter : {"entry_pictures_held", "entry_sounds_held", "title_text_width"}) {
      ASSERT_TRUE(faulty.counters.contains(counter)) << counter;
      EXPECT_EQ(faulty.counters.at(counter), without.counters.at(counter))
          << fault.name << ": " << counter << "\n" << faulty.errors;
    }
  }
}

}  // namespace
