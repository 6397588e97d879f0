// Files the game cannot use: each is refused (or, where it can still be drawn, loaded) with its
// path and the reason named once on standard error, and the platform goes on loading good files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/HeadlessPlatform.h"
#include "support/PngFixtures.h"
#include "support/TestFiles.h"

namespace {

// Writes damaged, oversized or misnamed files into a temporary folder, loads them through the
// game's own calls and checks what comes back and what is said on standard error. Each entry of
// Cases pairs a function that makes one file with the loader to try and a part of the expected
// message; the first test runs them all, twice each, then loads good files. The second test covers
// pictures of an unexpected size that are still accepted, which must be prepared with the drawn
// size before they are loaded. The byte helpers patch single header fields, so that a file is
// wrong in one chosen way.
std::vector<std::uint8_t> ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, which lets a case write a good file, read it back, patch it and
// write it again. No bytes at all still make an empty file.
void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// For PNG, whose numbers have the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20. The
// four bytes from at must already exist; nothing is checked.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// For BMP and WAV, lowest byte first: 1000000 is 0xF4240 and becomes 40 42 0F 00. Here too the
// four bytes must exist.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 100-byte PNG whose header claims the size: the rest is zeros.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                  'I',  'H', 'D', 'R'};
  bytes.resize(100, 0);
  // The signature takes 8 bytes and the chunk's length and type 8 more, so the width starts at 16
  // and the height at 20. The checksum stays zero, so the size has to be judged before anything
  // verifies or decodes the chunk.
  PutBigEndian(bytes, 16, width);
  PutBigEndian(bytes, 20, height);
  bytes[24] = 8;  // bit depth
  bytes[25] = 6;  // RGBA
  return bytes;
}

// Chooses which of the game's load calls Load makes for a case.
enum class Loader { Picture, Cells, Sound };

struct BadFile {
  const char* name;
  Loader loader;
  // Makes the file in the test's folder and returns the path to load. It runs only inside the
  // test, as the folder does not exist when the table is built.
  std::function<std::string(const TestFolder&, const std::string& name)> write;
  const char* reason;  // a part of the message
};

std::vector<Rgba> Noise(int width, int height) {
  std::vector<Rgba> pixels;
  // Each channel wraps at 256: pixel 7 gets 259 - 256 = 3 for red, 637 - 512 = 125 for green and
  // 91 for blue. The pattern is the same on every run, and every pixel is opaque.
  for (int i = 0; i < width * height; ++i) {
    pixels.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91),
                      static_cast<std::uint8_t>(i * 13), 255});
  }
  return pixels;
}

