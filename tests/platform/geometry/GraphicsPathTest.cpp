#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "PathChecks.h"
#include "platform/geometry/GraphicsPath.h"

using pathcheck::Points;
using pathcheck::Types;

namespace {

using namespace pathcheck::types;

void ExpectPoint(const PointF& p, double x, double y, double eps = 1e-4) {
    EXPECT_NEAR(p.X, x, eps);
    EXPECT_NEAR(p.Y, y, eps);
}

double SignedArea(const std::vector<PointF>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointF& u = p[i];
        const PointF& v = p[(i + 1) % p.size()];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a / 2;
}

}  // namespace

TEST(GraphicsPath, EllipseHasThirteenPointsFromAngleZeroClockwiseOnThePage) {
    GraphicsPath p;
    p.AddEllipse(10, 20, 40, 20);  // centre (30, 30), radii 20 and 10
    ASSERT_EQ(p.GetPointCount(), 13);
    std::vector<BYTE> want{S, B, B, B, B, B, B, B, B, B, B, B, B | C};
    EXPECT_EQ(Types(p), want);
    const double k = 0.5522847498;
    std::vector<PointF> pt = Points(p);
    ExpectPoint(pt[0], 50, 30);
    ExpectPoint(pt[1], 50, 30 + 10 * k);
    ExpectPoint(pt[2], 30 + 20 * k, 40);
    ExpectPoint(pt[3], 30, 40);  // a quarter on: the bottom (y down), so clockwise on screen
    ExpectPoint(pt[6], 10, 30);
    ExpectPoint(pt[9], 30, 20);
    ExpectPoint(pt[12], 50, 30);
    EXPECT_TRUE(p.IsNewFigure());
    EXPECT_GT(SignedArea(pt), 0);  // positive in y-down coordinates: clockwise on screen
}

TEST(GraphicsPath, ArcRunsClockwiseOnThePageInQuarterPieces) {
    struct Case {
        float start, sweep;
        int points;
        double endX, endY;
    } cases[] = {
        {0, 90, 4, 0, 10},     // right end to the bottom
        {0, -90, 4, 0, -10},   // negative sweep: to the top
        {90, 180, 7, 0, -10},  // bottom, left, top: two pieces
        {0, 100, 7, std::cos(100 * std::numbers::pi / 180) * 10, std::sin(100 * std::numbers::pi / 180) * 10},
        {45, 270, 10, std::cos(315 * std::numbers::pi / 180) * 10,
         std::sin(315 * std::numbers::pi / 180) * 10},
        {0, 360, 13, 10, 0},
        {0, 720, 13, 10, 0},  // more than a turn: one whole ellipse
    };
    for (const Case& c : cases) {
        GraphicsPath p;
        p.AddArc(-10, -10, 20, 20, c.start, c.sweep);
        SCOPED_TRACE(testing::Message() << c.start << " " << c.sweep);
        ASSERT_EQ(p.GetPointCount(), c.points);
        PointF last;
        p.GetLastPoint(&last);
        ExpectPoint(last, c.endX, c.endY);
        pathcheck::ExpectWellFormed(p);
        // Every sample of the arc lies on the circle.
        for (const PointF& q : pathcheck::Sample(p, 16)) EXPECT_NEAR(std::hypot(q.X, q.Y), 10.0, 0.003);
    }
}

TEST(GraphicsPath, ArcAnglesAreTrueDirectionsOnAnEllipse) {
    GraphicsPath p;
    p.AddArc(0, 0, 200, 100, 0, 45);  // centre (100, 50)
    PointF end;
    p.GetLastPoint(&end);
    EXPECT_NEAR(end.X - 100, end.Y - 50, 1e-3);  // on the 45-degree ray
    double ex = (end.X - 100) / 100.0, ey = (end.Y - 50) / 50.0;
    EXPECT_NEAR(ex * ex + ey * ey, 1.0, 1e-5);  // and on the ellipse
}

