// Header checks written by hand: SDL_image and SDL_mixer offer no way to read a file's stated
// size without decoding it, and SDL reads a WAV whose data is cut short without complaint. PNG's
// chunk CRCs are checked here too: stb_image skips them, and zlib, which has crc32, is not among
// the Windows and web builds' libraries.
#include "platform/files/Files.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace platform_internal {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
  // shifted into the sign bit. The caller makes sure that four bytes are there.
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[1]} << 8 | bytes[0];
}

std::uint16_t LittleEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  // The size is compared first, so bytes too short for the text give false and are not read past
  // their end.
  return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, text, length) == 0;
}

// CRC-32 as PNG and zlib define it (polynomial 0xEDB88320, reflected), a byte at a time by table.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) c = CrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr std::size_t PngSignatureBytes = 8;
constexpr std::size_t PngLengthTypeAndCheck = 12;

// A chunk's type as the terminal may show it: it is four bytes of the file.
std::string ChunkType(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return PrintableBytes(std::string_view(reinterpret_cast<const char*>(bytes.data() + offset + 4), 4));
}

// A chunk whose bytes differ from its CRC: damaged, though a decoder that skips the CRC would
// draw it. Run on a file whose chunks all lie within it (PngCutShort found nothing).
std::string PngChunkDamaged(std::span<const std::uint8_t> bytes) {
  for (std::size_t offset = PngSignatureBytes; offset + 8 <= bytes.size();) {
    const std::size_t length = BigEndian32(bytes.data() + offset);
    const std::uint32_t stated = BigEndian32(bytes.data() + offset + 8 + length);
    if (Crc32(bytes.subspan(offset + 4, 4 + length)) != stated) {
      return "damaged: its " + ChunkType(bytes, offset) + " chunk fails its CRC check";
    }
    if (StartsWith(bytes, offset + 4, "IEND")) return {};
    offset += PngLengthTypeAndCheck + length;
  }
  return {};
}

// A chunk that claims more bytes than the file holds, or a file that ends before its IEND chunk:
// libpng goes on reading past the end of the bytes it was given, for as long as a chunk claims or
// a header it never got says, which can take it minutes.
std::string PngCutShort(std::span<const std::uint8_t> bytes) {
  for (std::size_t offset = PngSignatureBytes; offset + 8 <= bytes.size();) {
    const std::uint64_t claimed = BigEndian32(bytes.data() + offset);
    const std::uint64_t held = bytes.size() - offset - 8;
    if (claimed + 4 > held) {
      return "cut short: its " + ChunkType(bytes, offset) + " chunk claims " + std::to_string(claimed) +
             " bytes, the file holds " + std::to_string(held < 4 ? 0 : held - 4);
    }
    if (StartsWith(bytes, offset + 4, "IEND")) return {};
    offset += PngLengthTypeAndCheck + claimed;
  }
  return "cut short: it ends before its IEND chunk";
}

std::variant<PictureHeader, std::string> PngHeader(std::span<const std::uint8_t> bytes) {
  // Signature, then the IHDR chunk: length, type, width and height, big-endian.
  if (bytes.size() < 24 || !StartsWith(bytes, 12, "IHDR")) return "PNG without its IHDR header";
  return PictureHeader{PictureKind::Png, BigEndian32(bytes.data() + 16),
                       BigEndian32(bytes.data() + 20)};
}

std::variant<PictureHeader, std::string> BmpHeader(std::span<const std::uint8_t> bytes) {
  // 26 bytes reach to the end of the 32-bit height at offset 22, so both header forms below can be
  // read.
  if (bytes.size() < 26) return "BMP cut short in its header";
  const std::uint32_t infoSize = LittleEndian32(bytes.data() + 14);
  if (infoSize == 12) {  // the old OS/2 header: 16-bit sizes
    return PictureHeader{PictureKind::Bmp, LittleEndian16(bytes.data() + 18),
                         LittleEndian16(bytes.data() + 20)};
  }
  // A negative height means rows stored top to bottom.
  const auto width = static_cast<std::int32_t>(LittleEndian32(bytes.data() + 18));
  const auto height = static_cast<std::int32_t>(LittleEndian32(bytes.data() + 22));
  // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
  // in 32 bits. A height of -540 becomes 540; a negative width is left for ReadPictureSize to
  // refuse.
  return PictureHeader{PictureKind::Bmp, width, height < 0 ? -static_cast<long long>(height) : height};
}

// Bytes of 44.1 kHz 16-bit stereo that the sound data becomes.
long double PlaybackBytes(std::uint64_t dataBytes, const WaveData& format) {
  // One second of 8-bit mono at 22050 Hz is 22050 bytes, thus 22050 frames, and comes out as
  // PlaybackBytesPerSecond. Channels, bits and rate must not be zero, which CheckWaveData makes
  // sure of before it calls this.
  const long double frames = static_cast<long double>(dataBytes) * 8 / (format.channels * format.bits);
  return frames * PlaybackBytesPerSecond / format.rate;
}

