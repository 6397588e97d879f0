// Reading a file the game uses and turning its bytes into pixels or samples, or opening a face. Touches no renderer
// and no shared state, so it may run on the background thread.
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <variant>

#include "platform/files/Files.h"

// PNG files are decoded by stb_image: the browser and Windows builds' SDL_image decodes with it
// too, so every build sees the same pixels.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC  // the tests link Debian's libstb, which holds the same functions
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS platform_internal::MaxPictureSide
#include <stb_image.h>


namespace platform_internal {
namespace {

using RWopsOwner = Owned<SDL_RWops, SDL_RWclose>;

Uint32* Row(SDL_Surface& surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                   static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

constexpr Uint32 AlphaMask = 0xFF000000u;

// A picture without transparency of its own leaves pure black out: every pixel that is exactly
// (0, 0, 0), whichever palette entry or value it came from. True if there was any.
bool KeyOutPureBlack(SDL_Surface& surface) {
  bool keyed = false;
  for (int y = 0; y < surface.h; ++y) {
    Uint32* row = Row(surface, y);
    for (int x = 0; x < surface.w; ++x) {
      if ((row[x] & ~AlphaMask) == 0) {
        row[x] = 0;
        keyed = true;
      }
    }
  }
  return keyed;
}

// Gives each fully transparent pixel the mean colour of its visible neighbours (alpha stays 0):
// smoothing then mixes an edge with its own colour instead of the black behind the key.
void BleedIntoTransparent(SDL_Surface& surface) {
  const SurfaceOwner original(SDL_DuplicateSurface(&surface));
  if (!original) return;
  for (int y = 0; y < surface.h; ++y) {
    Uint32* row = Row(surface, y);
    for (int x = 0; x < surface.w; ++x) {
      if ((row[x] & AlphaMask) != 0) continue;
      unsigned red = 0, green = 0, blue = 0, count = 0;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, surface.h - 1); ++ny) {
        const Uint32* near = Row(*original, ny);
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, surface.w - 1); ++nx) {
          if ((near[nx] & AlphaMask) == 0) continue;
          red += near[nx] >> 16 & 0xFF;
          green += near[nx] >> 8 & 0xFF;
          blue += near[nx] & 0xFF;
          ++count;
        }
      }
      if (count > 0) row[x] = (red / count) << 16 | (green / count) << 8 | blue / count;
    }
  }
}

// One ARGB8888 copy in which transparency is alpha. A PNG with alpha keeps it, a colour key the
// file sets becomes alpha 0, and anything else leaves pure black out.
DecodedPicture Normalise(SurfaceOwner loaded) {
  DecodedPicture decoded;
  const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) != SDL_FALSE;
  const bool fileKey = !hasAlpha && SDL_HasColorKey(loaded.get()) == SDL_TRUE;
  if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888) {
    decoded.pixels = std::move(loaded);
  } else {
    decoded.pixels.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!decoded.pixels) {
      decoded.problem = std::string("cannot be converted: ") + SDL_GetError();
      return decoded;
    }
  }
  if (fileKey) {
    decoded.colourKeyed = true;
  } else if (!hasAlpha) {
    decoded.colourKeyed = KeyOutPureBlack(*decoded.pixels);
  }
  if (decoded.colourKeyed) BleedIntoTransparent(*decoded.pixels);
  decoded.opaque = OpaqueWithin(*decoded.pixels, {0, 0, decoded.pixels->w, decoded.pixels->h});
  return decoded;
}

// stb_image keeps the reason for its latest failure per thread and never clears it, and a few of
// its failures (a compressed block of the reserved type) set none: the reason is forgotten
// before each call, so that a failure never carries a reason left from an earlier file.
void ForgetStbFailure() { stbi__g_failure_reason = nullptr; }

std::string StbFailure() {
  const char* reason = stbi_failure_reason();
  return std::string("cannot be decoded: ") +
         (reason != nullptr && *reason != '\0' ? reason : "its compressed data is damaged");
}

