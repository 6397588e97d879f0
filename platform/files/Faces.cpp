// Whether a face that opened can serve the game's texts, and drawing one line of text with it:
// the game and the face fuzzer both go this way, so what the fuzzer finds is what the game meets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/files/Files.h"

namespace platform_internal {
namespace {

// The characters a face must draw to be used: every one the game writes. A face may open and
// still draw nothing (its outlines damaged), or lack the Japanese ones.
constexpr std::u32string_view GameCharacters =
    U"残り回ガチャを引けませんでした。"
    U"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// A face in proportion reaches at most this many line heights from a line's origin, with its
// ascent, its descent or any glyph's box: far more than any face the game was tried with, and a
// text's picture stays a few megabytes at the game's sizes.
constexpr int MostLineHeights = 2;

std::string CodeOf(char32_t character) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  return code;
}

bool HasInk(const SDL_Surface& glyph) {  // an 8-bit surface, as TTF_RenderGlyph32_Solid makes
  for (int y = 0; y < glyph.h; ++y) {
    const auto* row = static_cast<const Uint8*>(glyph.pixels) + static_cast<std::ptrdiff_t>(y) * glyph.pitch;
    if (std::any_of(row, row + glyph.w, [](Uint8 pixel) { return pixel != 0; })) return true;
  }
  return false;
}

bool Within(int reach, int lineHeight) { return std::abs(reach) <= MostLineHeights * lineHeight; }

}  // namespace

std::string FaceOutOfProportion(TTF_Font* face, int lineHeight) {
  const int height = TTF_FontHeight(face);
  if (height <= 0 || !Within(height, lineHeight) || !Within(TTF_FontAscent(face), lineHeight) ||
      !Within(TTF_FontDescent(face), lineHeight)) {
    return "its lines are out of proportion (" + std::to_string(height) + " pixels high, ascent " +
           std::to_string(TTF_FontAscent(face)) + ", descent " + std::to_string(TTF_FontDescent(face)) +
           ", at a line height of " + std::to_string(lineHeight) + ")";
  }
  for (const char32_t character : GameCharacters) {
    int left = 0, right = 0, bottom = 0, top = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, character, &left, &right, &bottom, &top, &advance) != 0) continue;
    if (!Within(left, lineHeight) || !Within(right, lineHeight) || !Within(bottom, lineHeight) ||
        !Within(top, lineHeight) || !Within(advance, lineHeight)) {
      return "its glyphs are out of proportion (" + CodeOf(character) + " reaches " +
             std::to_string(std::max({std::abs(left), std::abs(right), std::abs(bottom), std::abs(top),
                                      std::abs(advance)})) +
             " pixels at a line height of " + std::to_string(lineHeight) + ")";
    }
  }
  return {};
}

std::string FaceCannotDrawGameTexts(TTF_Font* face, int lineHeight) {
  // The proportions first: they are read from the outlines, before any glyph is drawn.
  if (std::string outOfProportion = FaceOutOfProportion(face, lineHeight); !outOfProportion.empty()) {
    return outOfProportion;
  }
  const SDL_Color white{255, 255, 255, 255};
  for (const char32_t character : GameCharacters) {
    const bool provided = TTF_GlyphIsProvided32(face, character) != 0;
    const SurfaceOwner glyph(provided ? TTF_RenderGlyph32_Solid(face, character, white) : nullptr);
    if (!glyph || !HasInk(*glyph)) {
      return std::string("it cannot draw the game's texts (") + (provided ? "no ink for " : "no glyph for ") +
             CodeOf(character) + ")";
    }
  }
  return {};
}

SurfaceOwner DrawTextLine(TTF_Font* face, int lineHeight, const std::string& text, bool smooth,
                          std::string& problem) {
  // Measured first: kerning can carry a text far from its glyphs' boxes.
  int width = 0, height = 0;
  if (TTF_SizeUTF8(face, text.c_str(), &width, &height) != 0) {
    problem = TTF_GetError();
    return nullptr;
  }
  const std::size_t characters = text.size();  // bytes: at least the characters
  if (height > MostLineHeights * lineHeight ||
      static_cast<std::size_t>(width) > (characters + 1) * MostLineHeights * lineHeight) {
    problem = "a text of " + std::to_string(characters) + " bytes would be " + std::to_string(width) +
              " x " + std::to_string(height) + " pixels at a line height of " + std::to_string(lineHeight);
    return nullptr;
  }
  const SDL_Color white{255, 255, 255, 255};
  SurfaceOwner drawn(smooth ? TTF_RenderUTF8_Blended(face, text.c_str(), white)
                            : TTF_RenderUTF8_Solid(face, text.c_str(), white));
  if (!drawn) problem = TTF_GetError();
  return drawn;
}

}  // namespace platform_internal
