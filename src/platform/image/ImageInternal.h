// Small helpers shared by the image codecs (not part of the public interface).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vl::img {

// Bytes of one stored row: width x bpp bits rounded up to whole 32-bit words.
size_t RowBytesFor(int width, int bpp);
// Intensity 0.299 R + 0.587 G + 0.114 B, rounded.
uint8_t Luma(uint8_t r, uint8_t g, uint8_t b);
// Rounds and clamps into 0..255 (NaN gives 0).
uint8_t Clamp255(double v);
// Pixels per metre to dots per inch; 96 when the value is missing or absurd.
int DpiFromPixelsPerMetre(double ppm);

}  // namespace vl::img
