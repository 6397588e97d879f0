// Any bytes as the game's face, the game's way: freetype, through SDL_ttf, opens it or refuses it,
// the game's check passes it or refuses it, and every text the game draws, at the size it draws it,
// renders without a crash, an out-of-bounds read or write or an allocation out of proportion, into
// a picture whose every pixel can be read, or is refused with a reason.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/files/Files.h"

namespace {

struct GameText {
  int size;
  const char* text;
};
// What the scenes and the signs draw (the counts at their first values), at their text sizes.
constexpr GameText GameTexts[] = {
    {32, "PUSH ENTER KEY"},    {20, "stone:0"},       {20, "CLEAR!"},
    {20, "PUSH ENTER KEY"},    {20, "残り20回"},      {32, "Enter: draw 10"},
    {32, "Enter: finish"},     {20, "yeah"},          {20, "ガチャを引けませんでした。"},
    {48, "PAUSED"},            {28, "P / Back to go on"}, {20, "MUTED"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (TTF_Init() != 0) std::abort();  // no face opens before SDL_ttf has started
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One opening a size, as the game does: the first checked whole before the face is used, each
  // further one for its proportions.
  std::map<int, platform_internal::FontOwner> faces;
  for (const GameText& each : GameTexts) {
    auto [face, added] = faces.try_emplace(each.size);
    if (added) {
      face->second = platform_internal::OpenFaceAtLineHeight(
          SDL_RWFromConstMem(data, static_cast<int>(size)), 0, each.size);
      if (!face->second) return 0;  // refused: the game tries its next face
      const std::string problem =
          faces.size() == 1 ? platform_internal::FaceCannotDrawGameTexts(face->second.get(), each.size)
                            : platform_internal::FaceOutOfProportion(face->second.get(), each.size);
      if (!problem.empty()) return 0;  // refused, or this size left out, with the reason said
    }
    std::string problem;
    const platform_internal::SurfaceOwner drawn(
        platform_internal::DrawTextLine(face->second.get(), each.size, each.text, true, problem));
    if (!drawn) {
      if (problem.empty()) std::abort();  // not drawn without a reason
      continue;
    }
    if (drawn->w <= 0 || drawn->h <= 0 || drawn->pitch < drawn->w * 4) std::abort();  // would misdraw
    const auto* pixels = static_cast<const std::uint8_t*>(drawn->pixels);
    volatile std::uint8_t last = pixels[static_cast<std::size_t>(drawn->h - 1) * drawn->pitch +
                                        static_cast<std::size_t>(drawn->w) * 4 - 1];
    (void)last;
  }
  return 0;
}
