// Small PNG files made byte by byte, for the faults a picture writer would never make: each chunk
// closed by its CRC and the data by its Adler-32 as zlib computes them, unless a test breaks them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Length, type, data and the CRC of type and data.
Bytes PngChunk(const std::string& type, const Bytes& data);
// The signature, IHDR (bit depth, colour type, interlace as given), one IDAT holding
// compressed and IEND.
Bytes PngWithData(std::uint32_t width, std::uint32_t height, int depth, int colour, bool interlaced,
                  const Bytes& compressed);
// zlib's compression of the bytes, its Adler-32 at the end.
Bytes Deflated(const Bytes& bytes);
// What zlib inflates the bytes to, checked against their Adler-32; empty where it cannot.
Bytes Inflated(const Bytes& compressed);
// A 1 x 1 picture whose only compressed block is of the reserved type 3.
Bytes ReservedBlockPng();
// A 1 x 1 picture whose row names a filter PNG does not have (7).
Bytes UnknownFilterPng();
// Where each chunk of a PNG starts (its length field), in order.
std::vector<std::size_t> PngChunkOffsets(const Bytes& png);
// The chunk starting at offset given its CRC again, after its data was changed.
void RewritePngChunkCrc(Bytes& png, std::size_t offset);
