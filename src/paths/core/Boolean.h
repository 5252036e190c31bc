// Polygon Booleans on the Clipper library with integer coordinates: each input contour is one
// closed ring, the even-odd rule applies within the subject and within the clip.
#pragma once

#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

enum class BoolOp { Union, Intersect, Difference };

// Millimetres to the integer grid of the clipper (10 nm). Keeps a 3300 mm sheet well inside
// the clipper's fast 32-bit range.
constexpr double kClipperScale = 1e5;

enum class FillRule { EvenOdd, NonZero };

// subject op clip (Difference: subject minus clip). Every result contour with more than 2
// vertices, in the clipper's order; holes come back as contours of their own. Empty inputs
// are allowed.
std::vector<Contour> BooleanContours(const std::vector<Contour>& subject, const std::vector<Contour>& clip,
                                     BoolOp op, FillRule clipRule = FillRule::EvenOdd);

}  // namespace vl::paths
