// The three generators: the drawings for the default records, the rules each one follows, and the
// records they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "content/joinerkit/core/Generators.h"
#include "outside/shape/Shape.h"

using namespace joinerkit;

namespace {

// Copies the shape's path points in path order into a vector, so the tests can search them and
// index into them; the coordinates are floats, so every later comparison uses a tolerance.
std::vector<PointF> PointsOf(const CShape* s) {
    const GraphicsPath* p = s->GetPath();
    return std::vector<PointF>(p->Points(), p->Points() + p->GetPointCount());
}

// Index of the first point within 1e-3 of (x, y), or -1.
int FindPoint(const std::vector<PointF>& pts, double x, double y) {
    // Scans from the start and returns the earliest match, so a point the outline visits twice is
    // always reported at its first index; the tolerance is 1e-3 on each axis separately, not a
    // distance.
    for (size_t i = 0; i < pts.size(); ++i)
        if (std::fabs(pts[i].X - x) < 1e-3 && std::fabs(pts[i].Y - y) < 1e-3) return static_cast<int>(i);
    return -1;
}

// The points follow one another in this order somewhere in the outline.
void ExpectRun(const std::vector<PointF>& pts, std::vector<std::pair<double, double>> run) {
    // Anchors the run on the first occurrence of its first point, so the run must not be empty and
    // must start at a point the outline visits only once or first; the ASSERT ends only this
    // helper, not the calling test.
    const int at = FindPoint(pts, run[0].first, run[0].second);
    ASSERT_GE(at, 0) << run[0].first << ", " << run[0].second;
    // The run is checked strictly forward from the anchor with no wrap-around, so a run that
    // crosses the outline's end and restarts at index 0 fails the bound check below.
    for (size_t i = 1; i < run.size(); ++i) {
        ASSERT_LT(at + i, pts.size());
        EXPECT_NEAR(pts[at + i].X, run[i].first, 1e-3) << i;
        EXPECT_NEAR(pts[at + i].Y, run[i].second, 1e-3) << i;
    }
}

// A straight horizontal edge leaves just its two end corners on that height, while a fingered edge
// adds notch or tab corners there, which is how the tests tell plain edges from jointed ones.
int CountAtY(const std::vector<PointF>& pts, double y) {
    int n = 0;
    for (const PointF& p : pts) n += std::fabs(p.Y - y) < 1e-3;
    return n;
}

// Only the bounds' left and top are checked: each generator is expected to shift its whole drawing
// so it begins at (0, 0), whatever the faces' own coordinates were.
void ExpectStartsAtOrigin(const CShapeList* list) {
    const RectF r = list->GetRect(0);
    EXPECT_NEAR(r.X, 0.0, 1e-4);
    EXPECT_NEAR(r.Y, 0.0, 1e-4);
}

// Straight-line distance from a centre, used to measure the tip and root radii of the gear
// outlines.
double Distance(PointF p, double cx, double cy) {
    return std::hypot(p.X - cx, p.Y - cy);
}

}  // namespace

// ---- finger-jointed box ------------------------------------------------------------------------

TEST(RectBox, DefaultFrontFaceHasNarrowedNotchesAndRaisedTabs) {
    // Worked numbers: the notch is 25 - 2 × 0.3 = 24.4 wide and centred on the 94 edge, (94 -
    // 24.4) / 2 = 34.8 to 59.2; the side tab is 25 centred on 100, 37.5 to 62.5; the bounds are 94
    // + 2 × 3.2 = 100.4 wide from -3.2.
    ShapePtr front(MakeFrontFace(0, 0, 0, 0, 94, 100, 25, -3, 3, 0.3));
    const auto pts = PointsOf(front.get());
    ExpectRun(pts, {{34.8, 0}, {34.8, 3}, {59.2, 3}, {59.2, 0}});          // top: one notch, 3 deep
    ExpectRun(pts, {{94, 37.5}, {97.2, 37.5}, {97.2, 62.5}, {94, 62.5}});  // right: one tab, 3.2 out
    ExpectRun(pts, {{0, 62.5}, {-3.2, 62.5}, {-3.2, 37.5}, {0, 37.5}});    // left, run upwards
    // Exact float comparison is fine here because the outline starts on the corner at zero, with
    // no arithmetic on it.
    EXPECT_EQ(pts.front().X, 0.0f);
    EXPECT_EQ(pts.front().Y, 0.0f);
    EXPECT_TRUE(front->IsClose());
    const RectF r = front->GetRect(0);
    EXPECT_NEAR(r.X, -3.2, 1e-4);
    EXPECT_NEAR(r.Width, 100.4, 1e-4);
    EXPECT_NEAR(r.Height, 100.0, 1e-4);
}

