/*
 * Splits a point-and-type path into figures and rebuilds it with one figure copied out, replaced
 * or removed. PathFigures and FigureOfPoint give the figures' point ranges; FigurePoints and
 * FigurePath copy one figure out. ReplaceFigure and its wrappers copy every other figure into an
 * SPointRun, put the replacement in place of the chosen one and build a new path with the source's
 * fill mode. An out-of-range figure index gives an empty copy, or the path unchanged.
 */
#include "PathFigures.h"

namespace canvas {

namespace {

// Selects a point's kind from its type byte; the flags, such as close-subpath, lie outside the
// mask and are kept.
constexpr BYTE kTypeMask = PathPointTypePathTypeMask;

// A point type turned into a start point, its flags kept.
BYTE AsStart(BYTE type) {
    // Example: a line point carrying the close flag becomes a start point that still carries the
    // close flag.
    return static_cast<BYTE>((type & ~kTypeMask) | PathPointTypeStart);
}

struct SPointRun {
    std::vector<PointF> points;
    std::vector<BYTE> types;

    // Appends points [first, last] of a path as figures of their own: the first point of every
    // figure appended becomes a start point, so no figure runs on into the one before it.
    void AppendFigures(const PointF* pts, const BYTE* tps, int count) {
        // Re-reading the run as a path finds where its own figures begin, so a replacement holding
        // several figures keeps them apart. A count of zero or less appends nothing.
        if (count <= 0) return;
        GraphicsPath run(pts, tps, count);
        for (const GraphicsPath::Figure& f : run.GetFigures()) {
            for (int i = f.first; i <= f.last; ++i) {
                points.push_back(pts[i]);
                types.push_back(i == f.first ? AsStart(tps[i]) : tps[i]);
            }
        }
    }

    GraphicsPath Build(FillMode fill) const {
        return GraphicsPath(points.data(), types.data(), static_cast<int>(points.size()), fill);
    }
};

bool InRange(const std::vector<GraphicsPath::Figure>& figs, int figure) {
    return figure >= 0 && figure < static_cast<int>(figs.size());
}

}  // namespace

std::vector<SPathFigure> PathFigures(const GraphicsPath& path) {
    std::vector<SPathFigure> out;
    // Copies each figure's first and last point index and whether it is closed, in path order; an
    // empty path gives an empty list.
    for (const GraphicsPath::Figure& f : path.GetFigures()) out.push_back({f.first, f.last, f.closed});
    return out;
}

// A linear scan: the first figure whose range holds the point wins, and -1 comes back when none
// holds it.
int FigureOfPoint(const std::vector<SPathFigure>& figures, int point) {
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i].Holds(point)) return static_cast<int>(i);
    return -1;
}

SFigurePoints FigurePoints(const GraphicsPath& path, int figure) {
    SFigurePoints out;
    std::vector<GraphicsPath::Figure> figs = path.GetFigures();
    // An index outside the figures gives an empty SFigurePoints, so front() below is reached only
    // with at least one point.
    if (!InRange(figs, figure)) return out;
    const GraphicsPath::Figure& f = figs[figure];
    out.points.assign(path.Points() + f.first, path.Points() + f.last + 1);
    out.types.assign(path.Types() + f.first, path.Types() + f.last + 1);
    // Forced to a start so that the copy begins a figure of its own when it is used as a path by
    // itself.
    out.types.front() = AsStart(out.types.front());
    out.closed = f.closed;
    return out;
}

GraphicsPath FigurePath(const GraphicsPath& path, int figure) {
    // An out-of-range figure gives an empty path that still has the source's fill mode.
    SFigurePoints f = FigurePoints(path, figure);
    return GraphicsPath(f.points.data(), f.types.data(), static_cast<int>(f.points.size()),
                        path.GetFillMode());
}

GraphicsPath ReplaceFigure(const GraphicsPath& path, int figure, const PointF* points, const BYTE* types,
                           int count) {
    std::vector<GraphicsPath::Figure> figs = path.GetFigures();
    // An out-of-range index returns a copy of the path untouched, so RemoveFigure(path, -1)
    // changes nothing.
    if (!InRange(figs, figure)) return path;
    SPointRun run;
    // Reserves room for the old points plus the new ones; the points of the replaced figure make
    // this a little more than is needed.
    run.points.reserve(path.GetPointCount() + (count > 0 ? count : 0));
    run.types.reserve(run.points.capacity());
    for (int k = 0; k < static_cast<int>(figs.size()); ++k) {
        if (k == figure) {
            // No points or a null array drops the figure, which is how RemoveFigure works:
            // removing figure 1 of three leaves figures 0 and 2.
            if (count > 0 && points && types) run.AppendFigures(points, types, count);
            continue;
        }
        const GraphicsPath::Figure& f = figs[k];
        // Kept figures also pass through AppendFigures, so each one's first point is made a start
        // again, even where it follows the replaced figure.
        run.AppendFigures(path.Points() + f.first, path.Types() + f.first, f.last - f.first + 1);
    }
    return run.Build(path.GetFillMode());
}

GraphicsPath ReplaceFigure(const GraphicsPath& path, int figure, const GraphicsPath& replacement) {
    return ReplaceFigure(path, figure, replacement.Points(), replacement.Types(),
                         replacement.GetPointCount());
}

GraphicsPath ReplaceFigureByPolyline(const GraphicsPath& path, int figure, const std::vector<PointF>& points,
                                     bool closed) {
    // Every point starts as a line point; the first becomes a start and, when closed, the last
    // gets the close flag. Three points give start, line, and line with close.
    std::vector<BYTE> types(points.size(), PathPointTypeLine);
    if (!types.empty()) {
        types.front() = PathPointTypeStart;
        if (closed) types.back() |= PathPointTypeCloseSubpath;
    }
    return ReplaceFigure(path, figure, points.data(), types.data(), static_cast<int>(points.size()));
}

GraphicsPath RemoveFigure(const GraphicsPath& path, int figure) {
    return ReplaceFigure(path, figure, nullptr, nullptr, 0);
}

}  // namespace canvas