std::string CheckWaveData(std::uint64_t claimed, std::uint64_t held, const WaveData& format) {
  if (format.channels == 0 || format.rate == 0 || format.bits == 0) {
    return "its format states no channels, rate or sample width";
  }
  if (std::string problem = CheckSoundRate(format.rate); !problem.empty()) return problem;
  if (claimed > held) {
    return "cut short: its sound data claims " + std::to_string(claimed) + " bytes, the file holds " +
           std::to_string(held);
  }
  if (claimed == 0) return "it holds no sound";
  if (const long double bytes = PlaybackBytes(claimed, format); bytes > MaxSoundDataBytes) {
    return "its sound lasts " + std::to_string(static_cast<long long>(bytes / PlaybackBytesPerSecond)) +
           " s, far longer than anything the game plays (" + std::to_string(MaxSoundSeconds) +
           " s at most)";
  }
  return {};
}

}  // namespace

std::string CheckSoundRate(std::uint32_t rate) {
  if (rate <= MaxSoundRate) return {};
  return "its rate of " + std::to_string(rate) + " samples a second is far beyond any sound card's (" +
         std::to_string(MaxSoundRate) + " at most)";
}

long double PlaybackBytes(const WaveData& wave) { return PlaybackBytes(wave.bytes, wave); }

// Needs only the start of a file, which is all that ReadPictureFileSize passes in, so it cannot
// tell whether the rest is there. ReadPictureHeader adds that check for PNG and needs the whole
// file.
std::variant<PictureHeader, std::string> ReadPictureSize(std::span<const std::uint8_t> bytes) {
  std::variant<PictureHeader, std::string> header;
  if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) {
    header = PngHeader(bytes);
  } else if (StartsWith(bytes, 0, "BM")) {
    header = BmpHeader(bytes);
  } else {
    return "not a PNG or BMP picture";
  }
  if (const auto* size = std::get_if<PictureHeader>(&header)) {
    if (size->width <= 0 || size->height <= 0) return "its header states no pixels";
    // The sides are tested first, so the product is formed only from two sides within
    // MaxPictureSide.
    if (size->width > MaxPictureSide || size->height > MaxPictureSide ||
        size->width * size->height > MaxPicturePixels) {
      return "its header states " + std::to_string(size->width) + " x " +
             std::to_string(size->height) + " pixels, far larger than any picture the game draws";
    }
  }
  return header;
}

std::variant<PictureHeader, std::string> ReadPictureHeader(std::span<const std::uint8_t> bytes) {
  auto header = ReadPictureSize(bytes);
  if (const auto* size = std::get_if<PictureHeader>(&header); size != nullptr && size->kind == PictureKind::Png) {
    if (std::string problem = PngCutShort(bytes); !problem.empty()) return problem;
    if (std::string problem = PngChunkDamaged(bytes); !problem.empty()) return problem;
  }
  return header;
}

// Walks the chunks through read, which must fill the whole span or return false; this lets
// CheckWave serve it from memory and ReadWaveFileHeaders from an open file. The format chunk has
// to come before the sound data.
std::variant<WaveData, std::string> ReadWaveHeaders(std::uint64_t size, const ReadAt& read) {
  std::array<std::uint8_t, 16> header{};
  const std::span<std::uint8_t> riff(header.data(), 12);
  if (!read(0, riff) || !StartsWith(riff, 0, "RIFF") || !StartsWith(riff, 8, "WAVE")) {
    return NotAWave;
  }
  std::optional<WaveData> format;
  std::uint64_t offset = 12;
  const std::span<std::uint8_t> chunk(header.data(), 8);
  while (offset + 8 <= size && read(offset, chunk)) {
    const std::uint64_t claimed = LittleEndian32(header.data() + 4);
    // Cannot go below zero, as the loop condition has found room for the 8-byte chunk header.
    const std::uint64_t held = size - offset - 8;
    if (StartsWith(chunk, 0, "fmt ") && claimed >= 16 && held >= 16) {
      // This overwrites the chunk header in the same buffer, so the chunk's size has to be taken
      // into claimed beforehand; the step to the next chunk still needs it.
      if (!read(offset + 8, header)) break;
      format = WaveData{LittleEndian16(header.data()), LittleEndian16(header.data() + 2),
                        LittleEndian32(header.data() + 4), LittleEndian16(header.data() + 14)};
    } else if (StartsWith(chunk, 0, "data")) {
      if (!format) return "its sound data comes before its format";
      if (std::string problem = CheckWaveData(claimed, held, *format); !problem.empty()) return problem;
      format->offset = offset + 8;
      format->bytes = claimed;
      return *format;
    }
    // A 5-byte chunk at offset 12 is followed by one at 12 + 8 + 5 + 1 = 26. In 64 bits a huge
    // claim does not wrap back into the file but ends the loop.
    offset += 8 + claimed + (claimed & 1);  // chunks are padded to an even length
  }
  return "no sound data";
}

std::string CheckWave(std::span<const std::uint8_t> bytes) {
  const auto readBytes = [bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
    // Refuses a read that would run past the end, which ReadWaveHeaders takes as the end of the
    // chunks, or as no WAV at all if it is the first read.
    if (offset + into.size() > bytes.size()) return false;
    std::memcpy(into.data(), bytes.data() + offset, into.size());
    return true;
  };
  const auto wave = ReadWaveHeaders(bytes.size(), readBytes);
  const auto* problem = std::get_if<std::string>(&wave);
  return problem == nullptr ? std::string() : *problem;
}

}  // namespace platform_internal