const std::vector<BadFile> Cases = {
    {"missing.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       return folder.File(name);
     }, "No such file"},
    {"empty.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), {});
       return folder.File(name);
     }, "not a PNG or BMP picture"},
    {"text.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), {'h', 'e', 'l', 'l', 'o'});
       return folder.File(name);
     }, "not a PNG or BMP picture"},
    {"huge.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), PngClaiming(20000, 20000));
       return folder.File(name);
     }, "20000 x 20000 pixels, far larger than any picture the game draws"},
    {"enormous.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), PngClaiming(100000, 100000));
       return folder.File(name);
     }, "100000 x 100000 pixels, far larger"},
    {"wide.bmp", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteBmp(name, 2, 2, Noise(2, 2)));
       PutLittleEndian(bytes, 18, 1'000'000);
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "1000000 x 2 pixels, far larger"},
    {"truncated.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       const std::string file = folder.WritePng(name, 64, 64, Noise(64, 64));
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       return file;
     }, "cut short: its IDAT chunk claims"},
    // A chunk claiming a megabyte in a file of a few hundred bytes once kept libpng reading for
    // minutes.
    {"claims-more.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WritePng(name, 4, 4, Noise(4, 4)));
       PutBigEndian(bytes, 33, 1'065'289);  // the length of the chunk after IHDR
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "chunk claims 1065289 bytes"},
    // Found by the fuzzer: a valid header, a chunk of the wrong length, then two bytes of the next
    // chunk's header. libpng read on past the end for minutes.
    {"ends-in-a-header.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name),
                  {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                   0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x08, 0x06,
                   0x00, 0x00, 0x00, 0x70, 0xe2, 0x95, 0x54, 0x00, 0x00, 0x00, 0x0f, 0x62, 0x4b,
                   0x47, 0x44, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xa0, 0xbd, 0xa7, 0x93, 0x00,
                   0x00, 0x20, 0x00, 0x49, 0x7f, 0x44, 0xae, 0x42, 0x60, 0x82});
       return folder.File(name);
     }, "cut short: it ends before its IEND chunk"},
    {"bad-data.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WritePng(name, 64, 64, Noise(64, 64)));
       for (std::size_t i = 60; i < bytes.size() - 20; ++i) bytes[i] ^= 0x5A;
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "damaged: its IDAT chunk fails its CRC check"},
    // stb_image gives no reason of its own for a block of the reserved type: the message was
    // once built from none, and the game fell.
    {"reserved-block.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), ReservedBlockPng());
       return folder.File(name);
     }, "cannot be decoded: its compressed data is damaged"},
    {"unknown-filter.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       WriteBytes(folder.File(name), UnknownFilterPng());
       return folder.File(name);
     }, "cannot be decoded: invalid filter"},
    // A chunk's type is four bytes of the file: the terminal is shown them escaped.
    {"terminal-commands.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WritePng(name, 4, 4, Noise(4, 4)));
       const std::size_t idat = PngChunkOffsets(bytes).at(1);
       const std::uint8_t commands[] = {0x1b, '[', '2', 'J'};
       std::copy(std::begin(commands), std::end(commands), bytes.begin() + idat + 4);
       PutBigEndian(bytes, idat, 1'000'000);
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "its \\x1B[2J chunk claims 1000000 bytes"},
    {"small-cells.png", Loader::Cells, [](const TestFolder& folder, const std::string& name) {
       return folder.WritePng(name, 10, 10, Noise(10, 10));
     }, "10 x 10 pixels, too small for 2 x 1 cells of 64 x 64"},
    {"truncated.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       const std::string file = folder.WriteWav(name, 0.5);
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       return file;
     }, "cut short: its sound data claims 88200 bytes"},
    // Long enough to be streamed, it is still checked whole before any play reads it.
    {"truncated-music.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       const std::string file = folder.WriteWav(name, 10.5);
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
       return file;
     }, "cut short: its sound data claims 1852200 bytes"},
    {"four-gigabytes.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteWav(name, 0.01));
       PutLittleEndian(bytes, 4, 0xFFFFFFFFu);
       PutLittleEndian(bytes, 40, 0xFFFFFFFFu);
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "cut short: its sound data claims 4294967295 bytes"},
    {"one-sample-a-second.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteWav(name, 0.5));
       PutLittleEndian(bytes, 24, 1);  // the sample rate: 0.5 s of samples would play for 6 hours
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "lasts 22050 s, far longer than anything the game plays (180 s at most)"},
    // SDL's converter overflows on rates of a few megahertz.
    {"five-megahertz.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteWav(name, 0.5));
       PutLittleEndian(bytes, 24, 5'000'000);
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "rate of 5000000 samples a second is far beyond any sound card's (384000 at most)"},
    // A second format chunk that the headers' check reads, where SDL decodes by the first.
    {"two-formats.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteWav(name, 0.5));
       std::vector<std::uint8_t> first(bytes.begin() + 12, bytes.begin() + 36);
       PutLittleEndian(first, 12, 5'000'000);
       bytes.insert(bytes.begin() + 12, first.begin(), first.end());
       PutLittleEndian(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "rate of 5000000 samples a second is far beyond any sound card's"},
    // 0.7 MB of 8-bit samples at 8 kHz, 90 s: played at 44.1 kHz in 16-bit stereo, 16 MB.
    {"long-eight-bit.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       return folder.WriteEightBitWav(name, 1, 8000, std::vector<std::uint8_t>(8000 * 90, 128));
     }, "its samples would take 16 MB, more than the 12 MB a sound decoded whole may"},
    {"no-data.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       std::vector<std::uint8_t> bytes = ReadBytes(folder.WriteWav(name, 0.01));
       bytes.resize(36);
       WriteBytes(folder.File(name), bytes);
       return folder.File(name);
     }, "no sound data"},
    {"picture.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       return folder.WritePng(name, 2, 2, Noise(2, 2));
     }, "not a WAV file"},
    // Read, a FIFO waits for a writer that never comes.
    {"fifo.png", Loader::Picture, [](const TestFolder& folder, const std::string& name) {
       mkfifo(folder.File(name).c_str(), 0600);
       return folder.File(name);
     }, "not a regular file"},
    {"fifo.wav", Loader::Sound, [](const TestFolder& folder, const std::string& name) {
       mkfifo(folder.File(name).c_str(), 0600);
       return folder.File(name);
     }, "not a regular file"},
    {"folder.png", Loader::Cells, [](const TestFolder& folder, const std::string& name) {
       std::filesystem::create_directories(folder.File(name));
       return folder.File(name);
     }, "not a regular file"},
};