// SDL's error is kept per thread too, and may be an earlier call's: cleared before each decoding.
std::string SdlFailure() {
  const char* reason = SDL_GetError();
  return std::string("cannot be decoded: ") + (*reason != '\0' ? reason : "its data is damaged");
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Adler-32 as zlib defines it, written here since zlib is not among the Windows and web builds'
// libraries: sums taken modulo 65521, 5552 bytes at a time so that neither overflows.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t Modulus = 65521;
  constexpr std::size_t MostBeforeModulo = 5552;
  std::uint32_t a = 1, b = 0;
  for (std::size_t start = 0; start < bytes.size(); start += MostBeforeModulo) {
    const std::size_t end = std::min(bytes.size(), start + MostBeforeModulo);
    for (std::size_t i = start; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= Modulus;
    b %= Modulus;
  }
  return b << 16 | a;
}

// The bytes a PNG's compressed data must inflate to: a filter byte and the packed samples of each
// row, for each of the seven passes when interlaced.
std::size_t FilteredPngBytes(std::span<const std::uint8_t> bytes) {
  const std::uint64_t width = BigEndian32(bytes.data() + 16), height = BigEndian32(bytes.data() + 20);
  const unsigned depth = bytes[24], colour = bytes[25];
  const unsigned samples = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  const auto rows = [&](std::uint64_t passWidth, std::uint64_t passHeight) -> std::uint64_t {
    if (passWidth == 0 || passHeight == 0) return 0;
    return passHeight * (1 + (passWidth * samples * depth + 7) / 8);
  };
  if (bytes[28] == 0) return rows(width, height);
  constexpr std::array<int, 7> StartX{0, 4, 0, 2, 0, 1, 0}, StartY{0, 0, 4, 0, 2, 0, 1};
  constexpr std::array<int, 7> StepX{8, 8, 4, 4, 2, 2, 1}, StepY{8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (std::size_t pass = 0; pass < 7; ++pass) {
    total += rows((width + StepX[pass] - 1 - StartX[pass]) / StepX[pass],
                  (height + StepY[pass] - 1 - StartY[pass]) / StepY[pass]);
  }
  return total;
}

// stb_image inflates a PNG's data without checking zlib's Adler-32, so a damaged file could be
// drawn damaged: the data is inflated here first, into exactly the bytes its header calls for, and
// held to its checksum. Run on a file whose chunks ReadPictureHeader has checked.
std::string CompressedDataDamaged(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> compressed;
  for (std::size_t offset = 8; offset + 8 <= bytes.size();) {
    const std::size_t length = BigEndian32(bytes.data() + offset);
    if (length > bytes.size() - offset - 8) break;
    if (std::memcmp(bytes.data() + offset + 4, "IDAT", 4) == 0) {
      compressed.insert(compressed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 8),
                        bytes.begin() + static_cast<std::ptrdiff_t>(offset + 8 + length));
    }
    if (std::memcmp(bytes.data() + offset + 4, "IEND", 4) == 0) break;
    offset += 12 + length;
  }
  if (bytes.size() < 29 || compressed.size() < 6) return "cannot be decoded: it holds no picture data";
  std::vector<std::uint8_t> filtered(FilteredPngBytes(bytes));
  ForgetStbFailure();
  const int inflated = stbi_zlib_decode_buffer(
      reinterpret_cast<char*>(filtered.data()), static_cast<int>(filtered.size()),
      reinterpret_cast<const char*>(compressed.data()), static_cast<int>(compressed.size()));
  if (inflated < 0) return StbFailure();
  // The checksum is the stream's last four bytes, of the data it inflates to.
  const std::uint32_t stated = BigEndian32(compressed.data() + compressed.size() - 4);
  if (Adler32(std::span(filtered).first(static_cast<std::size_t>(inflated))) != stated) {
    return "damaged: its compressed data fails its Adler-32 check";
  }
  return {};
}

// A WAV's samples in the open device's format. SDL_mixer would convert them in one buffer sized
// for every step of the conversion at once (8-bit mono at 8 kHz held 137 MB for its 32 MB of
// samples); SDL's stream converts a piece at a time into a buffer of the samples' own size.
Mix_Chunk* WaveForDevice(std::span<const std::uint8_t> bytes, std::string& problem) {
  SDL_AudioSpec file{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &file,
                     &samples, &length) == nullptr) {
    problem = SdlFailure();
    return nullptr;
  }
  Owned<Uint8, SDL_FreeWAV> read(samples);
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const auto Chunk = [&problem](Uint8* held, Uint32 heldBytes) -> Mix_Chunk* {
    Mix_Chunk* chunk = heldBytes == 0 ? nullptr : Mix_QuickLoad_RAW(held, heldBytes);
    if (chunk == nullptr) {
      SDL_free(held);
      problem = heldBytes == 0 ? "it holds no sound" : std::string("cannot be decoded: ") + Mix_GetError();
      return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples with it
    return chunk;
  };
  if (file.format == format && file.channels == channels && file.freq == rate) {
    return Chunk(read.release(), length);
  }
  // The format SDL read, which a file with more than one format chunk may state otherwise than
  // the headers checked.
  problem = file.freq > 0 ? CheckSoundRate(static_cast<std::uint32_t>(file.freq)) : "its format states no rate";
  if (!problem.empty()) return nullptr;
  const Owned<SDL_AudioStream, SDL_FreeAudioStream> converter(
      SDL_NewAudioStream(file.format, file.channels, file.freq, format, static_cast<Uint8>(channels), rate));
  if (!converter) {
    problem = std::string("cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  const std::uint64_t fileFrameBytes = SDL_AUDIO_BITSIZE(file.format) / 8 * file.channels;
  const std::uint64_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  // Room for the frames at the device's rate and a few the resampler may add.
  std::uint64_t room = (length / fileFrameBytes * rate / file.freq + 64) * frameBytes;
  if (room > MaxSoundDataBytes + 64 * frameBytes) {
    problem = "its sound as decoded lasts far longer than anything the game plays (" +
              std::to_string(MaxSoundSeconds) + " s at most)";
    return nullptr;
  }
  Owned<Uint8, SDL_free> converted(static_cast<Uint8*>(SDL_malloc(room)));
  const auto Resize = [&converted](std::uint64_t bytes) {
    auto* resized = static_cast<Uint8*>(SDL_realloc(converted.get(), bytes == 0 ? 1 : bytes));
    if (resized == nullptr) return false;
    static_cast<void>(converted.release());
    converted.reset(resized);
    return true;
  };
  std::uint64_t filled = 0;
  constexpr Uint32 PieceFrames = 16384;
  for (Uint32 offset = 0;;) {
    const Uint32 piece = std::min<Uint32>(length - offset, PieceFrames * fileFrameBytes);
    const int given = piece > 0 ? SDL_AudioStreamPut(converter.get(), samples + offset, static_cast<int>(piece))
                                : SDL_AudioStreamFlush(converter.get());
    offset += piece;
    if (given != 0 || !converted) {
      problem = std::string("cannot be converted: ") + SDL_GetError();
      return nullptr;
    }
    for (int ready = SDL_AudioStreamAvailable(converter.get()); ready > 0;
         ready = SDL_AudioStreamAvailable(converter.get())) {
      if (filled + ready > room) {
        room = filled + ready;
        if (!Resize(room)) {
          problem = "out of memory";
          return nullptr;
        }
      }
      filled += static_cast<std::uint64_t>(SDL_AudioStreamGet(converter.get(), converted.get() + filled, ready));
    }
    if (piece == 0) break;
  }
  read.reset();
  if (filled < room) Resize(filled);
  return Chunk(converted.release(), static_cast<Uint32>(filled));
}

}  // namespace

bool OpaqueWithin(const SDL_Surface& pixels, const SDL_Rect& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pixels.pitch);
    for (int x = area.x; x < area.x + area.w; ++x) {
      if ((row[x] & AlphaMask) != AlphaMask) return false;
    }
  }
  return true;
}

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes) {
  DecodedPicture decoded;
  const auto header = ReadPictureHeader(bytes);
  if (const auto* problem = std::get_if<std::string>(&header)) {
    decoded.problem = *problem;
    return decoded;
  }
  if (std::get<PictureHeader>(header).kind == PictureKind::Png) {
    SurfaceOwner loaded = DecodePng(bytes, decoded.problem);
    return loaded ? Normalise(std::move(loaded)) : std::move(decoded);
  }
  const RWopsOwner stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  if (!stream) {
    decoded.problem = SDL_GetError();
    return decoded;
  }
  SDL_ClearError();
  SurfaceOwner loaded(IMG_LoadBMP_RW(stream.get()));
  if (!loaded) {
    decoded.problem = SdlFailure();
    return decoded;
  }
  return Normalise(std::move(loaded));
}

