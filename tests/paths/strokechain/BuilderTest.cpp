/*
 * Checks how strokechain::BuildChains turns a shape list into a ring of path groups for given
 * layer, user and factory settings, and how ChainsFromVectorShape walks one vector shape into
 * chains. The Builder fixture loads the scan plug-in for each test and owns the shape list and the
 * output set; Build frees the previous output before each call, so a test can change user, factory
 * or layer settings and build again. The tests check group order and colour, the segments of each
 * chain and the extent kept in the set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "ChainHelpers.h"
#include "common/PluginLoader.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/shape/Shape.h"
#include "paths/strokechain/ChainBuilder.h"
#include "paths/strokechain/ChainFix.h"
#include "platform/image/Image.h"
#include "support/TestSupport.h"

using namespace chaintest;

namespace {

// The colours tie each shape to the layer of the same colour; a shape whose colour has no layer is
// left out of the build.
constexpr COLORREF kCut = 0x0000FF;
constexpr COLORREF kEngrave = 0x00FF00;

class Builder : public ::testing::Test {
protected:
    // The scan plug-in must load, or the engrave layers would give no chains (see
    // EngraveLayersGiveNothingWithoutTheScanPlugin). cut_ is a cutting layer and engrave_ a
    // shallow sweep.
    void SetUp() override {
        scan_ = LoadInterfaceAs<CStrokeChainScanApi>(vltest::BinDir() + "StrokeChainScan.so", false);
        ASSERT_NE(scan_, nullptr);
        list_ = CShapeList::New();
        cut_.WORK_TYPE = EWORK_CUT_CUT;
        engrave_.WORK_TYPE = EWORK_SWP_SHALLOW;
        engrave_.sweep.SWEEP_DPI = 0;  // 0.5 mm
        user_.bScanReverse = 0;
    }
    // The output groups are freed before the shapes and the plug-in they were built from.
    void TearDown() override {
        FreePathGroupRing(&out_.groups);
        list_->DeleteAll();
        CShapeList::Release(list_);
        UnloadInterface(scan_);
    }

    CShapeVector* AddRect(COLORREF color, float x, float y, float w, float h) {
        auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetShapeRect(RectF(x, y, w, h));
        s->SetColor(color);
        list_->Add(ShapePtr(s));
        return s;
    }
    CShape* AddPath(COLORREF color, const GraphicsPath& path) {
        CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
        s->SetPath(&path);
        s->SetColor(color);
        list_->Add(ShapePtr(s));
        return s;
    }
    // Clearing out_ first means a repeated Build starts from an empty set rather than adding to
    // the last one's groups.
    int Build(std::vector<SLayerParam*> layers) {
        FreePathGroupRing(&out_.groups);
        out_ = SPathSet{};
        return strokechain::BuildChains(list_, layers, user_, factory_, true, scan_, &out_);
    }
    // Copies the group ring into a vector so tests can index it and check its size.
    std::vector<SPathGroup*> Groups() const {
        std::vector<SPathGroup*> v;
        for (SPathGroup* g : RingRange(out_.groups)) v.push_back(g);
        return v;
    }

    CStrokeChainScanApi* scan_ = nullptr;
    CShapeList* list_ = nullptr;
    SLayerParam cut_{kCut}, engrave_{kEngrave};
    SUserParam user_;
    SFactoryParam factory_;
    SPathSet out_{};
};

// Both an empty list and a null list return 4, and the output set keeps its earlier x and gets no
// groups.
TEST_F(Builder, EmptyListReturnsFourAndLeavesTheSetAlone) {
    out_.x = 7;
    EXPECT_EQ(strokechain::BuildChains(list_, {&cut_}, user_, factory_, true, scan_, &out_), 4);
    EXPECT_EQ(out_.x, 7);
    EXPECT_EQ(out_.groups, nullptr);
    EXPECT_EQ(strokechain::BuildChains(nullptr, {&cut_}, user_, factory_, true, scan_, &out_), 4);
}

// nSide, lead-in of 3 mm and lead-out of 2 mm on a 10 mm square at (5, 5).
TEST_F(Builder, RectangleWithLeadInAndLeadOut) {
    CShapeVector* r = AddRect(kCut, 5, 5, 10, 10);
    SGuideLine guide;
    guide.nSide = 1;
    guide.bLeadIn = 1;
    guide.dLeadInLen = 3.0;
    guide.bLeadOut = 1;
    guide.dLeadOutLen = 2.0;
    r->SetGuideLine(guide);
    ASSERT_EQ(Build({&cut_}), 0);
    // The set's x and y are the square's corner, and the sides below are written relative to it,
    // starting at (0, 0).
    EXPECT_EQ(out_.x, 5);
    EXPECT_EQ(out_.y, 5);
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->color, kCut);
    EXPECT_EQ(groups[0]->index, 0);
    ASSERT_EQ(CountPaths(groups[0]->paths), 1);
    SPath* p = groups[0]->paths;
    EXPECT_EQ(p->kind, PATH_LINE);
    auto s = Segments(p);
    ASSERT_EQ(s.size(), 6u);  // lead-in, four sides (the last one closing), lead-out
    // The first segment is the 3 mm lead-in and the last the 2 mm lead-out.
    EXPECT_NEAR(std::hypot(s[0][2] - s[0][0], s[0][3] - s[0][1]), 3.0, 1e-5);
    EXPECT_NEAR(std::hypot(s[5][2] - s[5][0], s[5][3] - s[5][1]), 2.0, 1e-5);
    const std::vector<std::vector<double>> sides = {
        {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i + 1], sides[i]) << i;
    EXPECT_TRUE(Connected(p));
    // Bounds of the path and extent of the set include the lead lines (outside the square).
    EXPECT_LT(p->minY, 0);
    EXPECT_NEAR(out_.height, p->maxY - p->minY, 1e-12);
    EXPECT_GT(out_.height, 10);
}

// The two-leg line is open, so the engrave layer has nothing to fill and the set stays empty with
// zero width and height.
TEST_F(Builder, OpenLineIsDroppedOnEngraveAndStaysOpenOnCut) {
    GraphicsPath line;
    line.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    line.AddLine(10.0f, 0.0f, 10.0f, 0.0f);  // a repeated point gives no zero-length segment
    line.AddLine(10.0f, 0.0f, 10.0f, 10.0f);
    AddPath(kEngrave, line);
    ASSERT_EQ(Build({&engrave_}), 0);
    EXPECT_EQ(out_.groups, nullptr);
    EXPECT_EQ(out_.width, 0);
    EXPECT_EQ(out_.height, 0);

    // Recoloured to the cut layer, the same line becomes one open chain without the repeated
    // point.
    list_->EditShape(0)->SetColor(kCut);
    ASSERT_EQ(Build({&cut_}), 0);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Points(out_.groups->paths), (Pts{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(out_.width, 10);
}

TEST_F(Builder, EveryFigureOfAVectorShapeIsItsOwnChain) {
    // Two squares in one shape: joining them would burn a line from one to the other.
    GraphicsPath two;
    two.AddRectangle(RectF(0, 0, 4, 4));
    two.AddRectangle(RectF(10, 0, 4, 4));
    AddPath(kCut, two);
    ASSERT_EQ(Build({&cut_}), 0);
    ASSERT_EQ(CountPaths(out_.groups->paths), 2);
    SPath* a = out_.groups->paths;
    EXPECT_EQ(Points(a), (Pts{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}));
    EXPECT_EQ(Points(a->next), (Pts{{10, 0}, {14, 0}, {14, 4}, {10, 4}, {10, 0}}));
}

TEST_F(Builder, LayerOrderAndShapeOrder) {
    SLayerParam other(0x123);
    // A joint length of 2 mm makes each closed cut chain run on 2 mm past its start.
    cut_.cut.CUT_JOINT_LEN = 2.0;
    AddRect(kCut, 0, 0, 10, 10);
    AddRect(0x123, 20, 0, 10, 10);
    AddRect(kCut, 40, 0, 10, 10);
    AddRect(0x999, 60, 0, 10, 10);  // no layer

    ASSERT_EQ(Build({&other, &cut_}), 0);  // layer order: the group of 0x123 first
    auto g = Groups();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]->color, 0x123u);
    EXPECT_EQ(g[1]->color, kCut);
    ASSERT_EQ(CountPaths(g[1]->paths), 2);
    // Four sides plus one overlap segment, which retraces the first 2 mm of the first side.
    EXPECT_EQ(CountSegments(g[1]->paths->segments), 5);  // the closing overlap
    EXPECT_EQ(Segments(g[1]->paths).back(), (std::vector<double>{0, 0, 2, 0}));

    // In shape order each shape gets its own group in list order and no closing overlap is added.
    // The three rectangles with a layer span x 0 to 50, so the width is 50.
    user_.nOrderMode = 1;
    ASSERT_EQ(Build({&other, &cut_}), 0);  // shape order: one group per shape, no overlap
    g = Groups();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0]->color, kCut);
    EXPECT_EQ(g[1]->color, 0x123u);
    EXPECT_EQ(g[2]->color, kCut);
    for (SPathGroup* grp : g) {
        EXPECT_EQ(CountPaths(grp->paths), 1);
        EXPECT_EQ(CountSegments(grp->paths->segments), 4);
    }
    EXPECT_EQ(out_.width, 50);
}

// With 0.5 mm rows a 10 mm square gives 20 spans at y = 0, 0.5 … 9.5; even rows run left to right
// and odd rows right to left.
TEST_F(Builder, EngravedSquareAndRing) {
    AddRect(kEngrave, 0, 0, 10, 10);
    ASSERT_EQ(Build({&engrave_}), 0);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(out_.groups->color, kEngrave);
    auto s = Segments(out_.groups->paths);
    ASSERT_EQ(s.size(), 20u);
    for (size_t k = 0; k < s.size(); ++k) {
        const std::vector<double> want = k % 2 ? std::vector<double>{10, k * 0.5, 0, k * 0.5}
                                               : std::vector<double>{0, k * 0.5, 10, k * 0.5};
        EXPECT_EQ(s[k], want) << k;
    }

    // Scan reversal runs the engrave chain backwards.
    user_.bScanReverse = 1;
    ASSERT_EQ(Build({&engrave_}), 0);
    s = Segments(out_.groups->paths);
    // Reversed, the walk starts at the top row, y = 9.5, still running left to right.
    EXPECT_EQ(s.front(), (std::vector<double>{0, 9.5, 10, 9.5}));

    // A ring: the hole is a second figure of the shape, the even-odd fill leaves it open.
    list_->DeleteAll();
    GraphicsPath ring;
    ring.AddRectangle(RectF(0, 0, 10, 10));
    ring.AddRectangle(RectF(3, 3, 4, 4));
    AddPath(kEngrave, ring);
    user_.bScanReverse = 0;
    ASSERT_EQ(Build({&engrave_}), 0);
    // Rows from y = 3 up to 6.5 cross the hole and split into two spans each: eight rows at 0.5 mm
    // spacing.
    int rowsWithTwo = 0;
    std::map<double, int> perRow;
    for (SSegment* seg : RingRange(out_.groups->paths->segments)) ++perRow[seg->y0];
    for (auto [y, n] : perRow) {
        EXPECT_EQ(n, (y >= 3 && y < 7) ? 2 : 1) << y;
        rowsWithTwo += n == 2;
    }
    EXPECT_EQ(rowsWithTwo, 8);
}

// Two 4 × 2 pictures at x = 0 and x = 10 on one image layer.
TEST_F(Builder, PicturesOfAnImageLayerShareTheirRows) {
    for (float x : {0.0f, 10.0f}) {
        auto* img = new vl::Image(4, 2, 24);  // all black: every pixel burns
        auto* shape = static_cast<CShapeImage*>(CShape::NewShape(SHAPE_TYPE_IMAGE));
        shape->SetImage(img, RectF(x, 0, 4, 2));
        shape->SetColor(kEngrave);
        list_->Add(ShapePtr(shape));
    }
    engrave_.bImageLayer = 1;
    ASSERT_EQ(Build({&engrave_}), 0);
    ASSERT_EQ(Groups().size(), 1u);
    ASSERT_EQ(CountPaths(out_.groups->paths), 1);
    // Each row crosses both pictures in turn inside one chain, alternating direction from row to
    // row; the last row is at y = 1.5, which sets the height.
    const std::vector<std::vector<double>> want = {{0, 0, 4, 0},       {10, 0, 14, 0},  {14, 0.5, 10, 0.5},
                                                   {4, 0.5, 0, 0.5},   {0, 1, 4, 1},    {10, 1, 14, 1},
                                                   {14, 1.5, 10, 1.5}, {4, 1.5, 0, 1.5}};
    EXPECT_EQ(Segments(out_.groups->paths), want);
    EXPECT_EQ(out_.width, 14);
    EXPECT_EQ(out_.height, 1.5);
}

// Passing no scan plug-in drops the engrave layer only; the cut square still builds and the call
// returns 0.
TEST_F(Builder, EngraveLayersGiveNothingWithoutTheScanPlugin) {
    AddRect(kEngrave, 0, 0, 10, 10);
    AddRect(kCut, 0, 0, 10, 10);
    ASSERT_EQ(strokechain::BuildChains(list_, {&engrave_, &cut_}, user_, factory_, true, nullptr, &out_), 0);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(out_.groups->color, kCut);
}

TEST_F(Builder, AxisSkewMirrorAndRotary) {
    AddRect(kCut, 0, 0, 10, 10);
    user_.dAxisAngle = 96;
    ASSERT_EQ(Build({&cut_}), 0);  // layer order: only within 85..95
    // 96 degrees lies outside 85 to 95, so in layer order the square is not skewed.
    EXPECT_EQ(Points(out_.groups->paths)[2], (std::pair<double, double>{10, 10}));
    user_.nOrderMode = 1;
    ASSERT_EQ(Build({&cut_}), 0);  // shape order: always
    // In shape order the skew applies: x gains y times tan(96 − 90 degrees), so (10, 10) moves to
    // 10 + 10 tan 6°.
    EXPECT_NEAR(Points(out_.groups->paths)[2].first, 10 + 10 * std::tan(6 * M_PI / 180), 1e-9);

    user_.dAxisAngle = 90;
    user_.nOrderMode = 0;
    list_->DeleteAll();
    GraphicsPath line;
    line.AddLine(2.0f, 0.0f, 12.0f, 5.0f);
    AddPath(kCut, line);
    AddRect(kCut, 0, 0, 1, 1);
    factory_.machine.MACHINE_ZERO = 1;  // mirrored about the middle of the chains' extent
    // The extent runs x 0 to 12, so mirroring maps x to 12 − x: the line from (2, 0) to (12, 5)
    // becomes (10, 0) to (0, 5).
    ASSERT_EQ(Build({&cut_}), 0);
    SPath* p = out_.groups->paths;
    EXPECT_EQ(Points(p), (Pts{{10, 0}, {0, 5}}));
    EXPECT_EQ(p->minX, 0);
    EXPECT_EQ(p->maxX, 10);
    EXPECT_EQ(out_.width, 12);

    factory_.machine.MACHINE_ZERO = 0;
    user_.bRotary = 1;
    user_.dRotaryPulse = 1000.0 * M_PI;
    user_.dRotaryDiameter = 2.0;
    factory_.motor[1].MOTOR_PULSE_PER_MM = 1.0;  // y x 0.5
    // Rotary scale is 1000π × 1 / 1000 / (2π) = 0.5 on y, so (12, 5) becomes (12, 2.5) and x
    // stays.
    ASSERT_EQ(Build({&cut_}), 0);
    EXPECT_EQ(Points(out_.groups->paths), (Pts{{2, 0}, {12, 2.5}}));
    // The same input also builds with the fifth argument false.
    ASSERT_EQ(strokechain::BuildChains(list_, {&cut_}, user_, factory_, false, scan_, &out_), 0);
}

// The bounds the build keeps as it goes are those of a walk over the finished segments, whatever
// corrections ran: lead lines, closing overlap, skew, mirror, rotary, scan offset and reversal.
TEST_F(Builder, KeptBoundsEqualAWalkOverTheSegments) {
    CShapeVector* r = AddRect(kCut, 1, 2, 10, 7);
    SGuideLine guide;
    guide.bLeadIn = guide.bLeadOut = 1;
    guide.dLeadInLen = guide.dLeadOutLen = 2.0;
    r->SetGuideLine(guide);
    GraphicsPath star;
    std::vector<PointF> pts;
    // A 40-point star around (20, 8) alternating radius 6 and 3, put on both layers so cut and
    // engrave chains are checked together.
    for (int k = 0; k < 40; ++k) {
        const double a = k * 2 * M_PI / 40, rad = (k % 2) ? 3 : 6;
        pts.push_back(
            PointF(static_cast<float>(20 + rad * std::cos(a)), static_cast<float>(8 + rad * std::sin(a))));
    }
    star.AddPolygon(pts.data(), static_cast<int>(pts.size()));
    AddPath(kEngrave, star);
    AddPath(kCut, star);
    cut_.cut.CUT_JOINT_LEN = 1.5;
    // With sweep speed 100 the first table entry applies, shifting backward scan spans by 0.4 mm.
    user_.sOffsetTable.bEnable = 1;
    user_.sOffsetTable.sItem[0].dSpeed = 100;
    user_.sOffsetTable.sItem[0].dOffset = 0.4;
    engrave_.sweep.SWEEP_SPEED = 100;
    struct Case {
        int order, reverse, zero, rotary;
        double angle;
    };
    // Each case sets order mode, scan reversal, mirror, rotary and axis angle together, covering
    // skew on and off.
    for (const Case& c : {Case{0, 0, 0, 0, 90}, Case{1, 1, 0, 0, 92}, Case{0, 1, 1, 0, 93},
                          Case{1, 0, 1, 1, 80}, Case{0, 1, 1, 1, 90}}) {
        user_.nOrderMode = c.order;
        user_.bScanReverse = c.reverse;
        factory_.machine.MACHINE_ZERO = c.zero;
        user_.bRotary = c.rotary;
        user_.dRotaryPulse = 3000;
        user_.dRotaryDiameter = 5;
        factory_.motor[1].MOTOR_PULSE_PER_MM = 1.3;
        user_.dAxisAngle = c.angle;
        ASSERT_EQ(Build({&cut_, &engrave_}), 0);
        double ax = 0, ay = 0, bx = 0, by = 0;
        bool any = false;
        for (SPathGroup* g : Groups())
            for (SPath* p : RingRange(g->paths)) {
                double x0, y0, x1, y1;
                ASSERT_TRUE(GetSegmentRingBounds(p->segments, &x0, &y0, &x1, &y1));
                EXPECT_TRUE(p->minX == x0 && p->minY == y0 && p->maxX == x1 && p->maxY == y1)
                    << c.order << c.reverse << c.zero << c.rotary << " " << p->minX << " " << x0;
                // Running minimum and maximum over all chain bounds; the first chain seeds them
                // through any.
                ax = any ? std::fmin(ax, x0) : x0, ay = any ? std::fmin(ay, y0) : y0;
                bx = any ? std::fmax(bx, x1) : x1, by = any ? std::fmax(by, y1) : y1;
                any = true;
            }
        ASSERT_TRUE(any);
        EXPECT_DOUBLE_EQ(out_.width, bx - ax);
        EXPECT_DOUBLE_EQ(out_.height, by - ay);
    }
}

// Chains of outlines with many short steps, lead lines and repeated points: short segments dropped
// while the chain is walked give what RemoveShortSegments gives on the whole chain.
TEST(ChainWalk, DroppingShortSegmentsOnTheWayMatchesRemovingThemAfter) {
    // A fixed seed keeps the 30 rounds the same from run to run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> step(-0.08f, 0.08f);
    for (int round = 0; round < 30; ++round) {
        GraphicsPath path;
        std::vector<std::vector<PointF>> figures(1 + round % 3);
        for (auto& f : figures) {
            PointF p(50.0f + step(rng) * 100, 50.0f + step(rng) * 100);
            // Now and then a figure longer than a run of records, so its chain goes on in the next.
            const int n = 2 + static_cast<int>(rng() % 40) + (round % 10 == 7 ? 2500 : 0);
            for (int i = 0; i < n; ++i) {
                f.push_back(p);
                // When i % 6 == 3 the point is not moved, so the next one repeats it; every fourth
                // x step and every third y step are 30 times longer.
                if (i % 6 != 3)
                    p = PointF(p.X + step(rng) * (i % 4 ? 1 : 30), p.Y + step(rng) * (i % 3 ? 1 : 30));
            }
            // Odd rounds give closed polygons, even rounds open lines; StartFigure keeps the next
            // figure separate.
            if (round % 2)
                path.AddPolygon(f.data(), static_cast<int>(f.size()));
            else
                path.AddLines(f.data(), static_cast<int>(f.size()));
            path.StartFigure();
        }
        auto* shape = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
        shape->SetPath(&path);
        SGuideLine guide;
        // Lead-in is on unless round % 3 == 0, lead-out unless round % 4 == 0; lengths are 0 to
        // 0.12 mm, zero when round % 5 == 0.
        guide.bLeadIn = round % 3 != 0;
        guide.bLeadOut = round % 4 != 0;
        guide.dLeadInLen = guide.dLeadOutLen = 0.03 * (round % 5);
        shape->SetGuideLine(guide);
        PointF g[4];
        const bool leads = shape->GetGuideLinePoints(g);

        // The same chains put together plainly, then thinned.
        std::vector<SPath*> want;
        for (const auto& f : figures) {
            SPath* c = NewPath();
            for (size_t i = 1; i < f.size(); ++i) {
                // Steps within kPathPointEpsMm on both axes are skipped, as repeated points are.
                if (std::fabs(f[i].X - f[i - 1].X) <= kPathPointEpsMm &&
                    std::fabs(f[i].Y - f[i - 1].Y) <= kPathPointEpsMm)
                    continue;
                // Every point is shifted by (−1, −2) to match the 1.0 and 2.0 passed to
                // ChainsFromVectorShape below.
                AddLineSegment(c, f[i - 1].X - 1.0, f[i - 1].Y - 2.0, f[i].X - 1.0, f[i].Y - 2.0);
            }
            const bool same = std::fabs(f.back().X - f[0].X) <= kPathPointEpsMm &&
                              std::fabs(f.back().Y - f[0].Y) <= kPathPointEpsMm;
            // A closed figure gets a closing segment unless its ends already coincide.
            if (c->segments && round % 2 && !same)
                AddLineSegment(c, f.back().X - 1.0, f.back().Y - 2.0, f[0].X - 1.0, f[0].Y - 2.0);
            if (c->segments)
                want.push_back(c);
            else
                DeletePath(c);
        }
        if (!want.empty() && leads && guide.bLeadIn && guide.dLeadInLen > 0) {
            SSegment* in =
                AddLineSegment(want.front(), g[0].X - 1.0, g[0].Y - 2.0, g[1].X - 1.0, g[1].Y - 2.0);
            // AddLineSegment adds the lead-in at the end of the ring; making it the head puts it
            // first.
            want.front()->segments = in;
        }
        if (!want.empty() && leads && guide.bLeadOut && guide.dLeadOutLen > 0)
            AddLineSegment(want.back(), g[2].X - 1.0, g[2].Y - 2.0, g[3].X - 1.0, g[3].Y - 2.0);
        // The plainly built chains are thinned only after the lead lines are on, as the walk is
        // expected to match.
        for (SPath* c : want) strokechain::RemoveShortSegments(c, strokechain::kShortSegmentMm);

        std::vector<SPath*> got = strokechain::ChainsFromVectorShape(shape, 1.0, 2.0);
        ASSERT_EQ(got.size(), want.size()) << round;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(Segments(got[i]), Segments(want[i])) << round << " chain " << i;
            EXPECT_TRUE(RingIntact(got[i]));
            double x0, y0, x1, y1;
            ASSERT_TRUE(GetSegmentRingBounds(got[i]->segments, &x0, &y0, &x1, &y1));
            // The bounds kept on each chain must equal a fresh walk over its segments.
            EXPECT_TRUE(got[i]->minX == x0 && got[i]->minY == y0 && got[i]->maxX == x1 && got[i]->maxY == y1);
            FreePathChain(got[i], TRUE);
            FreePathChain(want[i], TRUE);
        }
        CShape::Release(shape);
    }
}

}  // namespace
