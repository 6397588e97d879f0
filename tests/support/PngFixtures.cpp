/*
 * Builds PNG files in memory from their raw parts and takes finished ones apart again. PngWithData
 * joins the signature and the chunks PngChunk closes, and takes its compressed bytes as they come:
 * from Deflated for sound zlib data, or written by hand for a stream zlib refuses. PngChunkOffsets
 * yields the offsets that RewritePngChunkCrc expects.
 */
#include "support/PngFixtures.h"

#include <zlib.h>

namespace {

void PutBigEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

}  // namespace

Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC skips the four length bytes at the front; for an empty IEND it covers just the four
  // letters of the type.
  PutBigEndian(chunk, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
  return chunk;
}

Bytes PngWithData(std::uint32_t width, std::uint32_t height, int depth, int colour, bool interlaced,
                  const Bytes& compressed) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colour), 0, 0,
                               static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  for (const Bytes& chunk : {PngChunk("IHDR", header), PngChunk("IDAT", compressed), PngChunk("IEND", {})}) {
    png.insert(png.end(), chunk.begin(), chunk.end());
  }
  return png;
}

Bytes Deflated(const Bytes& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes compressed(size);
  // size goes in as the room available and comes back as the length written, so the resize cuts
  // off the slack of compressBound.
  compress2(compressed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
  compressed.resize(size);
  return compressed;
}

Bytes Inflated(const Bytes& compressed) {
  Bytes inflated;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::uint8_t block[4096];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = block;
    stream.avail_out = sizeof block;
    status = inflate(&stream, Z_NO_FLUSH);
    // avail_out is what inflate left unused, so only the filled part of the block is kept. Input
    // that ends early makes inflate report an error instead of Z_OK, which ends the loop and gives
    // an empty result.
    inflated.insert(inflated.end(), block, block + (sizeof block - stream.avail_out));
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END ? inflated : Bytes{};
}

Bytes ReservedBlockPng() {
  // The zlib header, then a block marked final (bit 1) of type 3 (bits 2 and 3), then the
  // Adler-32 of nothing.
  return PngWithData(1, 1, 8, 2, false, {0x78, 0x01, 0x07, 0x00, 0x00, 0x00, 0x01});
}

Bytes UnknownFilterPng() { return PngWithData(1, 1, 8, 2, false, Deflated({7, 10, 20, 30})); }

std::vector<std::size_t> PngChunkOffsets(const Bytes& png) {
  std::vector<std::size_t> offsets;
  // 12 is the length, type and CRC around the data: an IHDR at 8 with 13 bytes of data puts the
  // next chunk at 33.
  for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + BigEndian(png, at)) offsets.push_back(at);
  return offsets;
}

void RewritePngChunkCrc(Bytes& png, std::size_t offset) {
  const std::uint32_t length = BigEndian(png, offset);
  // The length field is trusted for where the data ends, so the change must have kept the data's
  // size.
  const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + offset + 4, length + 4));
  for (int i = 0; i < 4; ++i) png[offset + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}