TEST(RectBox, SideFaceIsLiftedAtBothEnds) {
    // With both edge values at -3 only notches are cut; the bounds run from -3 and are 100 high,
    // that is 94 plus 3 at each end, while the width stays at the given 100.
    ShapePtr side(MakeSideFace(0, 0, 0, 0, 100, 94, 25, -3, -3, 0.3));
    const RectF r = side->GetRect(0);
    EXPECT_NEAR(r.Y, -3.0, 1e-4);
    EXPECT_NEAR(r.Height, 100.0, 1e-4);  // spans the outer depth across its vertical edges
    EXPECT_NEAR(r.Width, 100.0, 1e-4);   // notches only: nothing stands out
}

// A notchStart of -1 means the front's top edge has no notch; the loop below then checks for a
// straight edge instead.
struct SBoxCase {
    const char* name;
    SRectBoxParam p;
    int shapes;
    double frontHeight;  // the front face's bounds
    double notchStart;   // the front's first top notch begins here, relative to the face
};

TEST(RectBox, LayoutTable) {
    SRectBoxParam inner;
    inner.bInSize = 1;
    SRectBoxParam kerf;
    kerf.dLaserWidth = 2.5;
    SRectBoxParam open;
    open.bNoTop = open.bNoBottom = 1;
    SRectBoxParam noTop;
    noTop.bNoTop = 1;
    // Each variant starts from the default record and changes one thing; for example, with kerf
    // 2.0 the first notch starts at (94 - 25) / 2 + 2.0 = 36.5, and with inner size it starts at
    // (100 - 24.4) / 2 = 37.8.
    const SBoxCase cases[] = {
        {"defaults", SRectBoxParam{}, 12, 100, 34.8},
        {"inner size gives outer 106", inner, 12, 106, (100 - 25) / 2.0 + 0.3},
        {"kerf 2.5 used as 2.0", kerf, 12, 100, 34.5 + 2.0},
        {"no top and bottom: four faces, four labels", open, 8, 100, -1},
        {"no top: five faces, five labels", noTop, 10, 100, -1},
    };
    for (const SBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeListPtr list = NewShapeList();
        // The generator returns 1 here, and it also returns 1 for the refused records tested at
        // the end, so only the shape count tells a drawing from a refusal.
        EXPECT_EQ(GenerateRectBox(c.p, list.get()), 1);
        ASSERT_EQ(list->GetCount(), c.shapes);
        ExpectStartsAtOrigin(list.get());
        // Faces come first and their labels follow, one label per face, so half the shapes are
        // closed outlines and half are text in the colour value 0x0000FF.
        const int faces = c.shapes / 2;
        for (int i = 0; i < c.shapes; ++i) {
            const CShape* s = list->GetShape(i);
            EXPECT_EQ(s->GetShapeType(), i < faces ? SHAPE_TYPE_VECTOR : SHAPE_TYPE_TEXT) << i;
            if (i >= faces) {
                EXPECT_EQ(s->GetColor(), 0x0000FFu);
            } else {
                EXPECT_TRUE(s->IsClose()) << i;
            }
        }
        const CShape* front = list->GetShape(0);
        const RectF fr = front->GetRect(0);
        EXPECT_NEAR(fr.Height, c.frontHeight, 1e-4);
        const auto pts = PointsOf(front);
        // Drawings from every case are moved to the origin, so the front's notch is found 3.2
        // further right, the width of the left tabs that now begin at x = 0.
        if (c.notchStart > 0) {
            // The front moved right by the left tabs' 3.2.
            ExpectRun(pts, {{3.2 + c.notchStart, 0}, {3.2 + c.notchStart, 3}});
        } else {
            // With no top, the top edge holds only its two corners; with no bottom as well, the
            // bottom edge must also be plain.
            EXPECT_EQ(CountAtY(pts, 0.0), 2);  // a straight top edge
            if (c.p.bNoBottom) {
                EXPECT_EQ(CountAtY(pts, fr.GetBottom()), 2);
            }
        }
    }
}