int Load(Loader loader, const std::string& file) {
  switch (loader) {
    case Loader::Picture: return LoadGraphic(file.c_str(), 0);
    case Loader::Cells: {
      // Room for the 2 x 1 grid asked for below; a larger grid needs a larger array.
      int cells[2] = {};
      return LoadGraphicCells(file.c_str(), 2, 2, 1, 64, 64, cells, 0);
    }
    case Loader::Sound: return LoadSoundFile(file.c_str(), 3, -1);
  }
  // Neither -1 nor a valid handle, so a loader added without a case above fails the test's
  // expectations.
  return 0;
}

// Steps on by one character after each find, so overlapping matches count too: "aa" occurs twice
// in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class BadFiles : public HeadlessPlatform {
 protected:
  TestFolder folder;
};

TEST_F(BadFiles, EachIsRefusedAndNamedOnceWithItsReasonAndGoodFilesStillLoad) {
  // Without a device a sound could be refused for that reason, which would say nothing about the
  // file.
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  for (const BadFile& bad : Cases) {
    const std::string file = bad.write(folder, bad.name);
    // Capturing starts after the file is made, so only what the loads say is counted.
    testing::internal::CaptureStderr();
    const int first = Load(bad.loader, file);
    // The second load must fail like the first but add nothing to the output, which the counts of
    // one below check.
    const int second = Load(bad.loader, file);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, -1) << bad.name;
    EXPECT_EQ(second, -1) << bad.name;
    EXPECT_EQ(Occurrences(said, file), 1u) << bad.name << " said:\n" << said;
    // One line, the game's: no decoder's own lines beside it.
    EXPECT_EQ(Occurrences(said, "\n"), 1u) << bad.name << " said:\n" << said;
    EXPECT_TRUE(said.starts_with("gachadive: ")) << bad.name << " said:\n" << said;
    EXPECT_NE(said.find(bad.reason), std::string::npos) << bad.name << " said:\n" << said;
  }
  // Checked before the good files are loaded, since those do hold handles: a refused load must
  // leave none behind.
  EXPECT_EQ(platform_control::CountHeldPictures(), 0);
  EXPECT_EQ(platform_control::CountHeldSounds(), 0);
  EXPECT_GT(LoadGraphic(folder.WritePng("good.png", 4, 4, Noise(4, 4)).c_str(), 0), 0);
  EXPECT_GT(LoadSoundFile(folder.WriteWav("good.wav", 0.1).c_str(), 3, -1), 0);
}

// A file's name reaches the terminal as a player reads it: letters of any script as they are, a
// byte that would be a command to the terminal (or is no UTF-8 at all) as \\xNN.
TEST_F(BadFiles, AFileIsNamedWithoutAnyCommandToTheTerminal) {
  struct Name {
    std::string name;
    std::string shown;
  };
  const Name names[] = {
      {"José.png", "José.png"},
      {"Мои игры.png", "Мои игры.png"},
      {"clear\x1b[2J.png", "clear\\x1B[2J.png"},
      {"bell\a\r.png", "bell\\x07\\x0D.png"},
      {"c1-csi\xc2\x9b" "2J.png", "c1-csi\\xC2\\x9B" "2J.png"},
      {"not-utf8-\xff\xc3.png", "not-utf8-\\xFF\\xC3.png"},
  };
  for (const Name& each : names) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGraphic(folder.File(each.name).c_str(), 0), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "gachadive: cannot use " + folder.File(each.shown) + ": No such file or directory\n")
        << each.shown;
  }
}

