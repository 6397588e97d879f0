// Checks on a picture or sound file's bytes before it is decoded, and the one place that tells
// the player's terminal about a file the game cannot use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace platform_internal {

// The largest picture the game draws is the 9600 x 540 stage; anything far beyond it is refused
// before a decoder allocates for it (a 100-byte PNG may claim 20000 x 20000).
constexpr long long MaxPictureSide = 16384;
constexpr long long MaxPicturePixels = 16LL * 1024 * 1024;
// Sounds are held as 44.1 kHz 16-bit stereo. The longest music is about a minute; ten minutes is
// far beyond it, whether the file holds it as it is played or at a rate or width to be converted
// (a few bytes of a WAV claiming one sample a second would become megabytes).
constexpr long long PlaybackBytesPerSecond = 44100LL * 4;
constexpr long long MaxSoundDataBytes = 10LL * 60 * PlaybackBytesPerSecond;

enum class PictureKind { Png, Bmp };

struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  long long width = 0;
  long long height = 0;
};

// The kind and size a PNG or BMP file states in its header, or why it cannot be used.
std::variant<PictureHeader, std::string> ReadPictureHeader(std::span<const std::uint8_t> bytes);

// Why a WAV file cannot be used (not RIFF WAVE, no usable format, no sound data, data cut short,
// or longer than the game could ever play), or an empty string when its chunks hold what they
// claim.
std::string CheckWave(std::span<const std::uint8_t> bytes);

// Names the file and the reason on standard error, once per file for the whole run: a file
// reported by either call is not named again by the other.
void ReportUnusableFile(const std::string& path, const std::string& reason);
// A game file found nowhere, with every place it was looked for.
void ReportMissingFile(const std::string& path, const std::string& placesTried);

}  // namespace platform_internal
