// Files the game cannot use: each is refused (or, where it can still be drawn, loaded) with its
// path and the reason named once on standard error, and the platform goes on loading good files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 100-byte PNG whose header claims the size: the rest is zeros.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                  'I',  'H', 'D', 'R'};
  bytes.resize(100, 0);
  PutBigEndian(bytes, 16, width);
  PutBigEndian(bytes, 20, height);
  bytes[24] = 8;  // bit depth
  bytes[25] = 6;  // RGBA
  return bytes;
}

enum class Loader { Picture, Cells, Sound };

struct BadFile {
  const char* name;
  Loader loader;
  std::function<std::string(const TestFolder&, const std::string& name)> write;
  const char* reason;  // a part of the message
};

std::vector<Rgba> Noise(int width, int height) {
  std::vector<Rgba> pixels;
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
     }, "cannot be decoded"},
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
      int cells[2] = {};
      return LoadGraphicCells(file.c_str(), 2, 2, 1, 64, 64, cells, 0);
    }
    case Loader::Sound: return LoadSoundFile(file.c_str(), 3, -1);
  }
  return 0;
}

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
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  for (const BadFile& bad : Cases) {
    const std::string file = bad.write(folder, bad.name);
    testing::internal::CaptureStderr();
    const int first = Load(bad.loader, file);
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
  EXPECT_EQ(platform_control::CountHeldPictures(), 0);
  EXPECT_EQ(platform_control::CountHeldSounds(), 0);
  EXPECT_GT(LoadGraphic(folder.WritePng("good.png", 4, 4, Noise(4, 4)).c_str(), 0), 0);
  EXPECT_GT(LoadSoundFile(folder.WriteWav("good.wav", 0.1).c_str(), 3, -1), 0);
}

// Up to twice the size each way, art made for sharper scaling, is still drawn; beyond it a file is
// refused (RefusedFilesTest).
TEST_F(BadFiles, APictureOfAnotherSizeThanTheGameDrawsIsNamedButStillDrawn) {
  struct Case {
    const char* name;
    int width, height;  // the file's
    int drawnWidth, drawnHeight;
  };
  const Case cases[] = {{"back.png", 10, 10, 9600, 540}, {"orb.png", 128, 128, 64, 64}};
  platform_control::SetFileSettleTime(0);
  for (const Case& c : cases) {
    const std::string file = folder.WritePng(c.name, c.width, c.height, Noise(c.width, c.height));
    testing::internal::CaptureStderr();
    ASSERT_EQ(PrepareGraphic(file.c_str(), c.drawnWidth, c.drawnHeight), 0) << c.name;
    while (!platform_control::PreparedFilesReady()) PresentFrame();
    const int picture = LoadGraphic(file.c_str(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GT(picture, 0) << c.name;
    const std::string named = file + ": " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                              " pixels where the game draws " + std::to_string(c.drawnWidth) + " x " +
                              std::to_string(c.drawnHeight) + "\n";
    EXPECT_NE(said.find(named), std::string::npos) << said;
  }
  platform_control::SetFileSettleTime(2000);
}

}  // namespace
