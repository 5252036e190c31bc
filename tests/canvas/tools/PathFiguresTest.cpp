// The figure helper of the path-editing tools: figure ranges, one figure read or flattened, one
// figure replaced or removed while every other figure keeps its points, types and flags byte for
// byte.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/core/tools/PathFigures.h"
#include "platform/geometry/FlatFigures.h"
#include "platform/geometry/PathChecks.h"

namespace {

using canvas::FigureOfPoint;
using canvas::PathFigures;
using canvas::SPathFigure;
using vl::geom::FigureClosing;
using vl::geom::FlattenedFigure;
using vl::geom::FlattenedFigures;

using namespace pathcheck::types;
constexpr BYTE M = PathPointTypePathMarker;

struct SPoints {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    bool operator==(const SPoints& o) const {
        if (points.size() != o.points.size() || types != o.types) return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].X != o.points[i].X || points[i].Y != o.points[i].Y) return false;
        return true;
    }
};

SPoints Range(const GraphicsPath& p, int first, int last) {
    SPoints out;
    for (int i = first; i <= last; ++i) {
        out.points.push_back(p.Points()[i]);
        out.types.push_back(p.Types()[i]);
    }
    return out;
}

// A square (closed polyline), a circle (closed curves) and an open polyline with a marker:
// points 0-3, 4-16 and 17-19.
GraphicsPath ThreeFigures() {
    GraphicsPath p(FillModeWinding);
    p.AddRectangle(RectF(0, 0, 10, 10));
    p.AddEllipse(RectF(20, 0, 10, 10));
    const PointF line[] = {{40, 0}, {50, 0}, {50, 10}};
    p.AddLines(line, 3);
    p.SetMarker();
    return p;
}

std::vector<std::pair<int, int>> Ranges(const GraphicsPath& p) {
    std::vector<std::pair<int, int>> out;
    for (const SPathFigure& f : PathFigures(p)) out.emplace_back(f.first, f.last);
    return out;
}

TEST(PathFigures, RangesTypesAndClosedFlags) {
    struct SCase {
        const char* name;
        std::vector<PointF> points;
        std::vector<BYTE> types;
        std::vector<SPathFigure> want;
    };
    const SCase cases[] = {
        {"Empty", {}, {}, {}},
        {"OneOpenLine", {{0, 0}, {1, 0}}, {S, L}, {{0, 1, false}}},
        {"ClosedThenOpen",
         {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}},
         {S, L, L | C, S, L},
         {{0, 2, true}, {3, 4, false}}},
        // A point after a close flag starts a new figure whatever its type.
        {"LineAfterClose",
         {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}},
         {S, L, L | C, L, L},
         {{0, 2, true}, {3, 4, false}}},
        {"SingleStartPoints", {{0, 0}, {1, 1}}, {S, S}, {{0, 0, false}, {1, 1, false}}},
        {"CurveWithMarker", {{0, 0}, {1, 1}, {2, 1}, {3, 0}}, {S, B, B, B | M | C}, {{0, 3, true}}},
    };
    for (const SCase& c : cases) {
        GraphicsPath p(c.points.data(), c.types.data(), static_cast<int>(c.points.size()));
        std::vector<SPathFigure> got = PathFigures(p);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.want[i].first) << c.name << " " << i;
            EXPECT_EQ(got[i].last, c.want[i].last) << c.name << " " << i;
            EXPECT_EQ(got[i].closed, c.want[i].closed) << c.name << " " << i;
        }
    }
    GraphicsPath three = ThreeFigures();
    std::vector<SPathFigure> figs = PathFigures(three);
    EXPECT_EQ(Ranges(three), (std::vector<std::pair<int, int>>{{0, 3}, {4, 16}, {17, 19}}));
    EXPECT_EQ(FigureOfPoint(figs, 0), 0);
    EXPECT_EQ(FigureOfPoint(figs, 4), 1);
    EXPECT_EQ(FigureOfPoint(figs, 16), 1);
    EXPECT_EQ(FigureOfPoint(figs, 19), 2);
    EXPECT_EQ(FigureOfPoint(figs, 20), -1);
    EXPECT_EQ(FigureOfPoint(figs, -1), -1);
}

