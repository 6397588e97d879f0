// The pictures and music built from assets/, checked for what the game relies on. They are read
// from the build folder, where the game is started.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessPlatform.h"

namespace {

std::string Built(const std::string& file) { return std::string(GACHADIVE_BUILD) + "/" + file; }

// For a row of cells the width is the cell count times 64, so 4 cells go with 256; a new entry
// must keep the two in step.
struct PictureCase {
  const char* file;
  int width, height;  // the whole file
  int cells;          // 0: one picture; else 64 x 64 cells in a row
};

const PictureCase Pictures[] = {
    {"Graph/title.png", 960, 540, 0},     {"Graph/back.png", 9600, 540, 0},
    {"Graph/bikini.png", 128, 64, 2},     {"Graph/awa.png", 256, 64, 4},
    {"Graph/squ.png", 128, 64, 2},        {"Graph/oct.png", 128, 64, 2},
    {"img/enemy.png", 64, 64, 0},         {"Graph/submarin.png", 240, 140, 0},
    {"Graph/rock.png", 100, 100, 0},      {"Graph/itunecard.png", 64, 64, 0},
    {"Graph/googleplaycard.png", 64, 64, 0}, {"Graph/orb.png", 64, 64, 0},
    {"Graph/o2bar.png", 80, 420, 0},      {"Graph/gameover.png", 560, 320, 0},
    {"Graph/gacha.png", 960, 540, 0},     {"Graph/SSR.png", 560, 760, 0},
    {"Graph/SR.bmp", 64, 90, 0},          {"Graph/R.bmp", 64, 90, 0},
    {"Graph/SSR@.png", 960, 540, 0},      {"Graph/SSR_no.png", 960, 540, 0},
    {"Graph/no_stones.png", 960, 540, 0}, {"Graph/pause.png", 960, 540, 0},
};

using GameFiles = HeadlessPlatform;

// A single picture is measured through the handle the game's own loader returns. For a row of
// cells the loader hands back one handle per cell, so the size of the whole file is read
// separately. A failed load ends the test at that entry, while a wrong size lets the rest be
// checked.
TEST_F(GameFiles, EveryPictureLoadsWithTheSizeAndCellsTheGameCutsItInto) {
  for (const PictureCase& c : Pictures) {
    const std::string path = Built(c.file);
    if (c.cells == 0) {
      const int picture = LoadGraphic(path.c_str(), 0);
      ASSERT_GT(picture, 0) << c.file;
      EXPECT_EQ(platform_control::PictureSize(picture), (platform_control::Size{c.width, c.height}))
          << c.file;
    } else {
      std::vector<int> cells(c.cells);
      // Cuts one row: the count, then that many columns by 1 row, each cell 64 x 64. The vector
      // must hold as many handles as the count.
      ASSERT_EQ(LoadGraphicCells(path.c_str(), c.cells, c.cells, 1, 64, 64, cells.data(), 0), 0) << c.file;
      int width = 0, height = 0, channels = 0;
      // Reads only the header, without decoding the pixels.
      ASSERT_EQ(stbi_info(path.c_str(), &width, &height, &channels), 1);
      EXPECT_EQ(width, c.width) << c.file;
      EXPECT_EQ(height, c.height) << c.file;
    }
  }
}

struct Image {
  int width = 0, height = 0, channels = 0;  // channels: as stored in the file
  // The pixels come from stb's allocator and must go back through its own free function. The
  // deleter is a plain function pointer, so it has to be given here even while there is no
  // picture.
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> rgba{nullptr, stbi_image_free};
  // Four bytes a pixel, rows from the top: in a picture 64 wide, (2, 1) starts at byte 4 * 66 =
  // 264. Nothing checks the bounds, and the picture must have loaded.
  const unsigned char* At(int x, int y) const { return rgba.get() + 4 * (y * width + x); }
};

Image Read(const std::string& file) {
  Image image;
  // The final 4 asks for RGBA whatever the file holds, which is what At counts on; channels still
  // reports the file's own number. A file that cannot be read leaves rgba null.
  image.rgba.reset(stbi_load(Built(file).c_str(), &image.width, &image.height, &image.channels, 4));
  return image;
}

TEST(GameFilePixels, CardBitmapsHaveNoAlphaAndOnlyTheirSurroundIsPureBlack) {
  for (const char* file : {"Graph/SR.bmp", "Graph/R.bmp"}) {
    const Image card = Read(file);
    ASSERT_TRUE(card.rgba) << file;
    EXPECT_EQ(card.channels, 3) << file << " must be a BMP without alpha";
    auto pureBlack = [&](int x, int y) {
      const unsigned char* p = card.At(x, y);
      return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    EXPECT_TRUE(pureBlack(0, 0)) << file << ": the rounded corner is left out";
    int blackInside = 0;
    // A margin of 6 pixels on each side keeps the rounded corners out of the count: on a 64 x 90
    // card x runs from 6 to 57 and y from 6 to 83.
    for (int y = 6; y < card.height - 6; ++y) {
      for (int x = 6; x < card.width - 6; ++x) blackInside += pureBlack(x, y);
    }
    EXPECT_EQ(blackInside, 0) << file << ": pure black inside the card would show holes";
  }
}

TEST(GameFilePixels, StageAndFullScreenPicturesAreOpaqueWhereTheGameNeedsThem) {
  for (const char* file : {"Graph/back.png", "Graph/title.png", "Graph/gacha.png",
                           "Graph/SSR_no.png", "Graph/no_stones.png"}) {
    const Image image = Read(file);
    ASSERT_TRUE(image.rgba) << file;
    int seeThrough = 0;
    // Every third pixel each way is enough to find a see-through area at a ninth of the work; a
    // lone pixel between the samples goes unseen.
    for (int y = 0; y < image.height; y += 3) {
      for (int x = 0; x < image.width; x += 3) seeThrough += image.At(x, y)[3] != 255;
    }
    EXPECT_EQ(seeThrough, 0) << file;
  }
  // The SSR ending leaves its speech bubble open where the game writes "yeah" at (480, 270).
  const Image ending = Read("Graph/SSR@.png");
  EXPECT_EQ(ending.At(500, 290)[3], 0);
  // A point outside the bubble, so that a wholly transparent picture does not pass.
  EXPECT_EQ(ending.At(100, 100)[3], 255);
}

TEST(GameFilePixels, GameOverButtonFacesCoverExactlyTheClickAreas) {
  // Centred at (480, 270): window x, y is the picture's x - 200, y - 110.
  const Image panel = Read("Graph/gameover.png");
  ASSERT_TRUE(panel.rgba);
  auto bright = [&](int windowX, int windowY) {
    const unsigned char* p = panel.At(windowX - 200, windowY - 110);
    // The sum passes 330 when the three colours average more than 110.
    return p[3] == 255 && p[0] + p[1] + p[2] > 330;  // a button face, not the dark panel
  };
  // Both ends belong to the face. Only the outline is walked, so whatever is drawn inside a button
  // does not matter.
  for (auto [left, right] : {std::pair{340, 450}, std::pair{504, 615}}) {
    for (int y = 316; y <= 358; ++y) {
      EXPECT_TRUE(bright(left, y) && bright(right, y)) << "edge of " << left << ".." << right << " at y " << y;
    }
    for (int x = left; x <= right; ++x) {
      EXPECT_TRUE(bright(x, 316) && bright(x, 358)) << "edge of " << left << ".." << right << " at x " << x;
    }
    // Just outside, at mid-height: 337 lies halfway between 316 and 358. The probes stand 2 pixels
    // off at the sides and 3 above and below, which leaves the pixels right next to the face
    // unchecked.
    EXPECT_FALSE(bright(left - 2, 337));
    EXPECT_FALSE(bright(right + 2, 337));
    EXPECT_FALSE(bright((left + right) / 2, 313));
    EXPECT_FALSE(bright((left + right) / 2, 361));
  }
  // 477 is midway between the first face's right edge, 450, and the second's left edge, 504.
  EXPECT_FALSE(bright(477, 337)) << "the gap between the buttons";
}

// 16-bit stereo PCM, the format the music is built in.
struct Wav {
  // Stays 0 when the file is missing or has no format chunk, so comparing it with 44100 also
  // catches those.
  int rate = 0;
  std::vector<std::int16_t> left, right;
};

// Walks the chunks from byte 12, after the RIFF header, and passes over those it does not know, so
// extra chunks before the samples do no harm.
Wav ReadWav(const std::string& file) {
  std::ifstream in(Built(file), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Little-endian. Each byte goes through unsigned char first, or one above 127 would be
  // sign-extended into the higher bits.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  Wav wav;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const std::uint32_t size = u32(at + 4);
    if (id == "fmt ") {
      // Two 16-bit fields are read as one word: the format tag in the low half, the channel count
      // in the high half, so stereo PCM reads 0x00020001.
      EXPECT_EQ(u32(at + 8) & 0xFFFF, 1u) << file << " is PCM";
      EXPECT_EQ(u32(at + 8) >> 16, 2u) << file << " is stereo";
      wav.rate = static_cast<int>(u32(at + 12));
      EXPECT_EQ(u32(at + 20) >> 16, 16u) << file << " has 16-bit samples";
    } else if (id == "data") {
      // Stops at the end of the chunk or of the file, whichever comes first, and drops an
      // incomplete last frame.
      for (std::size_t i = at + 8; i + 4 <= at + 8 + size && i + 4 <= bytes.size(); i += 4) {
        // The left sample comes first, in the low half. The cast brings back the sign: 0xFFFF
        // becomes -1.
        wav.left.push_back(static_cast<std::int16_t>(u32(i) & 0xFFFF));
        wav.right.push_back(static_cast<std::int16_t>(u32(i) >> 16));
      }
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: size 5 moves on
    // by 14.
    at += 8 + size + (size & 1);
  }
  return wav;
}

// Relative to 16-bit full scale: 32768 gives 0, 16384 about -6, and 0 minus infinity.
double Decibels(double level) { return 20 * std::log10(level / 32768.0); }

// RMS in dBFS over both channels of frames [first, first + count).
double RmsDecibels(const Wav& wav, std::size_t first, std::size_t count) {
  // A single square can reach 2^30, so an int would overflow after a few samples.
  double squares = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    squares += static_cast<double>(wav.left[i]) * wav.left[i];
    squares += static_cast<double>(wav.right[i]) * wav.right[i];
  }
  // Each frame adds two squares, hence twice the count, which must not be 0.
  return Decibels(std::sqrt(squares / (2.0 * count)));
}

int PeakOf(const Wav& wav) {
  int peak = 0;
  for (const auto* channel : {&wav.left, &wav.right}) {
    // Taken as int, where the magnitude of -32768 fits.
    for (int sample : *channel) peak = std::max(peak, std::abs(sample));
  }
  return peak;
}

const char* const MusicFiles[] = {"music/title.wav", "music/underwater.wav", "music/result.wav"};

TEST(GameMusic, LoopsAreSeamlessAtTheSameLoudnessWithHeadroom) {
  std::vector<double> rmsLevels;
  for (const char* file : MusicFiles) {
    const Wav wav = ReadWav(file);
    ASSERT_EQ(wav.rate, 44100) << file;
    const double seconds = static_cast<double>(wav.left.size()) / wav.rate;
    EXPECT_GE(seconds, 30) << file;
    EXPECT_LE(seconds, 90) << file;
    EXPECT_LE(Decibels(PeakOf(wav)), -1.0) << file;
    rmsLevels.push_back(RmsDecibels(wav, 0, wav.left.size()));
    for (const auto* channel : {&wav.left, &wav.right}) {
      std::vector<int> steps;
      for (std::size_t i = 1; i < channel->size(); ++i) {
        steps.push_back(std::abs((*channel)[i] - (*channel)[i - 1]));
      }
      // Where the loop wraps, the wave goes on as it does anywhere inside: no click.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
      // The step that only about one in a thousand exceeds. The largest step would be a poor
      // limit, since one click inside the music would then excuse another at the wrap.
      const int usualLargeStep = steps[steps.size() * 999 / 1000];
      // Last to first sample is the one step the loop above cannot see.
      EXPECT_LE(std::abs(channel->front() - channel->back()), usualLargeStep) << file;
    }
  }
  const auto [quietest, loudest] = std::minmax_element(rmsLevels.begin(), rmsLevels.end());
  EXPECT_LE(*loudest - *quietest, 3.0);
}

TEST(GameMusic, NoDcOffsetAndNoLevelJumpWhereTheLoopWraps) {
  for (const char* file : MusicFiles) {
    const Wav wav = ReadWav(file);
    ASSERT_GT(wav.left.size(), 44100u) << file;
    // Each channel by itself, as opposite offsets would cancel in a common mean.
    for (const auto* channel : {&wav.left, &wav.right}) {
      double sum = 0;
      for (int sample : *channel) sum += sample;
      // A steady offset clicks where the music starts and stops: well under 0.1 % of full scale.
      EXPECT_LT(std::abs(sum / channel->size()) / 32768.0, 0.001) << file;
    }
    // The last 50 ms before the wrap and the first 50 ms after it.
    const std::size_t window = wav.rate / 20;
    // At 44100 Hz the window is 2205 frames.
    const double end = RmsDecibels(wav, wav.left.size() - window, window);
    const double start = RmsDecibels(wav, 0, window);
    EXPECT_LE(std::abs(start - end), 3.0) << file << ": " << end << " dBFS, then " << start;
  }
}

struct EffectCase {
  const char* file;
  double longestSeconds;
};

const EffectCase Effects[] = {
    {"sfx/title-enter.wav", 1},  {"sfx/card-stone.wav", 1},    {"sfx/orb-stone.wav", 1},
    {"sfx/bubble.wav", 1},       {"sfx/squid-touch.wav", 1},   {"sfx/submarine-crash.wav", 2},
    {"sfx/out-of-air.wav", 2},   {"sfx/continue.wav", 2},      {"sfx/goal.wav", 2},
    {"sfx/draw.wav", 1},         {"sfx/card-shown.wav", 0.5},  {"sfx/sr-shown.wav", 1},
    {"sfx/ssr-shown.wav", 5},    {"sfx/ending-enter.wav", 1},
};

// Loudness as a meter shows a short sound: the RMS of its loudest 400 ms. Every effect sits
// clearly above the music, whose RMS is -20 dBFS, yet never so far that it startles, and keeps
// more headroom than the music so that an effect over it seldom reaches full scale.
TEST(GameSoundEffects, ShortCleanAndClearlyAboveTheMusicWithoutStartling) {
  for (const EffectCase& effect : Effects) {
    const Wav wav = ReadWav(effect.file);
    ASSERT_EQ(wav.rate, 44100) << effect.file;
    const double seconds = static_cast<double>(wav.left.size()) / wav.rate;
    EXPECT_GT(seconds, 0.05) << effect.file;
    EXPECT_LE(seconds, effect.longestSeconds) << effect.file;
    EXPECT_LE(Decibels(PeakOf(wav)), -2.9) << effect.file;
    // 17640 frames at 44100 Hz. A shorter effect is measured whole, in a single window.
    const std::size_t window = std::min<std::size_t>(wav.rate * 2 / 5, wav.left.size());
    // Finite, so that silent windows, at minus infinity, leave a number to compare.
    double loudest = -200;
    // The window moves on by 10 ms, 441 frames, so an effect of 0.5 s is measured at 11 positions.
    for (std::size_t first = 0; first + window <= wav.left.size(); first += wav.rate / 100) {
      loudest = std::max(loudest, RmsDecibels(wav, first, window));
    }
    // With the music at -20 dBFS, the range runs from 2.5 to 8.5 dB above it.
    EXPECT_GE(loudest, -17.5) << effect.file;
    EXPECT_LE(loudest, -11.5) << effect.file;
    // Ends faded out: the last sample is near silence.
    EXPECT_LE(std::abs(wav.left.back()) + std::abs(wav.right.back()), 64) << effect.file;
  }
}

}  // namespace
