// Text: the face found through fontconfig, drawn with SDL_ttf. Each rendered string is kept as a
// texture while it is in use, so a text that does not change is rasterised once, not every frame.
// The game ships its stand-in face among its files, for a system where fontconfig finds no face
// that opens, and for a build without fontconfig (GACHADIVE_NO_FONTCONFIG: Windows and the
// page), where that face is the only one.
#include <SDL_ttf.h>
#ifndef GACHADIVE_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <strings.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/RegularFiles.h"
#include "platform/SdlOwners.h"

namespace {

using FontOwner = platform_internal::Owned<TTF_Font, TTF_CloseFont>;
using TextureOwner = platform_internal::Owned<SDL_Texture, SDL_DestroyTexture>;
using platform_internal::SurfaceOwner;

// The face that stands in for a missing one: a pop-style face with Japanese glyphs.
constexpr const char* StandInFace = "RocknRoll One";
// The same face among the game's own files, copied there when the game is built.
constexpr const char* ShippedFaceFile = "./fonts/RocknRollOne-Regular.ttf";
// Characters the game's Japanese texts use, to test a face for Japanese glyphs.
constexpr const char* JapaneseSample = "残り回ガチャを引けませんでした。";
// These and the Japanese sample have their glyphs drawn, in the style set, when a size is opened:
// the face draws a glyph the first time it is used, at a few hundredths of a millisecond each, and
// a scene's first frame would pay for all of its texts at once. SDL_ttf keeps a glyph in one of
// 256 places chosen by its number, so the ASCII ones go last and keep theirs.
constexpr const char* PrintableAscii =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
// A string not drawn for this many frames gives its texture back.
constexpr long UnusedFramesBeforeRelease = 120;

struct FontFile {
  std::string path;
  int index = 0;
  bool operator==(const FontFile&) const = default;
};

struct RenderedText {
  TextureOwner texture;
  int width = 0;
  int height = 0;
  long lastUsed = 0;
};

struct TextState {
  std::vector<FontFile> candidates;  // the faces to try, best first
  FontFile face;                     // the first candidate that opened
  bool faceChosen = false;           // candidates were looked up
  bool faceOpened = false;
  bool toldNoFace = false;
  int size = 16;
  int style = 2;
  std::map<int, FontOwner> fontsBySize;
  std::map<std::tuple<int, int, std::string>, RenderedText> rendered;
  long frame = 0;
};

TextState text;

#ifndef GACHADIVE_NO_FONTCONFIG
std::vector<FcChar32> CodePoints(const char* utf8) {
  std::vector<FcChar32> points;
  const auto* bytes = reinterpret_cast<const FcChar8*>(utf8);
  int remaining = static_cast<int>(std::strlen(utf8));
  while (remaining > 0) {
    FcChar32 point = 0;
    const int used = FcUtf8ToUcs4(bytes, &point, remaining);
    if (used <= 0) break;
    points.push_back(point);
    bytes += used;
    remaining -= used;
  }
  return points;
}

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

bool CoversJapanese(FcPattern* font) {
  FcCharSet* characters = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
  for (FcChar32 point : CodePoints(JapaneseSample)) {
    if (FcCharSetHasChar(characters, point) == FcFalse) return false;
  }
  return true;
}

bool FileOf(FcPattern* font, FontFile& file) {
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
  file.path = reinterpret_cast<const char*>(path);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &file.index) != FcResultMatch) file.index = 0;
  return true;
}

// fontconfig always answers with some face (DejaVu for an unknown name), so a match counts only
// when it carries the family that was asked for.
bool FindFamily(const char* family, FontFile& file) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  const bool found = match != nullptr && HasFamily(match, family) && FileOf(match, file);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

bool FindAnyJapaneseFace(FontFile& file) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  bool found = false;
  for (int i = 0; fonts != nullptr && !found && i < fonts->nfont; ++i) {
    FcPattern* font = FcFontRenderPrepare(nullptr, pattern, fonts->fonts[i]);
    found = CoversJapanese(font) && FileOf(font, file);
    FcPatternDestroy(font);
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcPatternDestroy(pattern);
  return found;
}
#endif

void CloseFonts() { text.fontsBySize.clear(); }

// The face at the size, opened from a regular file only: a FIFO or a device in a face's place
// would hang the game as it starts.
FontOwner OpenFont(const FontFile& face, int size) {
  std::string problem;
  platform_internal::FileOwner file = platform_internal::OpenRegularFile(face.path, problem);
  if (!file) return nullptr;
  SDL_RWops* stream = SDL_RWFromFP(file.get(), SDL_TRUE);
  if (stream == nullptr) return nullptr;
  static_cast<void>(file.release());  // the stream closes it
  return FontOwner(TTF_OpenFontIndexRW(stream, 1, size, face.index));
}

void ForgetRendered() { text.rendered.clear(); }

// Takes the first candidate face that opens (fontconfig may list a file that is damaged or gone);
// with none, says so once: every text would silently be missing otherwise.
bool OpenFace() {
  if (!text.faceChosen) SetTextFace(StandInFace, -1);
  if (text.faceOpened) return true;
  if (TTF_WasInit() == 0) return false;
  for (const FontFile& candidate : text.candidates) {
    const FontOwner trial = OpenFont(candidate, text.size);
    if (trial) {
      text.face = candidate;
      text.faceOpened = true;
      return true;
    }
  }
  if (!text.toldNoFace) {
    std::string tried;
    for (const FontFile& candidate : text.candidates) tried += " " + candidate.path;
    std::fprintf(stderr, "gachadive: no font face could be opened (tried:%s); texts are not drawn\n",
                 tried.empty() ? " none found" : tried.c_str());
    text.toldNoFace = true;
  }
  return false;
}