TEST(RectBox, EdgeShorterThanThreeFingersIsPlainOnBothFaces) {
    SRectBoxParam p;
    // Three fingers need 3 × 25 = 75, which is more than the 44-long width edges, so those edges
    // stay plain on both the front and the lid.
    p.dWidth = 50;  // the front's and the lid's width edges are 44 < 75
    ShapeListPtr list = NewShapeList();
    GenerateRectBox(p, list.get());
    ASSERT_EQ(list->GetCount(), 12);
    const CShape* front = list->GetShape(0);
    const CShape* lid = list->GetShape(2);
    // The front's top edge has only its two corners, which shows no notch was cut into it.
    EXPECT_EQ(CountAtY(PointsOf(front), front->GetRect(0).Y), 2);
    // The lid's width edges are plain; its depth edges still carry a tab each.
    const RectF lr = lid->GetRect(0);
    EXPECT_EQ(CountAtY(PointsOf(lid), lr.Y), 2);
    EXPECT_NEAR(lr.Height, 94.0, 1e-4);
    // The lid is 94 high, and 44 + 2 × 3.2 = 50.4 wide because each of its depth edges still
    // carries one tab that stands 3.2 out.
    EXPECT_NEAR(lr.Width, 44.0 + 2 * 3.2, 1e-4);
}

TEST(RectBox, LabelHeightIsATenthOfTheSmallestSide) {
    SRectBoxParam p;
    p.dWidth = 100;
    p.dHeight = 50;
    p.dDepth = 80;
    p.dFlute = 10;
    ShapeListPtr list = NewShapeList();
    GenerateRectBox(p, list.get());
    ASSERT_EQ(list->GetCount(), 12);
    for (int i = 6; i < 12; ++i) {
        // Shapes 6 to 11 are the six labels that follow the six faces; their height is the
        // smallest side, 50, divided by ten, giving 5.
        auto* label = static_cast<const CShapeText*>(list->GetShape(i));
        EXPECT_DOUBLE_EQ(label->GetTextP()->dHeight, 5.0);
        EXPECT_STREQ(label->GetTextP()->szFaceName, "Arial");
        EXPECT_STREQ(label->GetTextP()->pText, "");  // no language file: empty texts, still there
    }
}

// ---- rounded box -------------------------------------------------------------------------------

TEST(FilletBox, FingerEdgeHasAtLeastOneFinger) {
    std::vector<PointF> pts;
    // Only one finger of 25 fits on 42, centred at (42 - 25) / 2 = 8.5 to 33.5, so the edge has 6
    // points: its two ends and four finger corners.
    AddFingerEdge(0, 42, 3, 25, -3, 0, pts);  // a half front of 42, finger 25
    ASSERT_EQ(pts.size(), 6u);
    ExpectRun(pts, {{0, 0}, {8.5, 0}, {8.5, 3}, {33.5, 3}, {33.5, 0}, {42, 0}});
    pts.clear();
    // The span from 10 to 42 is 32, and the finger widened by 0.3 on each side is 25.6, so it runs
    // from 10 + (32 - 25.6) / 2 = 13.2 to 38.8 and points the other way, 100 down to 97.
    AddFingerEdge(10, 42, 100, 25, 3, 0.3, pts);  // lid form: widened by the kerf, standing up
    ExpectRun(pts, {{10, 100}, {13.2, 100}, {13.2, 97}, {38.8, 97}, {38.8, 100}, {42, 100}});
}

