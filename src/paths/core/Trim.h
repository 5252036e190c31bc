// Trimming one set of figures against another: the figures of a are split where the figures
// of b cross them and the pieces lying outside b (even-odd, every figure of b taken as closed)
// are kept.
#pragma once

#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

struct TrimPiece {
    Contour pts;
    bool closed = false;  // a figure of a that no crossing cut, kept whole
};

// Pieces in the order of a's figures and, within one figure, along it. Empty when no figure of
// a crosses a figure of b.
std::vector<TrimPiece> TrimFigures(const std::vector<Figure>& a, const std::vector<Figure>& b);

// Crossing points of two figures' segments (closing segments of closed figures included).
std::vector<Pt> CrossingPoints(const Figure& a, const Figure& b);

// Segments of a figure: consecutive points, plus the closing one when the figure is closed and
// its ends differ by more than 1e-6.
std::vector<std::pair<Pt, Pt>> FigureSegments(const Figure& f);

}  // namespace vl::paths
