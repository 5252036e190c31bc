// Whether two outlines meet, and whether one outline crosses itself: the meeting test the
// canvas asks of the geometry dispatcher (overlap selection, the cutting and bridging tools).
#pragma once

#include "interfaces/Export.h"
#include "platform/geometry/GraphicsPath.h"

namespace vl::geom {

// Curves are flattened to this before the test.
constexpr float kMeetFlatnessMm = 0.01f;

// The outlines touch or cross, or a point of one lies in the other's area: its closed figures
// (closed by the close flag or by ends that meet), even-odd. Open figures have no area.
VL_EXPORT bool PathsMeet(const GraphicsPath& a, const GraphicsPath& b);
// The outline crosses itself or two of its figures meet (neighbouring segments of a figure meet
// only at their shared point, which does not count).
VL_EXPORT bool PathCrossesItself(const GraphicsPath& path);

}  // namespace vl::geom
