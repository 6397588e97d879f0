// Text: the face found through fontconfig, drawn with SDL_ttf. The game ships its stand-in face
// among its files, for a system where fontconfig finds no face that opens, and for a build without
// fontconfig (GACHADIVE_NO_FONTCONFIG: Windows and the page), where that face is the only one.
#ifndef GACHADIVE_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <strings.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/text/Text.h"

namespace platform_internal {
namespace {

// The face that stands in for a missing one: a pop-style face with Japanese glyphs.
constexpr const char* StandInFace = "RocknRoll One";
// The same face among the game's own files, copied there when the game is built.
constexpr const char* ShippedFaceFile = "./fonts/RocknRollOne-Regular.ttf";
// Characters the game's Japanese texts use, to test a face for Japanese glyphs.
constexpr const char* JapaneseSample = "残り回ガチャを引けませんでした。";
// These and the Japanese sample have their glyphs drawn, in the style set, when a size is opened:
// the face draws a glyph the first time it is used, at a few hundredths of a millisecond each, and
// a scene's first frame would pay for all of its texts at once. The sizes opened before the first
// present have theirs drawn after it, one size a present: the title's first frame draws only its
// own few glyphs, and shows 7 ms sooner. SDL_ttf keeps a glyph in one of 256 places chosen by its
// number, so the ASCII ones go last and keep theirs.
constexpr const char* PrintableAscii =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
// A string not drawn for this many frames gives its texture back.
constexpr long UnusedFramesBeforeRelease = 120;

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

bool FileOf(FcPattern* font, std::string& path, int& index) {
  FcChar8* name = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &name) != FcResultMatch) return false;
  path = reinterpret_cast<const char*>(name);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return true;
}

// fontconfig always answers with some face (DejaVu for an unknown name), so a match counts only
// when it carries the family that was asked for.
bool FindFamily(const char* family, std::string& path, int& index) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  const bool found = match != nullptr && HasFamily(match, family) && FileOf(match, path, index);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

bool FindAnyJapaneseFace(std::string& path, int& index) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  bool found = false;
  for (int i = 0; fonts != nullptr && !found && i < fonts->nfont; ++i) {
    FcPattern* font = FcFontRenderPrepare(nullptr, pattern, fonts->fonts[i]);
    found = CoversJapanese(font) && FileOf(font, path, index);
    FcPatternDestroy(font);
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcPatternDestroy(pattern);
  return found;
}
#endif

}  // namespace

void ReadFaceListAhead([[maybe_unused]] BackgroundWork& work) {
#ifndef GACHADIVE_NO_FONTCONFIG
  work.Run([] { FcInit(); });
#endif
}

Text::Text(Window& window, Pictures& pictures, Files& files)
    : window(window), pictures(pictures), files(files), started(TTF_Init() == 0) {}

Text::~Text() {
  rendered.clear();
  fontsBySize.clear();
  if (started) TTF_Quit();
}

// The face at the size, opened from a regular file only: a FIFO or a device in a face's place
// would hang the game as it starts. None, with the reason in problem.
FontOwner Text::OpenFont(const FontFile& file, int pixels, std::string& problem) {
  FileOwner opened = OpenRegularFile(file.path, problem);
  if (!opened) return nullptr;
  SDL_RWops* stream = SDL_RWFromFP(opened.get(), SDL_TRUE);
  if (stream == nullptr) {
    problem = SDL_GetError();
    return nullptr;
  }
  static_cast<void>(opened.release());  // the stream closes it
  FontOwner font = OpenFaceAtLineHeight(stream, file.index, pixels);
  if (!font) problem = std::string("not a face that can be opened: ") + TTF_GetError();
  return font;
}

// Takes the first candidate face that opens and draws the game's characters (fontconfig may list
// a file that is damaged or gone), naming each one passed over; with none, says so once: every
// text would silently be missing otherwise.
bool Text::OpenFace(FontOwner* checked) {
  if (!faceChosen) SetFace(StandInFace);
  if (faceOpened) return true;
  if (!started) return false;
  for (const FontFile& candidate : candidates) {
    if (std::find(passedOver.begin(), passedOver.end(), candidate) != passedOver.end()) continue;
    std::string problem;
    FontOwner trial = OpenFont(candidate, size, problem);
    if (trial) problem = FaceCannotDrawGameTexts(trial.get(), size);
    if (problem.empty()) {
      face = candidate;
      faceOpened = true;
      if (checked != nullptr) *checked = std::move(trial);
      return true;
    }
    files.Reports().Unusable(candidate.path, problem);
    passedOver.push_back(candidate);
  }
  if (!toldNoFace) {
    files.Reports().NoFace(!candidates.empty(), files.FoldersLookedIn());
    toldNoFace = true;
  }
  return false;
}