// Said of a file, whatever was decoded before it: stb_image's reason is kept per thread, and was
// once the reason of an earlier file, or none.
TEST_F(BadFiles, AFileIsNamedWithItsOwnReasonWhateverFailedBeforeIt) {
  const auto reasonFor = [this](const std::string& name, const Bytes& bytes) {
    WriteBytes(folder.File(name), bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGraphic(folder.File(name).c_str(), 0), -1) << name;
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string start = "gachadive: cannot use " + folder.File(name) + ": ";
    EXPECT_TRUE(said.starts_with(start)) << said;
    return said.substr(std::min(said.size(), start.size()));
  };
  const std::string alone = reasonFor("first.png", ReservedBlockPng());
  EXPECT_EQ(reasonFor("filter.png", UnknownFilterPng()), "cannot be decoded: invalid filter\n");
  EXPECT_EQ(reasonFor("after-a-filter.png", ReservedBlockPng()), alone);
  EXPECT_EQ(alone, "cannot be decoded: its compressed data is damaged\n");
}

// Every PNG with one bit flipped anywhere, its chunks' CRCs as they were (damage in a file), and
// every one flipped within its compressed data with the CRC written again (damage before a tool
// wrote the chunk, which only zlib's Adler-32 shows): none is ever drawn.
TEST_F(BadFiles, APngWithAnyBitFlippedIsRefusedNeverDrawnDamaged) {
  const std::vector<std::uint8_t> good = ReadBytes(folder.WritePng("good.png", 6, 5, Noise(6, 5)));
  ASSERT_GT(LoadGraphic(folder.File("good.png").c_str(), 0), 0);
  const std::size_t idat = PngChunkOffsets(good).at(1);
  struct Flip {
    std::size_t at;
    bool crcWritten;
  };
  std::vector<Flip> flips;
  for (std::size_t at = 0; at < good.size(); ++at) flips.push_back({at, false});
  const std::size_t idatData = idat + 8;
  const std::size_t idatEnd = good.size() - 12 - 4;  // IDAT's CRC, then IEND
  const auto inflatedAt = [idatData, idatEnd](const std::vector<std::uint8_t>& png) {
    return Inflated(Bytes(png.begin() + static_cast<std::ptrdiff_t>(idatData),
                          png.begin() + static_cast<std::ptrdiff_t>(idatEnd)));
  };
  for (std::size_t at = idatData; at < idatEnd; ++at) flips.push_back({at, true});
  int drawn = 0;
  for (const Flip& flip : flips) {
    std::vector<std::uint8_t> bytes = good;
    bytes[flip.at] ^= static_cast<std::uint8_t>(1 << (flip.at % 8));
    if (flip.crcWritten) RewritePngChunkCrc(bytes, idat);
    // A bit that zlib itself never reads (the padding after the last block) damages nothing.
    if (flip.crcWritten && inflatedAt(bytes) == inflatedAt(good)) continue;
    const std::string name = "flip-" + std::to_string(flip.at) + (flip.crcWritten ? "-crc.png" : ".png");
    WriteBytes(folder.File(name), bytes);
    testing::internal::CaptureStderr();
    const int picture = LoadGraphic(folder.File(name).c_str(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    if (picture != -1) ++drawn;
    EXPECT_EQ(picture, -1) << "byte " << flip.at << (flip.crcWritten ? ", CRC written" : "");
    EXPECT_EQ(Occurrences(said, "\n"), 1u) << said;
  }
  EXPECT_EQ(drawn, 0) << "of " << flips.size();
}

// The checksums are checked, not the layout: pictures of every way PNG packs rows still draw, their
// pixels as written (grey of 1 bit, 16-bit RGB, and RGB interlaced in seven passes).
TEST_F(BadFiles, PngsOfEveryRowLayoutStillDraw) {
  struct Layout {
    const char* name;
    int depth, colour;
    bool interlaced;
  };
  constexpr int Width = 13, Height = 11;
  const auto white = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; };
  for (const Layout& layout : {Layout{"grey-1-bit", 1, 0, false}, Layout{"rgb-16-bit", 16, 2, false},
                               Layout{"rgb-interlaced", 8, 2, true}}) {
    // Each pass's rows, filter 0, pixels left to right; one pass over the whole when not interlaced.
    struct Pass {
      int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        layout.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                          : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes rows;
    for (const Pass& pass : passes) {
      if (pass.x0 >= Width) continue;
      for (int y = pass.y0; y < Height; y += pass.dy) {
        rows.push_back(0);
        int bits = 0, packed = 0;
        for (int x = pass.x0; x < Width; x += pass.dx) {
          if (layout.depth == 1) {
            packed = packed << 1 | (white(x, y) ? 1 : 0);
            if (++bits == 8) rows.push_back(static_cast<std::uint8_t>(packed)), bits = 0, packed = 0;
          } else {
            for (int sample = 0; sample < 3; ++sample) {
              for (int byte = 0; byte < layout.depth / 8; ++byte) rows.push_back(white(x, y) ? 255 : 0);
            }
          }
        }
        if (bits > 0) rows.push_back(static_cast<std::uint8_t>(packed << (8 - bits)));
      }
    }
    const std::string file = folder.File(std::string(layout.name) + ".png");
    WriteBytes(file, PngWithData(Width, Height, layout.depth, layout.colour, layout.interlaced, Deflated(rows)));
    const int picture = LoadGraphic(file.c_str(), 0);
    ASSERT_GT(picture, 0) << layout.name;
    ClearDrawTarget();
    DrawRectangle(0, 0, Width, Height, MakeColour(255, 0, 0), FilledRectangle);
    DrawGraphic(0, 0, picture, Opaque);
    const platform_control::Pixels pixels = BackBufferPixels();
    int wrong = 0;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        wrong += (pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x] == (white(x, y) ? 0xFFFFFFu : 0u)) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0) << layout.name;
  }
}

