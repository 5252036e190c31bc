// Offsetting: mitred corners, loop removal, collapse, mitre limit, strokes around open paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ContourChecks.h"
#include "paths/core/Offset.h"

using namespace vl::paths;

namespace {

using pathtest::ExpectBounds;
using pathtest::Square;

// An offset outline is placed to within this.
constexpr double kOffsetTol = 1e-4;

Contour Reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

}  // namespace

TEST(Offset, SquareBothWaysWhicheverDirection) {
    for (const Contour& sq : {Square(0, 0, 10), Reversed(Square(0, 0, 10))}) {
        OffsetResult in = OffsetFigure(sq, true, 1);
        ASSERT_EQ(in.status, OffsetStatus::Done);
        EXPECT_EQ(in.pts.size(), 4u);
        ExpectBounds(in.pts, 1, 1, 8, 8, kOffsetTol);
        EXPECT_NEAR(std::fabs(SignedArea(in.pts)), 64, 1e-3);
        OffsetResult out = OffsetFigure(sq, true, -1);
        ASSERT_EQ(out.status, OffsetStatus::Done);
        EXPECT_EQ(out.pts.size(), 4u);  // sharp corners: mitred, never rounded
        ExpectBounds(out.pts, -1, -1, 12, 12, kOffsetTol);
        EXPECT_NEAR(std::fabs(SignedArea(out.pts)), 144, 1e-3);
    }
}

TEST(Offset, InwardPastTheMiddleLeavesNoOutline) {
    // Mitred corners would cross over into a 2 x 2 square turned round.
    for (double d : {5.0, 6.0, 50.0}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(OffsetFigure(Square(0, 0, 10), true, d).status, OffsetStatus::Collapsed);
    }
    bool moved = false;
    const auto figs = OffsetFigures({{Square(0, 0, 10), true}, {Square(20, 0, 20), true}}, 6, &moved);
    EXPECT_TRUE(moved);
    ASSERT_EQ(figs.size(), 1u);
    ExpectBounds(figs[0].pts, 26, 6, 8, 8, kOffsetTol);
}

TEST(Offset, DegenerateInputLeavesTheFigureUnchanged) {
    EXPECT_EQ(OffsetFigure({{1, 1}}, true, 1).status, OffsetStatus::TooFew);
    EXPECT_EQ(OffsetFigure(Square(0, 0, 10), true, 1e-9).status, OffsetStatus::Unchanged);
    EXPECT_EQ(OffsetFigure(Square(0, 0, 10), true, NAN).status, OffsetStatus::Unchanged);
    EXPECT_TRUE(StrokeOpenFigure({{0, 0}, {1, 0}}, INFINITY, CapStyle::Round).empty());
    EXPECT_EQ(OffsetFigure({{1, 1}, {1, 1}, {1, 1}}, true, 1).status, OffsetStatus::Unchanged);
    EXPECT_TRUE(OffsetPolyline({{0, 0}, {1, 0}}, false, 0).empty());
}

TEST(Offset, CollinearEdgesStayOneStraightLine) {
    const Contour sq = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    OffsetResult r = OffsetFigure(sq, true, 1);
    ASSERT_EQ(r.status, OffsetStatus::Done);
    ExpectBounds(r.pts, 1, 1, 8, 8, kOffsetTol);
    for (const Pt& p : r.pts)
        EXPECT_TRUE(std::fabs(p.y - 1) < 1e-4 || std::fabs(p.y - 9) < 1e-4) << p.x << "," << p.y;
}

TEST(Offset, OpenPathSideFollowsItsArea) {
    // Two points: area 0, so a positive distance takes the right side (y up): y = -1.
    OffsetResult r = OffsetFigure({{0, 0}, {10, 0}}, false, 1);
    ASSERT_EQ(r.status, OffsetStatus::Done);
    ASSERT_EQ(r.pts.size(), 2u);
    EXPECT_NEAR(r.pts[0].y, -1, 1e-6);
    EXPECT_NEAR(r.pts[1].y, -1, 1e-6);
    r = OffsetFigure({{0, 0}, {10, 0}}, false, -1);
    EXPECT_NEAR(r.pts[0].y, 1, 1e-6);
}

TEST(Offset, FlippedLoopIsCutOff) {
    // A 2 mm tab on top of a 20 x 10 block, offset inward by 2: the tab's offset edges turn
    // back and cross; the loop holding them goes, the block's inner outline stays.
    const Contour tab = {{0, 0}, {20, 0}, {20, 10}, {11, 10}, {11, 20}, {9, 20}, {9, 10}, {0, 10}};
    OffsetResult r = OffsetFigure(tab, true, 2);
    ASSERT_EQ(r.status, OffsetStatus::Done);
    ExpectBounds(r.pts, 2, 2, 16, 6, kOffsetTol);
    EXPECT_NEAR(std::fabs(SignedArea(r.pts)), 96, 1e-3);
}

TEST(Offset, MitreSpikesAreSquaredBeyondTheLimit) {
    // A sliver of about 1.1 degrees at (100, 0): the mitre point would lie ~100 mm out.
    const Contour sliver = {{0, 0}, {100, 0}, {0, 2}};
    OffsetResult r = OffsetFigure(sliver, true, -1);
    ASSERT_EQ(r.status, OffsetStatus::Done);
    double reach = 0;
    for (const Pt& p : r.pts) reach = std::max(reach, Distance(p, {100, 0}) * (p.x > 50 ? 1 : 0));
    EXPECT_LE(reach, kMitreLimit + 1.0);  // the cut lies 4 distances out, its ends a little beyond
    EXPECT_GT(reach, 1.0);
    EXPECT_EQ(r.pts.size(), 4u);  // the spike corner became two points
    // A right angle keeps its mitre point (1.41 distances out).
    EXPECT_EQ(OffsetFigure(Square(0, 0, 10), true, -3).pts.size(), 4u);
}

TEST(Offset, HolesOfAShapeMoveTheOtherWay) {
    const std::vector<Figure> frame = {{Square(0, 0, 10), true}, {Square(2, 2, 6), true}};
    EXPECT_EQ(FigureDepths(frame), (std::vector<int>{0, 1}));
    const auto r = OffsetFigures(frame, 0.5);
    ASSERT_EQ(r.size(), 2u);
    ExpectBounds(r[0].pts, 0.5, 0.5, 9, 9, kOffsetTol);
    ExpectBounds(r[1].pts, 1.5, 1.5, 7, 7, kOffsetTol);
}

TEST(Offset, StrokeAroundAnOpenLine) {
    const Contour line = {{0, 0}, {10, 0}};
    auto flat = StrokeOpenFigure(line, 1, CapStyle::Flat);
    ASSERT_EQ(flat.size(), 1u);
    ExpectBounds(flat[0], 0, -1, 10, 2, kOffsetTol);
    EXPECT_NEAR(std::fabs(SignedArea(flat[0])), 20, 1e-6);
    auto square = StrokeOpenFigure(line, 1, CapStyle::Square);
    ASSERT_EQ(square.size(), 1u);
    ExpectBounds(square[0], -1, -1, 12, 2, kOffsetTol);
    EXPECT_NEAR(std::fabs(SignedArea(square[0])), 24, 1e-6);
    auto round = StrokeOpenFigure(line, 1, CapStyle::Round);
    ASSERT_EQ(round.size(), 1u);
    ExpectBounds(round[0], -1, -1, 12, 2, 0.011);
    EXPECT_NEAR(std::fabs(SignedArea(round[0])), 20 + M_PI, 0.05);
}
