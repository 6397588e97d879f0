#include <cstdint>
#include <cstring>

#include "platform/window/Window.h"

namespace platform_internal {
namespace {

// Bytes weighed together: one SSE2 register. Written as a fixed inner loop in 16-bit arithmetic
// (every sum fits: 255 x 256 + 128), so that g++ turns it into vector code even at -O2.
constexpr int Block = 16;

// Each byte: the first row's weighed by 256 - weight, the second's by weight, rounded.
void BlendRows(const Uint8* __restrict first, const Uint8* __restrict second, Uint16 weight,
               Uint8* __restrict blended, int bytes) {
  const auto firstWeight = static_cast<Uint16>(256 - weight);
  int at = 0;
  for (; at + Block <= bytes; at += Block) {
    const Uint8* a = first + at;
    const Uint8* b = second + at;
    Uint8* out = blended + at;
    for (int i = 0; i < Block; ++i) {
      const auto sum = static_cast<Uint16>(a[i] * firstWeight + b[i] * weight + 128);
      out[i] = static_cast<Uint8>(sum >> 8);
    }
  }
  for (; at < bytes; ++at) {
    blended[at] = static_cast<Uint8>((first[at] * firstWeight + second[at] * weight + 128) >> 8);
  }
}

// A source row enlarged across: each pixel's two source pixels, side by side in the row, each
// byte weighed by its own weight, four pixels (one register of bytes) at a time.
void WidenRow(const Uint32* __restrict row, const int* __restrict taps, const Uint16* __restrict weights,
              Uint8* __restrict widened, int width) {
  constexpr int Pixels = Block / 4;
  int x = 0;
  for (; x + Pixels <= width; x += Pixels, weights += Block, widened += Block) {
    Uint8 first[Block];
    Uint8 second[Block];
    for (int p = 0; p < Pixels; ++p) {
      std::memcpy(first + static_cast<std::ptrdiff_t>(4) * p, row + taps[x + p], 4);
      std::memcpy(second + static_cast<std::ptrdiff_t>(4) * p, row + taps[x + p] + 1, 4);
    }
    for (int i = 0; i < Block; ++i) {
      const auto sum = static_cast<Uint16>(first[i] * static_cast<Uint16>(256 - weights[i]) +
                                           second[i] * weights[i] + 128);
      widened[i] = static_cast<Uint8>(sum >> 8);
    }
  }
  for (; x < width; ++x, weights += 4, widened += 4) {
    const auto* pair = reinterpret_cast<const Uint8*>(row + taps[x]);
    for (int c = 0; c < 4; ++c) {
      widened[c] = static_cast<Uint8>((pair[c] * (256 - weights[c]) + pair[4 + c] * weights[c] + 128) >> 8);
    }
  }
}

}  // namespace

// Each area pixel's centre falls where SDL's linear copy of the magnified picture puts it, in
// 16.16 fixed point; the two magnified pixels around it are one source pixel, or two neighbours.
// Beyond the outermost pixels' centres the edge pixel stands alone.
void SmoothEnlargement::Axis::Prepare(int source, int multiple, int area) {
  const int magnified = source * multiple;
  const std::int64_t step = (static_cast<std::int64_t>(magnified) << 16) / area;
  const std::int64_t start = (step + 1) / 2 - 0x8000;
  first.assign(area, 0);
  weight.assign(area, 0);
  for (int i = 0; i < area; ++i) {
    const std::int64_t at = start + i * step;
    if (at < 0) continue;
    const int left = static_cast<int>(at >> 16);
    if (left >= magnified - 1) {
      first[i] = source - 2;
      weight[i] = 256;
      continue;
    }
    first[i] = left / multiple;
    const bool neighbours = (left + 1) / multiple != first[i];
    if (neighbours) weight[i] = static_cast<Uint16>(at >> 8 & 0xFF);
    if (first[i] == source - 1) {  // the last pixel alone, taken as the second of its pair
      first[i] = source - 2;
      weight[i] = 256;
    }
  }
}

void SmoothEnlargement::Prepare(SDL_Point sourceSize, int magnifiedBy, SDL_Point areaSize) {
  if (sourceSize.x == source.x && sourceSize.y == source.y && magnifiedBy == multiple &&
      areaSize.x == area.x && areaSize.y == area.y) {
    return;
  }
  source = sourceSize;
  multiple = magnifiedBy;
  area = areaSize;
  across.Prepare(source.x, multiple, area.x);
  down.Prepare(source.y, multiple, area.y);
  byteWeights.resize(static_cast<std::size_t>(area.x) * 4);
  for (int x = 0; x < area.x; ++x) {
    for (int byte = 0; byte < 4; ++byte) byteWeights[x * 4 + byte] = across.weight[x];
  }
  for (int slot = 0; slot < 2; ++slot) {
    widened[slot].resize(area.x);
    widenedRow[slot] = -1;
  }
  firstAloneIn.assign(source.y, -1);
  for (int y = 0; y < area.y; ++y) {
    if (down.weight[y] != 0 && down.weight[y] != 256) continue;
    const int alone = down.weight[y] == 0 ? down.first[y] : down.first[y] + 1;
    if (firstAloneIn[alone] < 0) firstAloneIn[alone] = y;
  }
}

// Rows are asked for in order, each row's first before its second, so the slot of the earlier row
// is the one to reuse. A row is widened into the place given, else into the slot's own row.
const Uint8* SmoothEnlargement::Widened(const Uint32* sourceRow, int row, Uint32* into) {
  for (int slot = 0; slot < 2; ++slot) {
    if (widenedRow[slot] == row) return widenedAt[slot];
  }
  const int slot = widenedRow[0] < widenedRow[1] ? 0 : 1;
  Uint32* place = into != nullptr ? into : widened[slot].data();
  WidenRow(sourceRow, across.first.data(), byteWeights.data(), reinterpret_cast<Uint8*>(place), area.x);
  widenedRow[slot] = row;
  widenedAt[slot] = reinterpret_cast<const Uint8*>(place);
  return widenedAt[slot];
}

void SmoothEnlargement::Enlarge(const Uint32* pixels, int sourcePitch, Uint32* target, int targetPitch) {
  // The source changes every frame: no row is kept from the last.
  widenedRow[0] = widenedRow[1] = -1;
  const auto targetRow = [&](int y) { return target + static_cast<std::ptrdiff_t>(y) * targetPitch; };
  // A source row that some target row shows alone is widened straight into that row, even when
  // a row between it and its neighbour needs it first.
  const auto widen = [&](int sourceRow) {
    const int alone = firstAloneIn[sourceRow];
    return Widened(pixels + static_cast<std::ptrdiff_t>(sourceRow) * sourcePitch, sourceRow,
                   alone < 0 ? nullptr : targetRow(alone));
  };
  const int bytes = area.x * 4;
  for (int y = 0; y < area.y; ++y) {
    Uint32* row = targetRow(y);
    const int firstRow = down.first[y];
    const Uint16 weight = down.weight[y];
    if (weight == 0 || weight == 256) {
      const Uint8* widenedAlone = widen(weight == 0 ? firstRow : firstRow + 1);
      if (widenedAlone != reinterpret_cast<const Uint8*>(row)) std::memcpy(row, widenedAlone, bytes);
      continue;
    }
    const Uint8* first = widen(firstRow);
    const Uint8* second = widen(firstRow + 1);
    BlendRows(first, second, weight, reinterpret_cast<Uint8*>(row), bytes);
  }
}

}  // namespace platform_internal