// Up to twice the size each way, art made for sharper scaling, is still drawn; beyond it a file is
// refused (RefusedFilesTest). One that is drawn is never said to be of no use.
TEST_F(BadFiles, APictureOfAnotherSizeThanTheGameDrawsIsNamedButStillDrawn) {
  struct Case {
    const char* name;
    int width, height;  // the file's
    int drawnWidth, drawnHeight;
    bool prepared;  // else loaded with the size it is drawn at, as the title and the pause are
    bool bmp = false;
  };
  const Case cases[] = {{"back.png", 10, 10, 9600, 540, true},
                        {"orb.png", 128, 128, 64, 64, true},
                        {"title.png", 1920, 1080, 960, 540, false},
                        // The game reads a picture by its bytes, whatever its name says.
                        {"pause.png", 64, 90, 960, 540, false, true}};
  platform_control::SetFileSettleTime(0);
  for (const Case& c : cases) {
    const std::string file = c.bmp ? folder.WriteBmp(c.name, c.width, c.height, Noise(c.width, c.height))
                                   : folder.WritePng(c.name, c.width, c.height, Noise(c.width, c.height));
    testing::internal::CaptureStderr();
    int picture = 0;
    if (c.prepared) {
      ASSERT_EQ(PrepareGraphic(file.c_str(), c.drawnWidth, c.drawnHeight), 0) << c.name;
      while (!platform_control::PreparedFilesReady()) PresentFrame();
      picture = LoadGraphic(file.c_str(), 0);
    } else {
      picture = LoadGraphicDrawnAt(file.c_str(), c.drawnWidth, c.drawnHeight);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GT(picture, 0) << c.name;
    int width = 0, height = 0;
    GetGraphicSize(picture, &width, &height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    const std::string named = "gachadive: using " + file + " as it is: " + std::to_string(c.width) + " x " +
                              std::to_string(c.height) + " pixels where the game draws " +
                              std::to_string(c.drawnWidth) + " x " + std::to_string(c.drawnHeight) + "\n";
    EXPECT_EQ(said, named);
  }
  platform_control::SetFileSettleTime(2000);
}

}  // namespace