TEST(FilletBox, DefaultStripLatticeAndLids) {
    ShapeListPtr list = NewShapeList();
    GenerateFilletBox(list.get(), SFilletBoxParam{});
    // Each hinge of 13 columns holds 7 closed slits plus 6 open columns of two halves each, 7 + 12
    // = 19; after the slits come the strip at index 76 and the lids at 77 and 78.
    ASSERT_EQ(list->GetCount(), 4 * 19 + 3);  // slits, strip, two lids
    ExpectStartsAtOrigin(list.get());
    const CShape* strip = list->GetShape(76);
    EXPECT_TRUE(strip->IsClose());
    const RectF sr = strip->GetRect(0);
    EXPECT_NEAR(sr.Width, 370.0, 1e-3);
    EXPECT_NEAR(sr.Height, 100.0, 1e-3);
    // The first hinge starts at 42: 13 columns over 9, even ones closed, odd ones open.
    const std::vector<PointF> first = PointsOf(list->GetShape(0));
    // Thirteen columns 0.7 apart need 9.1, which is more than the hinge's 9, so the lattice is
    // centred with its start 0.05 before 42; closed slits leave bridges of 2 at both ends, from 2
    // to 98.
    EXPECT_NEAR(first[0].X - sr.X, 42 + (9 - 0.7 * 13) / 2, 1e-4);
    EXPECT_NEAR(first[0].Y - sr.Y, 2.0, 1e-4);
    EXPECT_NEAR(first[1].Y - sr.Y, 98.0, 1e-4);
    const std::vector<PointF> open1 = PointsOf(list->GetShape(1)), open2 = PointsOf(list->GetShape(2));
    // An open column is cut in two, 0 to 49 and 51 to 100, leaving a bridge of 2 in the middle,
    // and it stands one column step of 0.7 from the closed one.
    EXPECT_NEAR(open1[0].Y - sr.Y, 0.0, 1e-4);
    EXPECT_NEAR(open1[1].Y - sr.Y, 49.0, 1e-4);
    EXPECT_NEAR(open2[0].Y - sr.Y, 51.0, 1e-4);
    EXPECT_NEAR(open2[1].Y - sr.Y, 100.0, 1e-4);
    EXPECT_NEAR(open1[0].X - first[0].X, 0.7, 1e-4);
    // The lids lie above the strip, side by side, rounded W x D with tabs standing t out.
    const RectF l1 = list->GetShape(77)->GetRect(0), l2 = list->GetShape(78)->GetRect(0);
    // The 0.05 tolerance allows for the rounded corners; the strip sits 2 below the first lid and
    // the second lid sits 2 to the right of it.
    EXPECT_NEAR(l1.Width, 94 + 2 * 3, 0.05);
    EXPECT_NEAR(l1.Height, 94 + 2 * 3, 0.05);
    EXPECT_NEAR(sr.Y, l1.GetBottom() + 2.0, 1e-3);
    EXPECT_NEAR(l2.X, l1.GetRight() + 2.0, 1e-3);
    EXPECT_TRUE(list->GetShape(77)->IsClose());
}

struct SFilletCase {
    const char* name;
    SFilletBoxParam p;
    int shapes, lids;
    double stripWidth, stripHeight;
};

TEST(FilletBox, PreparationTable) {
    // Builds a default record with one change applied, so each case below states only what it
    // alters.
    auto with = [](auto change) {
        SFilletBoxParam p;
        change(p);
        return p;
    };
    // strip = 2 (W + D) - 1.2 R with inner W, D; slits per hinge from trunc(1.7 R + 0.5) / 0.7
    const SFilletCase cases[] = {
        {"radius 2 used as 3: hinges of 5, 9 columns", with([](auto& p) { p.sCorner.dRadius = 2; }),
         4 * 13 + 3, 2, 376 - 3.6, 100},
        {"radius 30 on 100 x 80 used as 20: hinges of 34, 49 columns", with([](auto& p) {
             p.sCorner.dRadius = 30;
             p.dDepth = 80;
         }),
         4 * 73 + 3, 2, 2 * (94 + 74) - 24, 100},
        {"inner size, both lids: height + 2t", with([](auto& p) { p.bInSize = 1; }), 79, 2, 400 - 6, 106},
        {"inner size, one lid: height + t", with([](auto& p) {
             p.bInSize = 1;
             p.bNoTop = 1;
         }),
         78, 1, 400 - 6, 103},
        {"no lids: slits and strip only", with([](auto& p) { p.bNoTop = p.bNoBottom = 1; }), 77, 0, 370, 100},
    };
    // Slit counts follow from the column count n: (n + 1) / 2 closed slits plus (n - 1) / 2 open
    // columns of two each, so 9 columns give 5 + 8 = 13 and 49 give 25 + 48 = 73 per hinge.
    for (const SFilletCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeListPtr list = NewShapeList();
        GenerateFilletBox(list.get(), c.p);
        ASSERT_EQ(list->GetCount(), c.shapes);
        ExpectStartsAtOrigin(list.get());
        // The strip is placed just before the lids, so it is the last shape when there are no
        // lids.
        const RectF sr = list->GetShape(c.shapes - 1 - c.lids)->GetRect(0);
        EXPECT_NEAR(sr.Width, c.stripWidth, 1e-3);
        EXPECT_NEAR(sr.Height, c.stripHeight, 1e-3);
    }
}

