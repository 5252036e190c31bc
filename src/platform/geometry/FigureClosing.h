// The closing rule the readers and the DXF export share: an open figure of three points or more
// whose last point lies within kSamePointMm of its first (in x and in y) is a closed figure. An
// arc that misses its full turn by less than that, a polyline that comes back to its start and
// such a figure written out and read back are all closed alike.
#pragma once

#include <cmath>

#include "platform/geometry/GraphicsPath.h"
#include "platform/geometry/Tolerances.h"

namespace vl::geom {

inline bool EndsMeet(const PointF& a, const PointF& b, double tolerance = kSamePointMm) {
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

// Closes the path's last figure when it is open, has three points or more and its ends meet
// within tolerance (the path's units). True when the last figure is closed afterwards.
inline bool CloseWhereEndsMeet(GraphicsPath& path, double tolerance = kSamePointMm) {
    const int n = path.GetPointCount();
    if (n == 0) return false;
    const BYTE* types = path.Types();
    if (types[n - 1] & PathPointTypeCloseSubpath) return true;
    int first = n - 1;
    while (first > 0 && (types[first] & PathPointTypePathTypeMask) != PathPointTypeStart) --first;
    if (n - first < 3 || !EndsMeet(path.Points()[first], path.Points()[n - 1], tolerance)) return false;
    path.CloseFigure();
    return true;
}

}  // namespace vl::geom