TEST(PathFigures, OneFigureReadAsItStands) {
    GraphicsPath p = ThreeFigures();
    canvas::SFigurePoints circle = canvas::FigurePoints(p, 1);
    ASSERT_EQ(circle.points.size(), 13u);
    EXPECT_TRUE(circle.closed);
    EXPECT_EQ(circle.types.front(), S);
    EXPECT_EQ(circle.types.back(), B | C);
    EXPECT_EQ(circle.points.front().X, 30.0f);
    canvas::SFigurePoints line = canvas::FigurePoints(p, 2);
    EXPECT_FALSE(line.closed);
    EXPECT_EQ(line.types, (std::vector<BYTE>{S, L, L | M}));
    // A figure whose first point follows a close flag as a line point reads as a start point.
    const PointF pts[] = {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}};
    const BYTE tps[] = {S, L, L | C, L | M, L};
    GraphicsPath literal(pts, tps, 5);
    EXPECT_EQ(canvas::FigurePoints(literal, 1).types, (std::vector<BYTE>{S | M, L}));
    EXPECT_TRUE(canvas::FigurePoints(p, 3).points.empty());
    EXPECT_EQ(canvas::FigurePath(p, 1).GetFillMode(), FillModeWinding);
    EXPECT_EQ(canvas::FigurePath(p, 1).GetPointCount(), 13);
}

// The flattened circle stays within the flatness of the true circle, stays closed, and holds
// nothing of the other figures.
TEST(PathFigures, FlattenedFigureIsThatFigureOnlyWithinTheFlatness) {
    GraphicsPath p = ThreeFigures();
    const vl::geom::FlatFigure flat = FlattenedFigure(p, 1, 0.01f, FigureClosing::Flag);
    EXPECT_TRUE(flat.closed);
    ASSERT_GT(flat.points.size(), 40u);
    EXPECT_EQ(flat.types.front(), S);
    for (size_t i = 1; i < flat.types.size(); ++i)
        EXPECT_EQ(flat.types[i] & PathPointTypePathTypeMask, L) << i;
    for (const PointF& q : flat.points) {
        double r = std::hypot(q.X - 25.0, q.Y - 5.0);
        EXPECT_NEAR(r, 5.0, 0.011);
    }
    // A polyline figure flattens to itself.
    const vl::geom::FlatFigure square = FlattenedFigure(p, 0, 0.01f, FigureClosing::Flag);
    EXPECT_EQ(square.points.size(), 4u);
    EXPECT_TRUE(square.closed);
    EXPECT_TRUE(FlattenedFigure(p, 7, 0.01f, FigureClosing::Flag).points.empty());
    // All figures at once: the same figures, each as flattened alone.
    const std::vector<vl::geom::FlatFigure> all = FlattenedFigures(p, 0.01f, FigureClosing::Flag);
    ASSERT_EQ(all.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        const vl::geom::FlatFigure one = FlattenedFigure(p, f, 0.01f, FigureClosing::Flag);
        EXPECT_EQ((SPoints{all[f].points, all[f].types}), (SPoints{one.points, one.types})) << f;
        EXPECT_EQ(all[f].closed, one.closed) << f;
    }
    EXPECT_TRUE(FlattenedFigures(GraphicsPath(), 0.01f, FigureClosing::Flag).empty());
}

