#include "platform/ScaledCopies.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/Internal.h"
#include "platform/PlatformControl.h"
#include "platform/SdlOwners.h"

namespace {

// A copy stays as long as its picture's texture, so that the next visit to a scene finds it, and
// all together stay within KeptScaledCopyBytes, the least lately drawn going first: the dive's
// rocks, submarine and orbs take about 2 MB.

using CopyOwner = platform_internal::Owned<SDL_Texture, SDL_DestroyTexture>;

struct Copy {
  CopyOwner texture;
  std::size_t bytes = 0;
  std::uint64_t lastUsed = 0;
};

using Key = std::tuple<SDL_Texture*, int, int>;
// Never destroyed: pictures that other files keep give their textures back as the program ends
// and ask for their copies to be forgotten then, in whatever order the files' statics go.
std::map<Key, Copy>& copies = *new std::map<Key, Copy>;
std::size_t keptBytes = 0;
std::uint64_t useCounter = 0;
bool keep = true;

bool SoftwareRenderer() {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(platform_internal::Renderer(), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Erase(std::map<Key, Copy>::iterator copy) {
  keptBytes -= copy->second.bytes;
  copies.erase(copy);
}

void DropOldestUntilWithin(std::size_t budget) {
  while (keptBytes > budget && !copies.empty()) {
    auto oldest = copies.begin();
    for (auto copy = copies.begin(); copy != copies.end(); ++copy) {
      if (copy->second.lastUsed < oldest->second.lastUsed) oldest = copy;
    }
    Erase(oldest);
  }
}

// Stretches the whole texture into a new one of the size, unblended and smoothed, as the
// renderer stretches into its scratch surface. The render target is put back, but not its clip
// rectangle or viewport: a caller sets those after.
CopyOwner Stretch(SDL_Texture* texture, int width, int height) {
  CopyOwner copy(SDL_CreateTexture(platform_internal::Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_TARGET, width, height));
  if (!copy) return nullptr;
  SDL_Renderer* renderer = platform_internal::Renderer();
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetRenderTarget(renderer, copy.get());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  const SDL_Rect whole{0, 0, width, height};
  const bool drawn = SDL_RenderCopy(renderer, texture, nullptr, &whole) == 0;
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetRenderTarget(renderer, target);
  if (!drawn) return nullptr;
  SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
  return copy;
}

}  // namespace

namespace platform_internal {

SDL_Texture* ScaledCopy(SDL_Texture* texture, int width, int height) {
  if (!keep || texture == nullptr || width <= 0 || height <= 0 || !SoftwareRenderer()) {
    return nullptr;
  }
  const Key key{texture, width, height};
  auto found = copies.find(key);
  if (found == copies.end()) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes > KeptScaledCopyBytes) return nullptr;
    CopyOwner copy = Stretch(texture, width, height);
    if (!copy) return nullptr;
    DropOldestUntilWithin(KeptScaledCopyBytes - bytes);
    keptBytes += bytes;
    found = copies.emplace(key, Copy{std::move(copy), bytes, 0}).first;
  }
  found->second.lastUsed = ++useCounter;
  return found->second.texture.get();
}

void ForgetScaledCopiesOf(SDL_Texture* texture) {
  auto copy = copies.lower_bound(Key{texture, 0, 0});
  while (copy != copies.end() && std::get<0>(copy->first) == texture) {
    const auto next = std::next(copy);
    Erase(copy);
    copy = next;
  }
}

void ForgetAllScaledCopies() {
  copies.clear();
  keptBytes = 0;
}

}  // namespace platform_internal

namespace platform_control {

void KeepScaledCopies(bool keepThem) {
  keep = keepThem;
  if (!keep) platform_internal::ForgetAllScaledCopies();
}

int CountScaledCopies() { return static_cast<int>(copies.size()); }
std::size_t ScaledCopiesBytes() { return keptBytes; }

}  // namespace platform_control