TEST(FilletBox, PlainThirdEdgeDropsOneFingerFromStripAndLids) {
    SFilletBoxParam p;
    ShapeListPtr with = NewShapeList(), without = NewShapeList();
    GenerateFilletBox(without.get(), p);
    p.bNoFlute3Edge = 1;
    GenerateFilletBox(with.get(), p);
    // Both lists keep the same number of shapes; only the outlines lose points, so the shapes are
    // compared by their point counts.
    ASSERT_EQ(with->GetCount(), without->GetCount());
    // Section 7 carries one finger on each long edge of the strip and one tab on the lid.
    EXPECT_EQ(
        without->GetShape(76)->GetPath()->GetPointCount() - with->GetShape(76)->GetPath()->GetPointCount(),
        8);
    // Losing one finger on each long edge of the strip removes 4 + 4 = 8 points; losing one tab on
    // the lid removes 4.
    EXPECT_EQ(
        without->GetShape(77)->GetPath()->GetPointCount() - with->GetShape(77)->GetPath()->GetPointCount(),
        4);
}

TEST(FilletBox, SlitLatticeWithSeveralSlitsPerColumn) {
    ShapeListPtr list = NewShapeList();
    // Three columns with three slits each: the closed columns give 3 slits apiece, and the open
    // middle column gives 2 full slits plus 2 half slits, 3 + 4 + 3 = 10.
    AddSlitLattice(list.get(), 0, 2, 0, 100, 1.0, 2.0, 3);  // 3 columns: closed, open, closed
    ASSERT_EQ(list->GetCount(), 3 + 4 + 3);
    // Closed column: s = (100 - 2) / 3 - 2; bridges of 2 at both ends.
    const double s = 98.0 / 3 - 2;
    EXPECT_NEAR(PointsOf(list->GetShape(0))[0].Y, 2.0, 1e-4);
    EXPECT_NEAR(PointsOf(list->GetShape(2))[1].Y, 98.0, 1e-4);
    EXPECT_NEAR(PointsOf(list->GetShape(0))[1].Y, 2 + s, 1e-4);
    // Open column: half slits at the ends, full ones between, bridges of 2.
    const double so = 100.0 / 3 - 2;
    // Open column slits are 100 / 3 - 2 ≈ 31.33 long; its end halves are about 15.67 long and
    // touch 0 and 100.
    EXPECT_NEAR(PointsOf(list->GetShape(3))[1].Y, so / 2, 1e-4);
    EXPECT_NEAR(PointsOf(list->GetShape(4))[0].Y, so / 2 + 2, 1e-4);
    EXPECT_NEAR(PointsOf(list->GetShape(6))[0].Y, 100 - so / 2, 1e-4);
    EXPECT_NEAR(PointsOf(list->GetShape(6))[1].Y, 100.0, 1e-4);
}

// ---- gear pair ---------------------------------------------------------------------------------

