// Halftone dots of a picture: one pixel per dot at a pitch in mm.
#pragma once

namespace vl {
class Image;
}

// The picture becomes black dots on white (1 bit per pixel, grey palette), cols x rows pixels,
// its tones kept by error diffusion. False and the picture unchanged when cols or rows is below
// 1 or the dot count exceeds kMaxDots.
bool MakeHalftoneDots(vl::Image& picture, int cols, int rows);

// The most dots a halftone may have (keeps a mistyped pitch from asking for gigabytes).
constexpr long long kMaxDots = 400LL * 1000 * 1000;
