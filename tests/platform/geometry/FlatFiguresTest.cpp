// Flattened figures under their closing rules, the nearest segment, and the meeting test of two
// outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PathChecks.h"
#include "platform/geometry/FlatFigures.h"
#include "platform/geometry/PathsMeet.h"

using namespace vl::geom;

namespace {

using namespace pathcheck::types;

GraphicsPath Literal(std::vector<PointF> pts, std::vector<BYTE> types) {
    return GraphicsPath(pts.data(), types.data(), static_cast<int>(pts.size()));
}

GraphicsPath RectPath(float x, float y, float w, float h) {
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return p;
}

}  // namespace

// One figure of each kind under each rule: whether it counts as closed and how many points it
// keeps.
TEST(FlatFigures, ClosingRules) {
    struct Case {
        const char* name;
        GraphicsPath path;
        FigureClosing closing;
        bool closed;
        size_t points;
        bool firstRepeated;
    };
    const GraphicsPath flagged = Literal({{0, 0}, {10, 0}, {10, 10}}, {S, L, L | C});
    const GraphicsPath drawnBack = Literal({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {S, L, L, L});
    const GraphicsPath flaggedBack = Literal({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {S, L, L, L | C});
    const GraphicsPath shortBack = Literal({{0, 0}, {10, 0}, {0, 0}}, {S, L, L});
    const GraphicsPath open = Literal({{0, 0}, {10, 0}, {10, 10}}, {S, L, L});
    const Case cases[] = {
        {"flag, flagged", flagged, FigureClosing::Flag, true, 3, false},
        {"flag, drawn back", drawnBack, FigureClosing::Flag, false, 4, false},
        {"flag, open", open, FigureClosing::Flag, false, 3, false},
        {"meeting ends, flagged", flagged, FigureClosing::FlagOrMeetingEnds, true, 3, false},
        {"meeting ends, drawn back", drawnBack, FigureClosing::FlagOrMeetingEnds, true, 4, false},
        {"meeting ends, two segments back", shortBack, FigureClosing::FlagOrMeetingEnds, true, 3, false},
        {"meeting ends, open", open, FigureClosing::FlagOrMeetingEnds, false, 3, false},
        {"repeat first, flagged", flagged, FigureClosing::FlagRepeatFirst, true, 4, true},
        {"repeat first, flagged and back", flaggedBack, FigureClosing::FlagRepeatFirst, true, 4, false},
        {"repeat first, drawn back", drawnBack, FigureClosing::FlagRepeatFirst, false, 4, false},
        {"repeat first, open", open, FigureClosing::FlagRepeatFirst, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FlatFigure> figs = FlattenedFigures(c.path, 0.01f, c.closing);
        ASSERT_EQ(figs.size(), 1u);
        EXPECT_EQ(figs[0].closed, c.closed);
        EXPECT_EQ(figs[0].points.size(), c.points);
        EXPECT_EQ(figs[0].types.size(), c.points);
        EXPECT_EQ(figs[0].firstRepeated, c.firstRepeated);
        if (c.firstRepeated) {
            EXPECT_TRUE(figs[0].points.back().Equals(figs[0].points.front()));
        }
    }
}

// Every flattened point of a circle lies within the flatness of the true circle, the figures keep
// their order and boundaries, and a figure that follows a closed one without a start point is
// still a figure of its own, flattened apart from the one before.
TEST(FlatFigures, CurvesWithinTheFlatnessAndFiguresApart) {
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 10));
    p.AddEllipse(RectF(20, 0, 10, 10));
    p.AddLine(40, 0, 50, 0);
    for (float flatness : {0.25f, 0.01f}) {
        const std::vector<FlatFigure> figs = FlattenedFigures(p, flatness, FigureClosing::Flag);
        ASSERT_EQ(figs.size(), 3u);
        EXPECT_EQ(figs[0].points.size(), 4u);
        EXPECT_TRUE(figs[1].closed);
        EXPECT_FALSE(figs[2].closed);
        for (const PointF& q : figs[1].points)
            EXPECT_NEAR(std::hypot(q.X - 25.0, q.Y - 5.0), 5.0, flatness * 1.01);
        for (size_t f = 0; f < figs.size(); ++f) {
            EXPECT_EQ(figs[f].types.front() & PathPointTypePathTypeMask, S) << f;
            const FlatFigure one = FlattenedFigure(p, static_cast<int>(f), flatness, FigureClosing::Flag);
            EXPECT_EQ(one.types, figs[f].types) << f;
            EXPECT_EQ(one.points.size(), figs[f].points.size()) << f;
        }
    }
    // A line point after a close flag starts the next figure.
    const GraphicsPath literal = Literal({{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}}, {S, L, L | C, L, L});
    const std::vector<FlatFigure> two = FlattenedFigures(literal, 0.01f, FigureClosing::Flag);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].types, (std::vector<BYTE>{S, L}));
    EXPECT_TRUE(FlattenedFigures(GraphicsPath(), 0.01f, FigureClosing::Flag).empty());
}

TEST(FlatFigures, NearestSegmentTakesTheEarlierOfEquallyNear) {
    const std::vector<FlatFigure> figs =
        FlattenedFigures(RectPath(0, 0, 10, 10), 0.01f, FigureClosing::FlagRepeatFirst);
    // The corner (10, 0) is as near to the top edge as to the right edge: the top edge wins.
    const auto corner = NearestSegment(figs, PointF(12, -2));
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(corner->index, 0);
    EXPECT_TRUE(corner->foot.Equals(PointF(10, 0)));
    // The closing segment (left edge) is a segment like the others.
    const auto left = NearestSegment(figs, PointF(-1, 5));
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->index, 3);
    EXPECT_DOUBLE_EQ(left->distance, 1.0);
    EXPECT_FALSE(NearestSegment({}, PointF(0, 0)).has_value());
}

// Two axis-aligned rectangles meet exactly when their closed boxes overlap (one inside the other
// included), whichever is asked first.
TEST(PathsMeet, RectanglesMeetWhenTheirBoxesOverlap) {
    std::mt19937 rng(38);
    std::uniform_int_distribution<int> at(0, 20), size(1, 10);
    for (int i = 0; i < 400; ++i) {
        const int ax = at(rng), ay = at(rng), aw = size(rng), ah = size(rng);
        const int bx = at(rng), by = at(rng), bw = size(rng), bh = size(rng);
        const bool overlap = ax <= bx + bw && bx <= ax + aw && ay <= by + bh && by <= ay + ah;
        const GraphicsPath a = RectPath(ax, ay, aw, ah), b = RectPath(bx, by, bw, bh);
        EXPECT_EQ(PathsMeet(a, b), overlap) << ax << "," << ay << " " << aw << "x" << ah << " / " << bx << ","
                                            << by << " " << bw << "x" << bh;
        EXPECT_EQ(PathsMeet(b, a), overlap);
    }
    GraphicsPath empty;
    EXPECT_FALSE(PathsMeet(empty, RectPath(0, 0, 1, 1)));
}

TEST(PathsMeet, AnOutlineCrossesItself) {
    EXPECT_FALSE(PathCrossesItself(RectPath(0, 0, 10, 10)));
    EXPECT_TRUE(PathCrossesItself(Literal({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {S, L, L, L | C})));
    GraphicsPath circle;
    circle.AddEllipse(RectF(0, 0, 10, 10));
    EXPECT_FALSE(PathCrossesItself(circle));
}
