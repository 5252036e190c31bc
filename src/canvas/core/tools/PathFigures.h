// The figures of a shape's path for the tools that edit one figure at a time (node editing,
// eraser, gap, corner rounding): where each figure's points lie, its points and types, and a path
// with one figure replaced or removed while every other figure keeps its points, types, flags
// and curves exactly.
//
// Figure boundaries are those of GraphicsPath::GetFigures: a figure starts at a start point (or
// after a close flag) and ends at its last point; it is closed when that point carries the close
// flag (0x80). All functions are pure: they return new values and leave the given path alone.
// Indices out of range give the path unchanged (and an empty result for the readers).
#pragma once

#include <vector>

#include "interfaces/WinTypes.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

// One figure: point indices [first, last] in the path, and whether it is closed.
struct SPathFigure {
    int first = 0;
    int last = -1;
    bool closed = false;
    int Count() const { return last - first + 1; }
    bool Holds(int point) const { return first <= point && point <= last; }
};

// The figures of a path in order (none for an empty path).
std::vector<SPathFigure> PathFigures(const GraphicsPath& path);

// The index of the figure holding a point index, or -1.
int FigureOfPoint(const std::vector<SPathFigure>& figures, int point);

// One figure's points and types as they stand in the path (type flags included), and its closed
// flag.
struct SFigurePoints {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    bool closed = false;
};
SFigurePoints FigurePoints(const GraphicsPath& path, int figure);

// One figure as its own path (its first point a start point, flags kept).
GraphicsPath FigurePath(const GraphicsPath& path, int figure);

// Flattened figures (curves as lines) come from vl::geom::FlattenedFigures, which walks the same
// figures.

// The path with figure `figure` replaced by all figures of `replacement`, in its place; an empty
// replacement removes the figure. The fill mode stays the path's.
GraphicsPath ReplaceFigure(const GraphicsPath& path, int figure, const GraphicsPath& replacement);
// The same with points and types taken literally as one or more figures (the first point becomes a
// start point whatever its type). count 0 removes the figure.
GraphicsPath ReplaceFigure(const GraphicsPath& path, int figure, const PointF* points, const BYTE* types,
                           int count);
// The same with a polyline: one figure of straight lines through the points, closed when asked.
// Fewer than one point removes the figure.
GraphicsPath ReplaceFigureByPolyline(const GraphicsPath& path, int figure, const std::vector<PointF>& points,
                                     bool closed);
// The path without figure `figure`.
GraphicsPath RemoveFigure(const GraphicsPath& path, int figure);

}  // namespace canvas