TTF_Font* FontOfCurrentSize() {
  if (!OpenFace()) return nullptr;
  auto found = text.fontsBySize.find(text.size);
  if (found != text.fontsBySize.end()) return found->second.get();
  FontOwner font = OpenFont(text.face, text.size);
  if (!font) return nullptr;
  // A text size is the height of a line of text in pixels, ascent and descent together, as
  // on the desktop's own font sizes; SDL_ttf's size is the em, a little smaller.
  const int lineHeight = TTF_FontHeight(font.get());
  if (lineHeight > 0) TTF_SetFontSize(font.get(), std::max(1, text.size * text.size / lineHeight));
  const std::string warm = std::string(JapaneseSample) + PrintableAscii;
  const SDL_Color white{255, 255, 255, 255};
  const SurfaceOwner warmed(text.style == 2 ? TTF_RenderUTF8_Blended(font.get(), warm.c_str(), white)
                                            : TTF_RenderUTF8_Solid(font.get(), warm.c_str(), white));
  return text.fontsBySize.emplace(text.size, std::move(font)).first->second.get();
}

const RenderedText* Render(const std::string& string) {
  auto key = std::make_tuple(text.size, text.style, string);
  auto found = text.rendered.find(key);
  if (found == text.rendered.end()) {
    TTF_Font* font = FontOfCurrentSize();
    if (font == nullptr) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const SurfaceOwner surface(text.style == 2 ? TTF_RenderUTF8_Blended(font, string.c_str(), white)
                                               : TTF_RenderUTF8_Solid(font, string.c_str(), white));
    if (!surface) return nullptr;
    RenderedText entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(platform_internal::Renderer(), surface.get()));
    entry.width = surface->w;
    entry.height = surface->h;
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    found = text.rendered.emplace(std::move(key), std::move(entry)).first;
  }
  found->second.lastUsed = text.frame;
  return &found->second;
}

std::string Format(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string result(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, arguments);
  result.resize(static_cast<std::size_t>(length));
  return result;
}

}  // namespace

namespace platform_internal {

void ReleaseAllText() {
  ForgetRendered();
  CloseFonts();
}

void ForgetUnusedText() {
  ++text.frame;
  for (auto entry = text.rendered.begin(); entry != text.rendered.end();) {
    if (text.frame - entry->second.lastUsed > UnusedFramesBeforeRelease) {
      entry = text.rendered.erase(entry);
    } else {
      ++entry;
    }
  }
}

}  // namespace platform_internal

namespace platform_control {

std::string TextFacePath() { return OpenFace() ? text.face.path : std::string(); }

}  // namespace platform_control

int SetTextFace([[maybe_unused]] const char* face, int /*characterSet*/) {
  std::vector<FontFile> candidates;
#ifndef GACHADIVE_NO_FONTCONFIG
  FontFile file;
  if (face != nullptr && FindFamily(face, file)) candidates.push_back(file);
  if (FindFamily(StandInFace, file)) candidates.push_back(file);
  if (FindAnyJapaneseFace(file)) candidates.push_back(file);
#endif
  const std::string shippedFace = platform_internal::FindDataFile(ShippedFaceFile);
  std::string problem;
  if (platform_internal::OpenRegularFile(shippedFace, problem)) candidates.push_back({shippedFace, 0});
  text.faceChosen = true;
  if (candidates == text.candidates) return candidates.empty() ? -1 : 0;
  ForgetRendered();
  CloseFonts();
  text.candidates = std::move(candidates);
  text.faceOpened = false;
  return text.candidates.empty() ? -1 : 0;
}

int SetTextSize(int pixels) {
  if (pixels <= 0) return -1;
  text.size = pixels;
  // Opened now, usually as a scene starts, rather than in the middle of its first frame.
  if (platform_internal::Running()) FontOfCurrentSize();
  return 0;
}

int GetTextSize() { return text.size; }

int GetTextWidth(const char* string) {
  if (!platform_internal::Running() || string == nullptr) return -1;
  if (*string == '\0') return 0;
  const RenderedText* rendered = Render(string);
  return rendered == nullptr ? -1 : rendered->width;
}

int SetTextStyle(int style) {
  if (style != 0 && style != 2) return -1;
  text.style = style;
  return 0;
}

int DrawFormattedText(int x, int y, unsigned colour, const char* format, ...) {
  if (!platform_internal::Running() || format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  const std::string string = Format(format, arguments);
  va_end(arguments);
  if (string.empty()) return 0;
  const RenderedText* rendered = Render(string);
  if (rendered == nullptr) return -1;
  SDL_SetTextureColorMod(rendered->texture.get(), (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                         colour & 0xFF);
  const SDL_FRect area{static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(rendered->width), static_cast<float>(rendered->height)};
  platform_internal::ForEachTargetTile(area, [&](float originX, float originY) {
    const SDL_FRect to{area.x - originX, area.y - originY, area.w, area.h};
    SDL_RenderCopyF(platform_internal::Renderer(), rendered->texture.get(), nullptr, &to);
  });
  return 0;
}