TEST(PathFigures, ReplacingOneFigureKeepsEveryOtherFigureExactly) {
    const GraphicsPath p = ThreeFigures();
    const SPoints square = Range(p, 0, 3), circle = Range(p, 4, 16), line = Range(p, 17, 19);

    // The circle becomes an open polyline: square and line untouched, the new figure in its place.
    GraphicsPath r = canvas::ReplaceFigureByPolyline(p, 1, {{20, 5}, {25, 0}, {30, 5}}, false);
    ASSERT_EQ(Ranges(r), (std::vector<std::pair<int, int>>{{0, 3}, {4, 6}, {7, 9}}));
    EXPECT_EQ(Range(r, 0, 3), square);
    EXPECT_EQ(Range(r, 7, 9), line);
    EXPECT_EQ(Range(r, 4, 6).types, (std::vector<BYTE>{S, L, L}));
    EXPECT_EQ(r.GetFillMode(), FillModeWinding);
    EXPECT_EQ(p.GetPointCount(), 20);  // the source stays as it was

    // The closed square replaced by an open piece: the circle after it does not run on from it.
    r = canvas::ReplaceFigureByPolyline(p, 0, {{0, 0}, {10, 0}}, false);
    ASSERT_EQ(Ranges(r), (std::vector<std::pair<int, int>>{{0, 1}, {2, 14}, {15, 17}}));
    EXPECT_EQ(Range(r, 2, 14), circle);
    EXPECT_EQ(Range(r, 15, 17), line);

    // The last figure replaced by two figures of a path with curves (types kept, closed kept).
    GraphicsPath two;
    two.AddBezier(40, 0, 42, 2, 44, 2, 46, 0);
    two.AddRectangle(RectF(60, 0, 2, 2));
    r = canvas::ReplaceFigure(p, 2, two);
    ASSERT_EQ(Ranges(r), (std::vector<std::pair<int, int>>{{0, 3}, {4, 16}, {17, 20}, {21, 24}}));
    EXPECT_EQ(Range(r, 0, 16), Range(p, 0, 16));
    EXPECT_EQ(Range(r, 17, 20).types, (std::vector<BYTE>{S, B, B, B}));
    EXPECT_TRUE(PathFigures(r)[3].closed);

    // Literal points whose first type is a line become a figure of their own.
    const PointF pts[] = {{1, 1}, {2, 2}};
    const BYTE tps[] = {L, L | C};
    r = canvas::ReplaceFigure(p, 1, pts, tps, 2);
    ASSERT_EQ(Ranges(r), (std::vector<std::pair<int, int>>{{0, 3}, {4, 5}, {6, 8}}));
    EXPECT_EQ(Range(r, 4, 5).types, (std::vector<BYTE>{S, L | C}));
    EXPECT_EQ(Range(r, 6, 8), line);

    // A closed polyline gets its close flag on the last point.
    r = canvas::ReplaceFigureByPolyline(p, 2, {{0, 0}, {1, 0}, {1, 1}}, true);
    EXPECT_EQ(Range(r, 17, 19).types, (std::vector<BYTE>{S, L, L | C}));
}

TEST(PathFigures, RemovingFigures) {
    const GraphicsPath p = ThreeFigures();
    GraphicsPath r = canvas::RemoveFigure(p, 1);
    ASSERT_EQ(Ranges(r), (std::vector<std::pair<int, int>>{{0, 3}, {4, 6}}));
    EXPECT_EQ(Range(r, 0, 3), Range(p, 0, 3));
    EXPECT_EQ(Range(r, 4, 6), Range(p, 17, 19));
    // An empty replacement removes too; removing every figure leaves an empty path.
    EXPECT_EQ(canvas::ReplaceFigureByPolyline(p, 0, {}, true).GetPointCount(), 16);
    GraphicsPath one;
    one.AddLine(0, 0, 1, 1);
    EXPECT_EQ(canvas::RemoveFigure(one, 0).GetPointCount(), 0);
    // Out-of-range figures change nothing.
    for (int bad : {-1, 3, 100}) {
        EXPECT_EQ(Range(canvas::RemoveFigure(p, bad), 0, 19), Range(p, 0, 19)) << bad;
        EXPECT_EQ(canvas::ReplaceFigureByPolyline(p, bad, {{0, 0}}, false).GetPointCount(), 20) << bad;
    }
}

}  // namespace