DecodedSound DecodeSound(std::span<const std::uint8_t> bytes) {
  DecodedSound decoded;
#ifdef __EMSCRIPTEN__
  // The page's music and effects are Ogg Vorbis (see Sound.cpp), which its decoder checks.
  const bool oggVorbis = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
#else
  constexpr bool oggVorbis = false;
#endif
  if (!oggVorbis) decoded.problem = CheckWave(bytes);
  if (!decoded.problem.empty()) return decoded;
  SDL_ClearError();
  Mix_Chunk* chunk = nullptr;
  if (oggVorbis) {
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr) decoded.problem = SdlFailure();
  } else {
    chunk = WaveForDevice(bytes, decoded.problem);
  }
  if (chunk != nullptr) decoded.chunk.reset(chunk, Mix_FreeChunk);
  return decoded;
}

SurfaceOwner DecodePng(std::span<const std::uint8_t> bytes, std::string& problem) {
  if (problem = CompressedDataDamaged(bytes); !problem.empty()) return nullptr;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  ForgetStbFailure();
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    problem = StbFailure();
    return nullptr;
  }
  // Grey becomes RGB and grey with alpha RGBA, as SDL_image's own stb_image decoding gives them.
  const bool alpha = channels == 2 || channels == 4;
  const int wanted = alpha ? 4 : 3;
  ForgetStbFailure();
  const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, wanted), stbi_image_free);
  if (!pixels) {
    problem = StbFailure();
    return nullptr;
  }
  SurfaceOwner surface(SDL_CreateRGBSurfaceWithFormat(
      0, width, height, wanted * 8, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
  if (!surface) {
    problem = SDL_GetError();
    return nullptr;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * wanted;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                pixels.get() + y * rowBytes, rowBytes);
  }
  return surface;
}

