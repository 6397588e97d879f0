#include "platform/ScaledCopies.h"

#include <tuple>
#include <utility>

#include "platform/FileCache.h"
#include "platform/Internal.h"
#include "platform/PlatformControl.h"
#include "platform/SdlOwners.h"

namespace {

// A copy stays as long as its picture's texture, so that the next visit to a scene finds it, and
// all together stay within KeptScaledCopyBytes, the least lately drawn going first: the dive's
// rocks, submarine and orbs take about 2 MB.

using CopyOwner = platform_internal::Owned<SDL_Texture, SDL_DestroyTexture>;
using Key = std::tuple<SDL_Texture*, int, int>;
using Copies = platform_internal::KeptFiles<Key, CopyOwner>;

// Never destroyed: pictures that other files keep give their textures back as the program ends
// and ask for their copies to be forgotten then, in whatever order the files' statics go.
Copies& copies = *new Copies(platform_internal::KeptScaledCopyBytes,
                             [](const CopyOwner&) { return false; });
bool keep = true;

bool SoftwareRenderer() {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(platform_internal::Renderer(), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  if (const CopyOwner* kept = copies.Find(key)) return kept->get();
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  if (bytes > KeptScaledCopyBytes) return nullptr;
  CopyOwner copy = Stretch(texture, width, height);
  if (!copy) return nullptr;
  SDL_Texture* made = copy.get();
  // The newest copy is the latest used: making it drops only older ones.
  copies.Keep(key, std::move(copy), bytes);
  return made;
}

void ForgetScaledCopiesOf(SDL_Texture* texture) {
  copies.ForgetWhere([texture](const Key& key) { return std::get<0>(key) == texture; });
}

void ForgetAllScaledCopies() { copies.Clear(); }

}  // namespace platform_internal

namespace platform_control {

void KeepScaledCopies(bool keepThem) {
  keep = keepThem;
  if (!keep) platform_internal::ForgetAllScaledCopies();
}

int CountScaledCopies() { return static_cast<int>(copies.Count()); }
std::size_t ScaledCopiesBytes() { return copies.Bytes(); }

}  // namespace platform_control