TEST(GearPair, DefaultPair) {
    ShapeListPtr list = NewShapeList();
    // Shapes 0 and 2 are the bores of gears 2 and 1, and shapes 1 and 3 are their outlines, so
    // each gear's centre is taken from its bore's bounds.
    EXPECT_EQ(GenerateGearPair(SGearPairParam{}, list.get()), 1);
    ASSERT_EQ(list->GetCount(), 4);
    ExpectStartsAtOrigin(list.get());
    const PointF c2 = list->GetShape(0)->GetRect(0).Center(), c1 = list->GetShape(2)->GetRect(0).Center();
    // The centres are m (z1 + z2) / 2 = 3 × (12 + 23) / 2 = 52.5 apart on one horizontal line.
    EXPECT_NEAR(c2.X - c1.X, 52.5, 1e-3);
    EXPECT_NEAR(c2.Y - c1.Y, 0.0, 1e-3);
    EXPECT_NEAR(list->GetShape(2)->GetRect(0).Width, 3.0, 1e-4);  // the bore
    struct SGear {
        int outline;
        PointF centre;
        double tip, root;
        int points;  // per tooth: root point and the involute points, twice
    };
    // The tip radius is m (z + 2) / 2 and the root radius is m z / 2 - 1.25 m; for 12 teeth that
    // gives 21 and 18 - 3.75 = 14.25, and for 23 teeth 37.5 and 30.75.
    const SGear gears[] = {{3, c1, 21.0, 14.25, 12 * 2 * (1 + 148)},
                           {1, c2, 37.5, 30.75, 23 * 2 * (1 + 117)}};
    for (const SGear& g : gears) {
        SCOPED_TRACE(g.outline);
        const auto pts = PointsOf(list->GetShape(g.outline));
        EXPECT_EQ(static_cast<int>(pts.size()), g.points);
        double lo = 1e9, hi = 0;
        for (PointF p : pts) {
            lo = std::min(lo, Distance(p, g.centre.X, g.centre.Y));
            hi = std::max(hi, Distance(p, g.centre.X, g.centre.Y));
        }
        // The tip is only sampled by involute points, so it is matched loosely; the root point
        // lies exactly on its circle.
        EXPECT_NEAR(hi, g.tip, 0.05);
        EXPECT_NEAR(lo, g.root, 1e-3);
        EXPECT_TRUE(list->GetShape(g.outline)->IsClose());
    }
    // A tooth of gear 1 faces a gap of gear 2 on the line between the centres.
    const auto out1 = PointsOf(list->GetShape(3)), out2 = PointsOf(list->GetShape(1));
    // Only points within 3 of the centre line count: gear 1 must reach past 20.5 there, while gear
    // 2's nearest point stays under 32, between its root at 30.75 and its tip at 37.5, which is a
    // gap.
    double reach1 = 0, reach2 = 1e9;
    for (PointF p : out1)
        if (std::fabs(p.Y - c1.Y) < 3) reach1 = std::max<double>(reach1, p.X - c1.X);
    for (PointF p : out2)
        if (std::fabs(p.Y - c2.Y) < 3) reach2 = std::min<double>(reach2, c2.X - p.X);
    EXPECT_GT(reach1, 20.5);
    EXPECT_LT(reach2, 32.0);
}

TEST(GearPair, OneToothAndFortyTwoTeeth) {
    SGearPairParam p;
    // A single tooth must still form one closed figure rather than being refused.
    p.sGear1.nGCount = 1;
    ShapeListPtr one = NewShapeList();
    GenerateGearPair(p, one.get());
    ASSERT_EQ(one->GetCount(), 4);
    const GraphicsPath* tooth = one->GetShape(3)->GetPath();
    ASSERT_EQ(tooth->GetFigures().size(), 1u);
    EXPECT_TRUE(tooth->GetFigures()[0].closed);
    // Root point first, its mirror last: the closing line runs straight across.
    const PointF c1 = one->GetShape(2)->GetRect(0).Center();
    // The first and last points mirror each other across the horizontal through the centre, with
    // the same X and opposite Y offsets, so the closing segment is vertical.
    const PointF first = tooth->Points()[0], last = tooth->Points()[tooth->GetPointCount() - 1];
    EXPECT_NEAR(first.X, last.X, 1e-3);
    EXPECT_NEAR(first.Y - c1.Y, -(last.Y - c1.Y), 1e-3);

    p.sGear1.nGCount = 42;
    ShapeListPtr many = NewShapeList();
    GenerateGearPair(p, many.get());
    ASSERT_EQ(many->GetCount(), 4);
    const PointF c = many->GetShape(2)->GetRect(0).Center();
    const PointF* pts = many->GetShape(3)->GetPath()->Points();
    // The root circle (59.25) lies outside the base circle (59.20): the flank starts inward.
    EXPECT_NEAR(Distance(pts[0], c.X, c.Y), 59.25, 1e-3);
    EXPECT_NEAR(Distance(pts[1], c.X, c.Y), 42 * 3 * std::cos(20 * M_PI / 180) / 2, 1e-3);
    EXPECT_LT(Distance(pts[1], c.X, c.Y), Distance(pts[0], c.X, c.Y));
}

