// Small pictures and sounds written for a test, in a folder of its own that is removed after.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Rgba {
  std::uint8_t r, g, b, a;
};

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path; }
  std::string File(const std::string& name) const { return (path / name).string(); }

  // Pixels row by row; PNG keeps the alpha, BMP is written without alpha.
  std::string WritePng(const std::string& name, int width, int height,
                       const std::vector<Rgba>& pixels) const;
  std::string WriteBmp(const std::string& name, int width, int height,
                       const std::vector<Rgba>& pixels) const;
  // A 16-bit stereo WAV of a quiet tone.
  std::string WriteWav(const std::string& name, double seconds) const;
  // A 16-bit WAV of these samples (channels interleaved), with a chunk of odd length between its
  // format and its data, as some tools leave one: the samples begin past byte 44.
  std::string WriteWavSamples(const std::string& name, int channels, int rate,
                              const std::vector<std::int16_t>& samples) const;
  // An 8-bit WAV of these samples (unsigned, 128 silent, channels interleaved).
  std::string WriteEightBitWav(const std::string& name, int channels, int rate,
                               const std::vector<std::uint8_t>& samples) const;

 private:
  std::filesystem::path path;
};

std::vector<Rgba> Filled(int width, int height, Rgba colour);