TTF_Font* Text::FontOfCurrentSize() {
  FontOwner checked;  // the face just chosen is opened once, not again for its first size
  if (!OpenFace(&checked)) return nullptr;
  auto found = fontsBySize.find(size);
  if (found != fontsBySize.end()) return found->second.get();
  std::string problem;
  FontOwner font = checked ? std::move(checked)
                           : OpenFont(face, size, problem);  // a size is the height of a line
  if (font) problem = FaceOutOfProportion(font.get(), size);
  if (!problem.empty()) {
    files.Reports().FaceStoppedDrawing(face.path, problem);
    fontsBySize.emplace(size, nullptr);  // not opened again every frame
    return nullptr;
  }
  if (framePresented) {
    DrawCommonGlyphs(font.get(), size);
  } else if (std::find(sizesAwaitingGlyphs.begin(), sizesAwaitingGlyphs.end(), size) ==
             sizesAwaitingGlyphs.end()) {
    sizesAwaitingGlyphs.push_back(size);
  }
  return fontsBySize.emplace(size, std::move(font)).first->second.get();
}

void Text::DrawCommonGlyphs(TTF_Font* font, int pixels) {
  std::string problem;
  const SurfaceOwner drawn(
      DrawTextLine(font, pixels, std::string(JapaneseSample) + PrintableAscii, style == 2, problem));
}

void Text::DrawGlyphsAhead() {
  framePresented = true;
  if (sizesAwaitingGlyphs.empty()) return;
  const int pixels = sizesAwaitingGlyphs.front();
  sizesAwaitingGlyphs.erase(sizesAwaitingGlyphs.begin());
  const auto font = fontsBySize.find(pixels);
  if (font != fontsBySize.end() && font->second) DrawCommonGlyphs(font->second.get(), pixels);
}

const Text::RenderedText* Text::Render(const std::string& string) {
  auto key = std::make_tuple(size, style, string);
  auto found = rendered.find(key);
  if (found == rendered.end()) {
    TTF_Font* font = FontOfCurrentSize();
    if (font == nullptr) return nullptr;
    std::string problem;
    const SurfaceOwner surface(DrawTextLine(font, size, string, style == 2, problem));
    if (!surface) {
      files.Reports().FaceStoppedDrawing(face.path, problem);
      return nullptr;
    }
    RenderedText entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(window.Renderer(), surface.get()));
    entry.width = surface->w;
    entry.height = surface->h;
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    found = rendered.emplace(std::move(key), std::move(entry)).first;
  }
  found->second.lastUsed = frame;
  return &found->second;
}

void Text::ForgetUnused() {
  ++frame;
  std::erase_if(rendered, [this](const auto& entry) {
    return frame - entry.second.lastUsed > UnusedFramesBeforeRelease;
  });
}

void Text::WipeRenderings() {
  for (const auto& [key, entry] : rendered) {
    const std::vector<std::uint32_t> blank(static_cast<std::size_t>(entry.width) * entry.height);
    SDL_UpdateTexture(entry.texture.get(), nullptr, blank.data(), entry.width * 4);
  }
}

std::string Text::FacePath() { return OpenFace() ? face.path : std::string(); }

int Text::SetFace([[maybe_unused]] const char* name) {
  std::vector<FontFile> found;
#ifndef GACHADIVE_NO_FONTCONFIG
  FontFile file;
  if (name != nullptr && FindFamily(name, file.path, file.index)) found.push_back(file);
  if (FindFamily(StandInFace, file.path, file.index)) found.push_back(file);
  if (FindAnyJapaneseFace(file.path, file.index)) found.push_back(file);
#endif
  // Also when what stands in its place cannot be read: trying it names it, with the reason.
  const GameFile shippedFace = files.Find(ShippedFaceFile);
  if (!shippedFace.path.empty()) found.push_back({shippedFace.path, 0});
  if (!shippedFace.found.empty()) found.push_back({shippedFace.found, 0});
  faceChosen = true;
  if (found == candidates) return found.empty() ? -1 : 0;
  rendered.clear();
  fontsBySize.clear();
  sizesAwaitingGlyphs.clear();
  candidates = std::move(found);
  passedOver.clear();
  faceOpened = false;
  return candidates.empty() ? -1 : 0;
}

int Text::SetSize(int pixels) {
  if (pixels <= 0) return -1;
  size = pixels;
  FontOfCurrentSize();  // opened now, usually as a scene starts, not in its first frame
  return 0;
}

int Text::SetStyle(int newStyle) {
  if (newStyle != 0 && newStyle != 2) return -1;
  style = newStyle;
  return 0;
}

int Text::Width(const std::string& string) {
  if (string.empty()) return 0;
  const RenderedText* drawn = Render(string);
  return drawn == nullptr ? -1 : drawn->width;
}

int Text::Draw(int x, int y, unsigned colour, const std::string& string) {
  if (string.empty()) return 0;
  const RenderedText* drawn = Render(string);
  if (drawn == nullptr) return -1;
  SDL_SetTextureColorMod(drawn->texture.get(), (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                         colour & 0xFF);
  const SDL_FRect area{static_cast<float>(x), static_cast<float>(y), static_cast<float>(drawn->width),
                       static_cast<float>(drawn->height)};
  SDL_Renderer* renderer = window.Renderer();
  pictures.ForEachTargetTile(area, [&](float originX, float originY) {
    const SDL_FRect to{area.x - originX, area.y - originY, area.w, area.h};
    SDL_RenderCopyF(renderer, drawn->texture.get(), nullptr, &to);
  });
  return 0;
}

}  // namespace platform_internal
