// Vector shapes made of polyline figures, and point comparisons, for the path-editing tool tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outside/shape/Shape.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvastest {

using Pts = std::vector<PointF>;

// A vector shape of one polyline figure.
inline CShape* MakePoly(const Pts& pts, bool closed, bool selected = true, bool locked = false) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(pts.data(), static_cast<int>(pts.size()));
    // The close flag goes on the last point and no copy of the first point is added, so a closed
    // square stays four points.
    if (closed) path.CloseFigure();
    s->SetPath(&path);
    s->Select(selected ? TRUE : FALSE);
    s->Lock(locked ? TRUE : FALSE);
    return s;
}

// A vector shape of several closed polyline figures.
inline CShape* MakeFigures(const std::vector<Pts>& figures) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    for (const Pts& f : figures) {
        // Each list starts its own figure, so two squares give points 0-3 and 4-7 rather than one
        // polyline running on from the first.
        path.StartFigure();
        path.AddLines(f.data(), static_cast<int>(f.size()));
        path.CloseFigure();
    }
    s->SetPath(&path);
    s->Select(TRUE);
    return s;
}

inline Pts PointsOf(const GraphicsPath& path) {
    // Only coordinates, with all figures run together, so types, close flags and figure breaks
    // never enter a comparison made with these points.
    return Pts(path.Points(), path.Points() + path.GetPointCount());
}

inline Pts PointsOf(const CShape* s) {
    return PointsOf(*s->GetPath());
}

// The tolerance is absolute per coordinate: the default absorbs float rounding of computed points
// such as 3.5, and 0 demands exact equality.
inline ::testing::AssertionResult SamePoints(const Pts& got, const Pts& want, float tol = 1e-4f) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " points, want " << want.size();
    // Only the first point out of tolerance is reported.
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i].X - want[i].X) > tol || std::fabs(got[i].Y - want[i].Y) > tol)
            return ::testing::AssertionFailure() << "point " << i << " (" << got[i].X << ", " << got[i].Y
                                                 << ") want (" << want[i].X << ", " << want[i].Y << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace canvastest
