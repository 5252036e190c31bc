// Offsetting of flattened outlines by mitred corners with loop removal. A positive millimetre
// distance moves a closed outline inward, whatever the direction it runs.
#pragma once

#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

// Working units of the offset: millimetres times 100 (0.01 mm); equality tests use 1e-6 there.
constexpr double kOffsetScale = 100.0;
// A convex corner whose mitre point lies farther than this many offset distances from its
// vertex is squared off there (a 29-degree spike still gets its point; a hairline spike
// would otherwise reach arbitrarily far).
constexpr double kMitreLimit = 4.0;
// Flatness (mm) the shapes are flattened with before offsetting.
constexpr double kOffsetFlatnessMm = 0.01;

// The offset routine in the caller's units (tolerance 1e-6 there): points moved by d to the
// right of travel (y axis up) when their shoelace area is positive, to the left otherwise;
// corners meet where the offset lines cross; self-crossing loops holding edges that turned
// back are cut off. Empty for |d| <= 1e-6, fewer than 2 points or all points coinciding.
Contour OffsetPolyline(const Contour& points, bool closed, double d);

enum class OffsetStatus {
    Done,       // pts holds the moved figure
    TooFew,     // fewer than 2 points: unchanged
    Unchanged,  // zero distance or coinciding points: unchanged
    Collapsed,  // an inward offset would turn the closed figure inside out: nothing is left
};

struct OffsetResult {
    OffsetStatus status = OffsetStatus::Unchanged;
    Contour pts;
};

// One figure (mm, already flattened) moved by distanceMm (positive: its own area shrinks).
OffsetResult OffsetFigure(const Contour& mmPoints, bool closed, double distanceMm);

// Nesting depth of every figure among the closed figures of the same shape (0 outer outline,
// 1 hole, 2 island in a hole...), from each figure's first point (even-odd).
std::vector<int> FigureDepths(const std::vector<Figure>& figures);

// All figures of one shape moved by distanceMm, holes (odd depth) the opposite way so the
// shape's area shrinks for a positive distance. Figures that collapse are left out; figures
// the offset cannot move stay as they are. *anyMoved tells whether some figure was offset.
std::vector<Figure> OffsetFigures(const std::vector<Figure>& figures, double distanceMm,
                                  bool* anyMoved = nullptr);

enum class CapStyle { Round = 0, Square = 1, Flat = 2 };

// The closed outline around an open figure at |distanceMm| on both sides, its ends as the cap
// says. Round caps may give several contours (the union of the band and two circles). Empty
// when the figure cannot be offset.
std::vector<Contour> StrokeOpenFigure(const Contour& mmPoints, double distanceMm, CapStyle cap);

// A circle as a closed polygon whose edges stay within 0.01 mm of the true circle.
Contour CirclePolygon(Pt centre, double radius);

}  // namespace vl::paths
