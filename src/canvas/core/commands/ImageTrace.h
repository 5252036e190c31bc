// The outline tracer of the image commands: dark areas of a picture become closed vector
// outlines.
//
// Pixel data here is one intensity byte per pixel (0 black .. 255 white) in rows padded to a
// multiple of 4 bytes ((W x 8 + 31) / 32 x 4 bytes), the BOTTOM row of the picture first: map
// row r is picture row H - 1 - r counted from the top. Traced points are in pixels with
// y = H - 1 - r, which is the picture row counted from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interfaces/PathModel.h"

class CShapeImage;
class CShapeList;

namespace canvas {

inline size_t EdgeMapRowBytes(int width) {
    return (static_cast<size_t>(width) * 8 + 31) / 32 * 4;
}

// The edge map of a grey picture (layout above): 0 for a dark pixel (below 128) on the picture's
// border or next to a light pixel (eight neighbours), 255 for every other pixel. Padding is 255.
std::vector<uint8_t> BuildEdgeMap(const uint8_t* bits, int width, int height);

// Follows the edge pixels of the map (set to 255 as they are visited) into a ring of PATH_LINE
// paths in pixel units; contours that span at most 3 pixels each way are dropped. Null when
// nothing is found. The ring is the caller's: FreePathChain(ring, TRUE).
SPath* TraceContours(std::vector<uint8_t>& map, int width, int height);

// Smooths the corners of every path of every group of the ring, passes times: mode 0 halves
// short segments and pulls a long segment back before a short one, mode 1 halves a short
// segment followed by another short one (short: at most 3 pixels long).
void SmoothTrace(int passes, SPathGroup* ring, int mode);

// Traces the image shape's picture (any depth; it is first brought to 8-bit grey intensity) and
// appends one new black vector shape per outline to out, placed in mm over the shape's bounds.
// Returns the number of shapes appended.
int TraceImageOutline(const CShapeImage* image, CShapeList* out);

}  // namespace canvas