TEST(GraphicsPath, AddCallsContinueAnOpenFigure) {
    GraphicsPath p;
    p.AddLine(0, 0, 10, 0);
    p.AddLine(10, 0, 10, 10);          // same point: not repeated
    p.AddArc(20, 0, 10, 10, 180, 90);  // begins at (20, 5): joined by a line
    EXPECT_EQ(Types(p), (std::vector<BYTE>{S, L, L, L, B, B, B}));
    ExpectPoint(Points(p)[3], 20, 5);
    p.CloseFigure();
    p.AddLine(50, 50, 60, 50);  // after a close: a new figure
    EXPECT_EQ(p.Types()[7], S);
    p.StartFigure();
    p.AddBezier(PointF(0, 0), PointF(1, 1), PointF(2, 1), PointF(3, 0));
    EXPECT_EQ(p.Types()[9], S);
    EXPECT_EQ(p.GetFigures().size(), 3u);
}

TEST(GraphicsPath, AddPathConnectTurnsTheFirstPointIntoALineOnlyAfterAnOpenFigure) {
    GraphicsPath piece;
    piece.AddLine(5, 5, 6, 6);
    struct Case {
        bool closeFirst;
        BOOL connect;
        BYTE firstType;
    } cases[] = {{false, TRUE, L}, {false, FALSE, S}, {true, TRUE, S}};
    for (const Case& c : cases) {
        GraphicsPath p;
        p.AddLine(0, 0, 1, 0);
        if (c.closeFirst) p.CloseFigure();
        p.AddPath(&piece, c.connect);
        ASSERT_EQ(p.GetPointCount(), 4);
        EXPECT_EQ(p.Types()[2], c.firstType);
        EXPECT_EQ(p.GetFigures().size(), c.firstType == L ? 1u : 2u);
    }
    // A path added to itself doubles.
    GraphicsPath self;
    self.AddRectangle(RectF(0, 0, 1, 1));
    self.AddPath(&self, TRUE);
    EXPECT_EQ(self.GetPointCount(), 8);
    EXPECT_EQ(self.Types()[4], S);
}

TEST(GraphicsPath, ClosedCardinalCurvePassesThroughEveryPoint) {
    const PointF pts[] = {{0, 0}, {10, 0}, {15, 8}, {5, 12}, {-3, 6}};
    GraphicsPath p;
    p.AddClosedCurve(pts, 5);
    ASSERT_EQ(p.GetPointCount(), 16);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.Points()[3 * i].Equals(pts[i])) << i;
    EXPECT_TRUE(p.Points()[15].Equals(pts[0]));
    EXPECT_EQ(p.Types()[15], B | C);
    pathcheck::ExpectWellFormed(p);
    // Smooth at every point: the control points on both sides are collinear with it.
    for (int i = 1; i <= 5; ++i) {
        PointF before = p.Points()[3 * i - 1], at = p.Points()[(3 * i) % 15],
               after = p.Points()[(3 * i + 1) % 15];
        double cross = (at.X - before.X) * (after.Y - at.Y) - (at.Y - before.Y) * (after.X - at.X);
        EXPECT_NEAR(cross, 0.0, 1e-3) << i;
    }
}

TEST(GraphicsPath, OpenCurveThroughEveryPointAndStraightWithoutTension) {
    const PointF pts[] = {{0, 0}, {10, 5}, {20, 0}};
    GraphicsPath p;
    p.AddCurve(pts, 3);
    ASSERT_EQ(p.GetPointCount(), 7);
    EXPECT_TRUE(p.Points()[3].Equals(pts[1]));
    EXPECT_TRUE(p.Points()[6].Equals(pts[2]));
    EXPECT_FALSE(p.GetFigures()[0].closed);
    GraphicsPath straight;
    straight.AddCurve(pts, 3, 0.0f);
    for (const PointF& q : pathcheck::Sample(straight, 8)) {
        double onFirst = std::fabs(q.Y - q.X / 2), onSecond = std::fabs(q.Y - (20 - q.X) / 2);
        EXPECT_LT(std::min(onFirst, onSecond), 1e-4);
    }
}

