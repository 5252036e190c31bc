// Whether two shapes meet, and whether one shape's outline crosses itself (the meeting test
// Algorithm answers for the canvas).
#pragma once

class CShape;

namespace vl::paths {

// Outlines touch or cross, or a point of one lies in the other's area (its closed figures,
// even-odd). The same object: its outline crosses itself or two of its figures meet.
bool ShapesMeet(const CShape& a, const CShape& b);

}  // namespace vl::paths
