/*
 * Writes pictures and sounds as real files into a randomly named folder under the system's
 * temporary directory, which lives as long as its TestFolder object. A writer resolves the name
 * against that folder, writes the file and hands back its full path. Pictures go through stb,
 * while the WAV headers are put together by hand from one little-endian helper, so the chunk sizes
 * are worked out before the first sample is written.
 */
#include "support/TestFiles.h"

#include <stb/stb_image_write.h>

#include <cmath>
#include <fstream>
#include <random>

namespace {

// Low byte first, whatever the host's order: 44100 (0xAC44) in 2 bytes goes out as 0x44, 0xAC.
// Higher bytes are dropped, and bytes must not exceed 4, as a 32-bit value cannot be shifted by
// 32.
void WriteLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

TestFolder::TestFolder() {
  std::random_device entropy;
  // Two random numbers in the name keep test processes running side by side out of one another's
  // folders.
  path = std::filesystem::temp_directory_path() /
         ("gachadive-test-" + std::to_string(entropy()) + std::to_string(entropy()));
  std::filesystem::create_directories(path);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal; an exception leaving a
  // destructor would end the test program.
  std::filesystem::remove_all(path, ignored);
}

std::string TestFolder::WritePng(const std::string& name, int width, int height,
                                 const std::vector<Rgba>& pixels) const {
  const std::string file = File(name);
  // The name may hold a subfolder, as in music/title.wav, and stb does not create one.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // Rgba is four single bytes without padding, so the vector is already the packed layout stb
  // reads; the last argument is the bytes from one row to the next.
  stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4);
  return file;
}

std::string TestFolder::WriteBmp(const std::string& name, int width, int height,
                                 const std::vector<Rgba>& pixels) const {
  std::vector<std::uint8_t> rgb;
  for (const Rgba& pixel : pixels) rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
  const std::string file = File(name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  stbi_write_bmp(file.c_str(), width, height, 3, rgb.data());
  return file;
}

std::string TestFolder::WriteWav(const std::string& name, double seconds) const {
  constexpr int Rate = 44100;
  // A part of a frame is cut off. One second gives 44100 frames of 4 bytes, 176400 bytes of data.
  const auto frames = static_cast<std::uint32_t>(seconds * Rate);
  const std::string file = File(name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples. One second gives 176436.
  WriteLittleEndian(out, 36 + frames * 4, 4);
  out.write("WAVEfmt ", 8);
  WriteLittleEndian(out, 16, 4);
  WriteLittleEndian(out, 1, 2);  // PCM
  WriteLittleEndian(out, 2, 2);
  WriteLittleEndian(out, Rate, 4);
  WriteLittleEndian(out, Rate * 4, 4);
  WriteLittleEndian(out, 4, 2);
  WriteLittleEndian(out, 16, 2);
  out.write("data", 4);
  WriteLittleEndian(out, frames * 4, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // A 440 Hz sine at about a tenth of full scale, the same sample for left and right.
    const auto sample = static_cast<std::int16_t>(3000 * std::sin(i * 2 * 3.14159265 * 440 / Rate));
    WriteLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    WriteLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  }
  return file;
}

std::string TestFolder::WriteWavSamples(const std::string& name, int channels, int rate,
                                        const std::vector<std::int16_t>& samples) const {
  // The length is given because the text holds zero bytes, at which a plain C string would end: 4
  // of name, 4 of size (3), 3 of text.
  const std::string note("IART\3\0\0\0abc", 11);  // a LIST chunk's text, odd: one byte of padding
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const std::string file = File(name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  const std::size_t listBytes = 8 + 4 + note.size() + 1;
  // With the 11-byte note the LIST chunk takes 8 + 4 + 11 + 1 = 24 bytes, so two samples give 4 +
  // 24 + 24 + 8 + 4 = 64, and the samples begin at byte 68.
  WriteLittleEndian(out, static_cast<std::uint32_t>(4 + 24 + listBytes + 8 + dataBytes), 4);
  out.write("WAVEfmt ", 8);
  WriteLittleEndian(out, 16, 4);
  WriteLittleEndian(out, 1, 2);  // PCM
  WriteLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
  WriteLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
  WriteLittleEndian(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
  WriteLittleEndian(out, static_cast<std::uint32_t>(channels * 2), 2);
  WriteLittleEndian(out, 16, 2);
  out.write("LIST", 4);
  // The size is 15, without the padding byte: a reader has to round it up to 16 to find the data
  // chunk.
  WriteLittleEndian(out, static_cast<std::uint32_t>(4 + note.size()), 4);
  out.write("INFO", 4);
  out.write(note.data(), static_cast<std::streamsize>(note.size()));
  out.put(0);
  out.write("data", 4);
  WriteLittleEndian(out, dataBytes, 4);
  for (std::int16_t sample : samples) WriteLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return file;
}

// No subfolder is created here, so the name must lie in a folder that exists already.
std::string TestFolder::WriteEightBitWav(const std::string& name, int channels, int rate,
                                        const std::vector<std::uint8_t>& samples) const {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size());
  const std::string file = File(name);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // Padding counts in the RIFF size but not in the data chunk's own: 3 samples give 40 here and 3
  // there.
  WriteLittleEndian(out, 4 + 24 + 8 + dataBytes + (dataBytes & 1), 4);
  out.write("WAVEfmt ", 8);
  WriteLittleEndian(out, 16, 4);
  WriteLittleEndian(out, 1, 2);  // PCM
  WriteLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
  WriteLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
  WriteLittleEndian(out, static_cast<std::uint32_t>(rate * channels), 4);
  WriteLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
  WriteLittleEndian(out, 8, 2);
  out.write("data", 4);
  WriteLittleEndian(out, dataBytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  if ((dataBytes & 1) != 0) out.put(0);
  return file;
}

std::vector<Rgba> Filled(int width, int height, Rgba colour) {
  return std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour);
}