TEST(GraphicsPath, FlattenStaysWithinTheFlatness) {
    for (float flatness : {0.01f, 0.25f}) {
        for (float r : {1.0f, 50.0f, 400.0f}) {
            SCOPED_TRACE(testing::Message() << "flatness " << flatness << " radius " << r);
            GraphicsPath circle;
            circle.AddEllipse(-r, -r, 2 * r, 2 * r);
            GraphicsPath flat(circle);
            ASSERT_EQ(flat.Flatten(nullptr, flatness), Ok);
            std::vector<PointF> poly = Points(flat);
            for (BYTE t : Types(flat)) EXPECT_NE(t & PathPointTypePathTypeMask, B);
            // Every point of the curve lies within flatness of the lines, and back.
            double worst = 0;
            for (const PointF& q : pathcheck::Sample(circle, 400)) {
                double best = 1e9;
                for (size_t i = 0; i < poly.size(); ++i) {
                    const PointF& a = poly[i];
                    const PointF& b = poly[(i + 1) % poly.size()];
                    double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
                    double t =
                        len2 > 0 ? std::clamp(((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
                    best = std::min(best, std::hypot(a.X + t * dx - q.X, a.Y + t * dy - q.Y));
                }
                worst = std::max(worst, best);
            }
            EXPECT_LE(worst, flatness * 1.001 + r * 1e-6);
            // No wasteful flattening: within twice the count an ideal polygon needs.
            double ideal = std::numbers::pi / std::acos(1.0 - std::min(1.0, double(flatness) / r));
            EXPECT_LE(poly.size(), 2 * ideal + 8);
        }
    }
}

TEST(GraphicsPath, FlattenAndReverseKeepCloseFlags) {
    GraphicsPath p;
    p.AddEllipse(0, 0, 10, 10);
    const PointF open[] = {{20, 0}, {30, 0}, {30, 10}};
    p.AddLines(open, 3);
    p.StartFigure();
    p.AddBezier(PointF(40, 0), PointF(40, 10), PointF(50, 10), PointF(50, 0));
    p.CloseFigure();
    p.SetMarker();
    auto closedFlags = [](const GraphicsPath& g) {
        std::vector<bool> c;
        for (const auto& f : g.GetFigures()) c.push_back(f.closed);
        return c;
    };
    GraphicsPath flat(p);
    flat.Flatten(nullptr, 0.05f);
    EXPECT_EQ(closedFlags(flat), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(flat.Types()[flat.GetPointCount() - 1] & PathPointTypePathMarker);

    GraphicsPath rev(p);
    rev.Reverse();
    EXPECT_EQ(closedFlags(rev), (std::vector<bool>{true, false, true}));  // figure order reversed
    pathcheck::ExpectWellFormed(rev);
    ExpectPoint(rev.Points()[0], 50, 0);  // the last figure's last point comes first
    // The open figure runs backwards.
    auto figs = rev.GetFigures();
    ExpectPoint(rev.Points()[figs[1].first], 30, 10);
    ExpectPoint(rev.Points()[figs[1].last], 20, 0);
    rev.Reverse();
    EXPECT_EQ(Types(rev), Types(p));
    for (int i = 0; i < p.GetPointCount(); ++i) EXPECT_TRUE(rev.Points()[i].Equals(p.Points()[i]));
}

TEST(GraphicsPath, BoundsFollowTheCurveNotItsControlPoints) {
    GraphicsPath p;
    p.AddBezier(PointF(0, 0), PointF(0, 100), PointF(100, 100), PointF(100, 0));
    RectF r = p.GetBounds();
    EXPECT_FLOAT_EQ(r.X, 0);
    EXPECT_FLOAT_EQ(r.Y, 0);
    EXPECT_FLOAT_EQ(r.Width, 100);
    EXPECT_NEAR(r.Height, 75, 1e-4);
    GraphicsPath e;
    e.AddEllipse(3, 4, 10, 6);
    r = e.GetBounds();
    EXPECT_NEAR(r.X, 3, 1e-5);
    EXPECT_NEAR(r.GetRight(), 13, 1e-5);
    EXPECT_NEAR(r.GetBottom(), 10, 1e-5);
    Matrix m;
    m.Scale(2, 3);
    RectF t;
    e.GetBounds(&t, &m);
    EXPECT_NEAR(t.X, 6, 1e-5);
    EXPECT_NEAR(t.Height, 18, 1e-4);
    EXPECT_TRUE(GraphicsPath().GetBounds().Equals(RectF()));
}

TEST(GraphicsPath, HitTestsByDistanceAndFillRule) {
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 10));
    EXPECT_TRUE(p.IsOutlineVisible(5, -0.9f, 1.0f));
    EXPECT_TRUE(p.IsOutlineVisible(-0.5f, 5, 1.0f));  // the closing side counts
    EXPECT_FALSE(p.IsOutlineVisible(5, 5, 1.0f));
    EXPECT_NEAR(p.DistanceToOutline(PointF(5, 4)), 4.0, 1e-6);
    EXPECT_TRUE(p.IsVisible(5, 5));
    EXPECT_FALSE(p.IsVisible(15, 5));
    // Two nested squares running the same way: a hole under alternate, filled under winding.
    p.AddRectangle(RectF(2, 2, 6, 6));
    EXPECT_FALSE(p.IsVisible(5, 5));
    p.SetFillMode(FillModeWinding);
    EXPECT_TRUE(p.IsVisible(5, 5));
    EXPECT_LT(GraphicsPath().DistanceToOutline(PointF()), 0);
    // Curves are tested on their flattening.
    GraphicsPath c;
    c.AddEllipse(-10, -10, 20, 20);
    EXPECT_TRUE(c.IsOutlineVisible(PointF(7.07f, 7.07f), 0.05f, 0.01f));
}

TEST(GraphicsPath, DataRoundTripAndBadArguments) {
    GraphicsPath p;
    p.AddEllipse(0, 0, 4, 2);
    PathData d;
    ASSERT_EQ(p.GetPathData(&d), Ok);
    ASSERT_EQ(d.Count, 13);
    GraphicsPath q(d.Points, d.Types, d.Count);
    EXPECT_EQ(Types(q), Types(p));
    EXPECT_TRUE(q.IsNewFigure());  // its only figure is closed
    PointF buf[4];
    EXPECT_EQ(p.GetPathPoints(buf, 4), InsufficientBuffer);
    EXPECT_EQ(p.AddBeziers(buf, 5), InvalidParameter);
    EXPECT_EQ(p.AddArc(0, 0, 0, 5, 0, 90), InvalidParameter);
    EXPECT_EQ(p.Flatten(nullptr, 0.0f), InvalidParameter);
    EXPECT_EQ(p.GetPointCount(), 13);
    PointF last;
    EXPECT_EQ(GraphicsPath().GetLastPoint(&last), InvalidParameter);
    EXPECT_FALSE(p.SetPoint(13, PointF()));
}

TEST(GraphicsPath, PieIsClosedFromTheCentre) {
    GraphicsPath p;
    p.AddPie(RectF(-10, -10, 20, 20), 180, 90);  // left end up to the top
    ASSERT_EQ(p.GetPointCount(), 5);
    EXPECT_EQ(Types(p), (std::vector<BYTE>{S, L, B, B, B | C}));
    ExpectPoint(p.Points()[0], 0, 0);
    ExpectPoint(p.Points()[1], -10, 0);
    ExpectPoint(p.Points()[4], 0, -10);
    EXPECT_TRUE(p.IsVisible(-3, -3));
    EXPECT_FALSE(p.IsVisible(3, 3));
}

// A move keeps the form stamp and moves the kept bounds with the points: those of the moved
// points exactly where the extremes are points, within a float's rounding where a curve's extreme
// lies between its points.
TEST(GraphicsPath, AMoveMovesTheKeptBounds) {
    GraphicsPath lines;
    lines.AddLine(PointF(0.1f, 0.3f), PointF(33.7f, -12.9f));
    lines.AddLine(PointF(33.7f, -12.9f), PointF(-7.3f, 81.05f));
    GraphicsPath curve;
    curve.AddBezier(PointF(0.1f, 0), PointF(0, 40.3f), PointF(40.7f, 40), PointF(40, 0.2f));
    for (GraphicsPath* p : {&lines, &curve}) {
        p->GetBounds();  // kept
        const uint64_t form = p->FormStamp();
        for (const PointF by : {PointF(0.1f, -0.25f), PointF(1234.5678f, 0.001f), PointF(-3.3f, 777.7f)}) {
            Matrix m;
            m.Translate(by.X, by.Y);
            p->Transform(&m);
            const RectF kept = p->GetBounds();
            const RectF fresh = GraphicsPath(p->Points(), p->Types(), p->GetPointCount()).GetBounds();
            if (p == &lines) {
                EXPECT_TRUE(kept.Equals(fresh)) << by.X;
            } else {
                EXPECT_NEAR(kept.X, fresh.X, 1e-3) << by.X;
                EXPECT_NEAR(kept.Y, fresh.Y, 1e-3) << by.X;
                EXPECT_NEAR(kept.Width, fresh.Width, 1e-3) << by.X;
                EXPECT_NEAR(kept.Height, fresh.Height, 1e-3) << by.X;
            }
        }
        EXPECT_EQ(p->FormStamp(), form);
    }
}

// Every change gives the path a new stamp and a new form stamp, and its bounds (kept under the
// stamp) follow at once; a copy carries both stamps until either of them changes.
TEST(GraphicsPath, StampAndBoundsFollowEveryChange) {
    const struct {
        const char* name;
        void (*change)(GraphicsPath&);
    } kCases[] = {
        {"line added", [](GraphicsPath& p) { p.AddLine(PointF(0, 0), PointF(-30, 70)); }},
        {"point moved", [](GraphicsPath& p) { p.SetPoint(1, PointF(90, -5)); }},
        {"transformed",
         [](GraphicsPath& p) {
             Matrix m;
             m.Translate(7, -3);
             m.Scale(2, 0.5f);
             p.Transform(&m);
         }},
        {"reset and refilled",
         [](GraphicsPath& p) {
             p.Reset();
             p.AddEllipse(1, 2, 3, 4);
         }},
        {"data replaced",
         [](GraphicsPath& p) {
             const PointF pts[] = {{5, 5}, {6, 9}};
             const BYTE types[] = {S, L};
             p.SetPathData(pts, types, 2);
         }},
        {"path added",
         [](GraphicsPath& p) {
             GraphicsPath other;
             other.AddRectangle(RectF(-50, -50, 10, 10));
             p.AddPath(&other, FALSE);
         }},
        {"flattened", [](GraphicsPath& p) { p.Flatten(nullptr, 0.5f); }},
        {"reversed and closed",
         [](GraphicsPath& p) {
             p.Reverse();
             p.CloseAllFigures();
         }},
        {"assigned", [](GraphicsPath& p) { p = GraphicsPath(); }},
    };
    for (const auto& c : kCases) {
        GraphicsPath p;
        p.AddBezier(PointF(0, 0), PointF(0, 40), PointF(40, 40), PointF(40, 0));
        p.AddLine(PointF(40, 0), PointF(60, 10));
        const uint64_t before = p.ContentStamp();
        const uint64_t form = p.FormStamp();
        const RectF old = p.GetBounds();
        GraphicsPath copy = p;
        EXPECT_EQ(copy.ContentStamp(), before) << c.name;
        EXPECT_EQ(copy.FormStamp(), form) << c.name;
        c.change(p);
        EXPECT_NE(p.ContentStamp(), before) << c.name;
        EXPECT_NE(p.FormStamp(), form) << c.name;
        EXPECT_EQ(copy.ContentStamp(), before) << c.name;
        EXPECT_EQ(copy.FormStamp(), form) << c.name;
        EXPECT_TRUE(copy.GetBounds().Equals(old)) << c.name;
        // The bounds of a path made afresh from the same points.
        GraphicsPath fresh(p.Points(), p.Types(), p.GetPointCount());
        EXPECT_TRUE(p.GetBounds().Equals(fresh.GetBounds())) << c.name;
    }
}

// A move (a Transform that only translates) gives every point the place Map gives it and a new
// stamp, yet keeps the form stamp, for the path and for a copy moved elsewhere; a turn of either
// gives it a new form stamp.
TEST(GraphicsPath, AMoveKeepsTheFormStamp) {
    GraphicsPath p;
    p.AddBezier(PointF(0, 0), PointF(0, 40), PointF(40, 40), PointF(40, 0));
    p.AddLine(PointF(40, 0), PointF(60, 10.3f));
    const uint64_t stamp = p.ContentStamp(), form = p.FormStamp();
    GraphicsPath copy = p;
    const Matrix move(1, 0, 0, 1, 12.7f, -3.1f);
    p.Transform(&move);
    EXPECT_NE(p.ContentStamp(), stamp);
    EXPECT_EQ(p.FormStamp(), form);
    ASSERT_EQ(p.GetPointCount(), copy.GetPointCount());
    for (int i = 0; i < p.GetPointCount(); ++i)
        EXPECT_TRUE(p.Points()[i].Equals(move.Map(copy.Points()[i]))) << i;
    const Matrix back(1, 0, 0, 1, -400.25f, 7);
    copy.Transform(&back);
    EXPECT_EQ(copy.FormStamp(), form);
    Matrix turn;
    turn.Rotate(90);
    copy.Transform(&turn);
    EXPECT_NE(copy.FormStamp(), form);
    EXPECT_EQ(p.FormStamp(), form);
}

namespace {

// A path's points and types, for comparing whole contents.
struct Contents {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    bool operator==(const Contents& o) const {
        if (types != o.types || points.size() != o.points.size()) return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (!points[i].Equals(o.points[i])) return false;
        return true;
    }
};

Contents Of(const GraphicsPath& p) {
    return {Points(p), Types(p)};
}

// A zigzag of n + 1 points drawn one line at a time (each line continues the figure).
GraphicsPath Zigzag(int n, float y = 0) {
    GraphicsPath p;
    for (int i = 0; i < n; ++i) p.AddLine(float(i), y + float(i % 2), float(i + 1), y + float((i + 1) % 2));
    return p;
}

}  // namespace

// Growing one point at a time keeps every earlier point and type, however often the storage
// grows; an empty path holds nothing and is usable as it is.
TEST(GraphicsPath, GrowthKeepsEveryEarlierPoint) {
    GraphicsPath empty;
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_TRUE(empty.GetBounds().Equals(RectF()));
    EXPECT_TRUE(empty.GetFigures().empty());
    for (int n : {1, 2, 3, 4, 5, 17, 1000, 4097}) {
        const GraphicsPath p = Zigzag(n);
        ASSERT_EQ(p.GetPointCount(), n + 1) << n;
        for (int i = 0; i <= n; ++i) {
            EXPECT_TRUE(p.Points()[i].Equals(PointF(float(i), float(i % 2)))) << n << " point " << i;
            EXPECT_EQ(p.Types()[i], i == 0 ? S : L) << n << " point " << i;
        }
        EXPECT_TRUE(p.GetBounds().Equals(RectF(0, 0, float(n), 1))) << n;
    }
}

// Copies and moves: each side ends with the contents it should have, and a change to one
// side afterwards leaves the other as it was.
TEST(GraphicsPath, CopiesAndMovesAreIndependent) {
    const Contents small = Of(Zigzag(3)), large = Of(Zigzag(300, 5));
    const Contents none;
    const struct {
        const char* name;
        // Acts on a (made from Zigzag(3)) and b (made from Zigzag(300, 5)).
        void (*act)(GraphicsPath& a, GraphicsPath& b);
        const Contents& a;
        const Contents& b;
    } kCases[] = {
        {"copy large into small", [](GraphicsPath& a, GraphicsPath& b) { a = b; }, large, large},
        {"copy small into large", [](GraphicsPath& a, GraphicsPath& b) { b = a; }, small, small},
        {"copy of itself", [](GraphicsPath& a, GraphicsPath&) { a = *&a; }, small, large},
        {"move large into small", [](GraphicsPath& a, GraphicsPath& b) { a = std::move(b); }, large, none},
        {"move small into large", [](GraphicsPath& a, GraphicsPath& b) { b = std::move(a); }, none, small},
        {"move of itself",
         [](GraphicsPath& a, GraphicsPath&) {
             GraphicsPath& same = a;
             a = std::move(same);
         },
         small, large},
        {"swap through a moved-to path",
         [](GraphicsPath& a, GraphicsPath& b) {
             GraphicsPath t(std::move(a));
             a = std::move(b);
             b = std::move(t);
         },
         large, small},
        {"reset emptied, then copied into", [](GraphicsPath& a, GraphicsPath& b) { b.Reset(), b = a; }, small,
         small},
        {"data of itself taken again",
         [](GraphicsPath& a, GraphicsPath&) { a.SetPathData(a.Points(), a.Types(), a.GetPointCount()); },
         small, large},
    };
    for (const auto& c : kCases) {
        GraphicsPath a = Zigzag(3), b = Zigzag(300, 5);
        c.act(a, b);
        EXPECT_TRUE(Of(a) == c.a) << c.name;
        EXPECT_TRUE(Of(b) == c.b) << c.name;
        // A moved-from or emptied path is an empty path that takes new points.
        for (GraphicsPath* p : {&a, &b})
            if (p->GetPointCount() == 0) {
                EXPECT_TRUE(p->IsNewFigure()) << c.name;
                p->AddLine(1, 2, 3, 4);
                EXPECT_TRUE(Of(*p) == (Contents{{PointF(1, 2), PointF(3, 4)}, {S, L}})) << c.name;
            }
        // Changing one side leaves the other as it stands.
        const Contents bBefore = Of(b);
        a.AddLine(-7, -7, -8, -8);
        a.SetPoint(0, PointF(99, 99));
        EXPECT_TRUE(Of(b) == bBefore) << c.name;
        const Contents aBefore = Of(a);
        b.Transform(nullptr);
        b.AddEllipse(0, 0, 2, 2);
        EXPECT_TRUE(Of(a) == aBefore) << c.name;
    }
}

// Additions whose points are the path's own (or the path itself) read them as they were, even
// when the path has to grow to take them; data set from points and types continues the last
// figure unless it is closed.
TEST(GraphicsPath, AdditionsFromTheirOwnPointsAndAfterSetData) {
    const struct {
        const char* name;
        void (*act)(GraphicsPath& p);  // p: Zigzag(3), points (0,0) (1,1) (2,0) (3,1)
        Contents want;
    } kCases[] = {
        {"own points as lines",
         [](GraphicsPath& p) { p.AddLines(p.Points(), p.GetPointCount()); },
         {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {0, 0}, {1, 1}, {2, 0}, {3, 1}}, {S, L, L, L, L, L, L, L}}},
        {"own points as a polygon",
         [](GraphicsPath& p) { p.AddPolygon(p.Points() + 1, 3); },
         {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {1, 1}, {2, 0}, {3, 1}},
          {S, L, L, L, S, L, static_cast<BYTE>(L | C)}}},
        {"own points as a curve",
         [](GraphicsPath& p) { p.AddBeziers(p.Points(), 4); },
         {{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {0, 0}, {1, 1}, {2, 0}, {3, 1}}, {S, L, L, L, L, B, B, B}}},
        {"set data open, then lines",
         [](GraphicsPath& p) {
             const PointF pts[] = {{10, 10}, {20, 10}};
             const BYTE types[] = {S, L};
             p.SetPathData(pts, types, 2);
             p.AddLine(20, 10, 20, 20);
         },
         {{{10, 10}, {20, 10}, {20, 20}}, {S, L, L}}},
        {"set data closed, then lines",
         [](GraphicsPath& p) {
             const PointF pts[] = {{10, 10}, {20, 10}, {20, 20}};
             const BYTE types[] = {S, L, static_cast<BYTE>(L | C)};
             p.SetPathData(pts, types, 3);
             p.AddLine(20, 20, 30, 30);
         },
         {{{10, 10}, {20, 10}, {20, 20}, {20, 20}, {30, 30}}, {S, L, static_cast<BYTE>(L | C), S, L}}},
        {"set data empty, then lines",
         [](GraphicsPath& p) {
             p.SetPathData(nullptr, nullptr, 0);
             p.AddLine(1, 1, 2, 2);
         },
         {{{1, 1}, {2, 2}}, {S, L}}},
    };
    for (const auto& c : kCases) {
        GraphicsPath p = Zigzag(3);
        c.act(p);
        EXPECT_TRUE(Of(p) == c.want) << c.name;
    }
}