// ---- records the generators refuse -------------------------------------------------------------

TEST(Generators, BadRecordsGiveAnEmptyList) {
    // Each bad case starts from the three default records and changes one or two fields; the kind
    // selects which record the matching generator receives.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
    struct SBad {
        const char* name;
        int kind;  // 0 box, 1 rounded box, 2 gears
        std::function<void(SRectBoxParam&, SFilletBoxParam&, SGearPairParam&)> change;
    };
    const SBad cases[] = {
        {"finger 0", 0, [](auto& b, auto&, auto&) { b.dFlute = 0; }},
        {"finger 1e-9 (billions of fingers)", 0, [](auto& b, auto&, auto&) { b.dFlute = 1e-9; }},
        {"thickness 0", 0, [](auto& b, auto&, auto&) { b.dThickness = 0; }},
        {"width NaN", 0, [nan](auto& b, auto&, auto&) { b.dWidth = nan; }},
        {"kerf infinite", 0, [inf](auto& b, auto&, auto&) { b.dLaserWidth = inf; }},
        {"straight sections negative", 0,
         [](auto& b, auto&, auto&) {
             b.dWidth = 10;
             b.dThickness = 8;
         }},
        {"rounded: finger 0", 1, [](auto&, auto& f, auto&) { f.dFlute = 0; }},
        {"rounded: slit count 1e9", 1, [](auto&, auto& f, auto&) { f.sCorner.nYCount = 1000000000; }},
        {"rounded: bridges as long as the wall", 1, [](auto&, auto& f, auto&) { f.sCorner.dYSpace = 50; }},
        {"rounded: column distance NaN", 1, [nan](auto&, auto& f, auto&) { f.sCorner.dXSpace = nan; }},
        {"rounded: thick material folds the front", 1,
         [](auto&, auto& f, auto&) {
             f.dWidth = 25;
             f.dThickness = 10;
         }},
        {"rounded: height 0", 1, [](auto&, auto& f, auto&) { f.dHeight = 0; }},
        {"gears: teeth 0", 2, [](auto&, auto&, auto& g) { g.sGear1.nGCount = 0; }},
        {"gears: teeth 1e9", 2, [](auto&, auto&, auto& g) { g.sGear2.nGCount = 1000000000; }},
        {"gears: teeth -5", 2, [](auto&, auto&, auto& g) { g.sGear2.nGCount = -5; }},
        {"gears: module -1", 2, [](auto&, auto&, auto& g) { g.dModulus = -1; }},
        {"gears: module 0", 2, [](auto&, auto&, auto& g) { g.dModulus = 0; }},
        {"gears: bore 0", 2, [](auto&, auto&, auto& g) { g.sGear1.dCDiameter = 0; }},
        {"gears: angle NaN", 2, [nan](auto&, auto&, auto& g) { g.dPreviewAngle = nan; }},
    };
    for (const SBad& c : cases) {
        SCOPED_TRACE(c.name);
        SRectBoxParam b;
        SFilletBoxParam f;
        SGearPairParam g;
        c.change(b, f, g);
        ShapeListPtr list = NewShapeList();
        // GenerateFilletBox takes the list first and the record second, the reverse of the other
        // two generators.
        const int result = c.kind == 0   ? GenerateRectBox(b, list.get())
                           : c.kind == 1 ? GenerateFilletBox(list.get(), f)
                                         : GenerateGearPair(g, list.get());
        // Refusal still returns 1, so the empty list is the only sign that the record was
        // rejected.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(list->GetCount(), 0);
    }
    // The largest tooth count still draws.
    SGearPairParam g;
    // The largest accepted count, kMaxTeeth, still gives all four shapes, while the count of 1e9
    // above is refused.
    g.sGear2.nGCount = kMaxTeeth;
    ShapeListPtr list = NewShapeList();
    GenerateGearPair(g, list.get());
    EXPECT_EQ(list->GetCount(), 4);
}