FontOwner OpenFaceAtLineHeight(SDL_RWops* stream, int index, int lineHeight) {
  FontOwner face(TTF_OpenFontIndexRW(stream, 1, lineHeight, index));
  if (!face) return nullptr;
  const int lineHeightAtEm = TTF_FontHeight(face.get());
  if (lineHeightAtEm > 0) {
    TTF_SetFontSize(face.get(), std::max(1, lineHeight * lineHeight / lineHeightAtEm));
  }
  return face;
}

FileOwner OpenRegularFile(const std::string& path, std::string& problem) {
  const int descriptor = OpenForReading(path);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    problem = "not a regular file";
    return nullptr;
  }
  FileOwner file(fdopen(descriptor, "rb"));
  if (!file) {
    problem = std::strerror(errno);
    close(descriptor);
  }
  return file;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uintmax_t limit,
                                        std::string& problem) {
  const FileOwner file = OpenRegularFile(path, problem);
  if (!file) return {};
  struct stat status {};
  fstat(fileno(file.get()), &status);
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > limit) {
    problem = std::to_string(size) + " bytes, far larger than any file the game uses";
    return {};
  }
  std::vector<std::uint8_t> bytes(size);
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    problem = std::ferror(file.get()) != 0 ? std::strerror(errno) : "it was cut short while read";
    return {};
  }
  return bytes;
}

std::variant<WaveData, std::string> ReadWaveFileHeaders(const std::string& path) {
  std::string problem;
  const FileOwner file = OpenRegularFile(path, problem);
  if (!file) return problem;
  return ReadWaveFileHeaders(file.get());
}

std::variant<WaveData, std::string> ReadWaveFileHeaders(std::FILE* file) {
  struct stat status {};
  fstat(fileno(file), &status);
  return ReadWaveHeaders(static_cast<std::uint64_t>(status.st_size),
                         [file](std::uint64_t offset, std::span<std::uint8_t> into) {
                           return offset <= LONG_MAX &&
                                  std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
                                  std::fread(into.data(), 1, into.size(), file) == into.size();
                         });
}

std::variant<PictureHeader, std::string> ReadPictureFileSize(const std::string& path) {
  std::string problem;
  const FileOwner file = OpenRegularFile(path, problem);
  if (!file) return problem;
  std::array<std::uint8_t, PictureSizeBytes> start{};
  const std::size_t read = std::fread(start.data(), 1, start.size(), file.get());
  return ReadPictureSize(std::span<const std::uint8_t>(start.data(), read));
}

}  // namespace platform_internal
