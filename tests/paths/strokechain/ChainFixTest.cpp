/*
 * Tests the correction steps that run on chain groups: scan offset by speed, the sweep interval
 * table, closing overlap, removal of short segments, rotary scaling, skew, mirror, scan reversal
 * and choice of start points. Each test builds small groups with the chaintest helpers, runs one
 * step and compares the resulting segments or points with worked values, then frees the ring.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ChainHelpers.h"
#include "interfaces/SharedEnums.h"
#include "paths/strokechain/ChainFix.h"

using namespace chaintest;
using namespace strokechain;

namespace {

// The table is on with offsets 0.1 to 1.0 in steps of 0.1; the speeds of the entries are left as
// SUserParam sets them.
SUserParam OffsetUser() {
    SUserParam u;
    u.sOffsetTable.bEnable = 1;
    for (int i = 0; i < 10; ++i) u.sOffsetTable.sItem[i].dOffset = 0.1 * (i + 1);
    u.bScanReverse = 0;
    return u;
}

// Per the cases, 50 gives 0.05 and 150 gives 0.15 by interpolation, and speeds of 1000 and above
// clamp at 1.0.
TEST(ScanOffset, InterpolatesBetweenEntriesAndClampsAbove) {
    const SUserParam u = OffsetUser();
    struct Case {
        double speed, offset;
    } cases[] = {{150, 0.15}, {50, 0.05}, {2000, 1.0}, {100, 0.1}, {1000, 1.0}, {0, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(ScanOffsetForSpeed(u.sOffsetTable, c.speed), c.offset, 1e-12) << c.speed;
}

// A first entry at speed 0 with offset 0.3: speeds at or below it give 0.3, and at 100 the value
// lies halfway toward 0.2 at 200.
TEST(ScanOffset, ZeroSpeedEntryNeverDividesByZero) {
    SUserParam u = OffsetUser();
    u.sOffsetTable.sItem[0].dSpeed = 0.0;
    u.sOffsetTable.sItem[0].dOffset = 0.3;
    EXPECT_DOUBLE_EQ(ScanOffsetForSpeed(u.sOffsetTable, 0.0), 0.3);
    EXPECT_DOUBLE_EQ(ScanOffsetForSpeed(u.sOffsetTable, -5.0), 0.3);
    // Between the zero entry and the next one the interpolation still holds.
    EXPECT_NEAR(ScanOffsetForSpeed(u.sOffsetTable, 100.0), 0.3 + (0.2 - 0.3) * 100.0 / 200.0, 1e-12);
}

// The spans run forward at y 0, backward at y 1, and toward smaller y at x 0; sweep speed 150
// gives offset 0.15.
TEST(ScanOffset, MovesOnlyBackwardSpansAndNegatesForReverse) {
    SUserParam u = OffsetUser();
    SLayerParam layer;
    layer.sweep.SWEEP_SPEED = 150;
    auto run = [&](const SUserParam& user, int sweepType) {
        layer.sweep.SWEEP_TYPE = sweepType;
        SPathGroup* g = Group(1, {Spans({{0, 0, 10, 0}, {10, 1, 0, 1}, {0, 3, 0, 2}})});
        ApplyScanOffset(g, user, layer.sweep);
        auto s = Segments(g->paths);
        FreePathGroupRing(&g);
        return s;
    };
    auto s = run(u, SWEEP_HORZ_DOUBLE);
    EXPECT_EQ(s[0], (std::vector<double>{0, 0, 10, 0}));
    // With double-way horizontal scan only the backward span moves, by −0.15 in x on both ends.
    EXPECT_NEAR(s[1][0], 10 - 0.15, 1e-12);
    EXPECT_NEAR(s[1][2], 0 - 0.15, 1e-12);
    EXPECT_EQ(s[2], (std::vector<double>{0, 3, 0, 2}));

    EXPECT_EQ(run(u, SWEEP_HORZ_SINGLE)[1], (std::vector<double>{10, 1, 0, 1}));  // one-way: nothing moves

    u.bScanReverse = 1;
    // Scan reversal flips the sign, so the backward span moves by +0.15.
    EXPECT_NEAR(run(u, SWEEP_HORZ_DOUBLE)[1][0], 10 + 0.15, 1e-12);

    s = run(u, 2);  // another scan type moves spans running toward smaller y
    EXPECT_NEAR(s[2][1], 3 + 0.15, 1e-12);
    EXPECT_EQ(s[1], (std::vector<double>{10, 1, 0, 1}));

    u.sOffsetTable.bEnable = 0;
    EXPECT_EQ(run(u, SWEEP_HORZ_DOUBLE)[1], (std::vector<double>{10, 1, 0, 1}));
}

// Indices 0 to 11 give the listed intervals; 12 gives its own value, and 13 and −1 fall back to
// 0.08.
TEST(SweepInterval, TableIndexElevenAndOutside) {
    struct Case {
        int index;
        double mm;
    } cases[] = {{0, 0.5},
                 {1, 0.25},
                 {2, 0.16},
                 {3, 0.12},
                 {4, 0.1},
                 {5, 0.08},
                 {6, 0.07},
                 {7, 0.06},
                 {8, 0.05},
                 {9, 0.04},
                 {10, 0.03},
                 {11, 0.02},
                 {12, 0.3628571428571428},
                 {13, 0.08},
                 {-1, 0.08}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(SweepIntervalForDpi(c.index), c.mm) << c.index;
}

// A closed chain of four sides returning to (0, 0).
SPath* Square(double side) {
    return Chain({{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}});
}

// Per the cases, the overlap is limited to 5 mm and to one lap, follows the chain's first segments
// from its start, and is added only to closed chains with a joint length above zero. On the
// diagonal, 5 mm along (0,0)–(6,8), length 10, ends at (3, 4).
TEST(ClosingOverlap, Table) {
    struct Case {
        const char* name;
        SPath* chain;
        double joint;
        std::vector<std::vector<double>> added;
    } cases[] = {
        {"side 10, joint 12 taken as 5", Square(10), 12, {{0, 0, 5, 0}}},
        {"side 3: whole first side, 2 mm of the second", Square(3), 12, {{0, 0, 3, 0}, {3, 0, 3, 2}}},
        {"side 1: one lap at most", Square(1), 5, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}},
        {"open chain", Chain({{0, 0}, {10, 0}, {10, 10}}), 3, {}},
        {"zero length", Square(10), 0, {}},
        {"diagonal", Chain({{0, 0}, {6, 8}, {0, 8}, {0, 0}}), 5, {{0, 0, 3, 4}}},
        {"backwards vertical", Chain({{0, 10}, {0, 0}, {5, 5}, {0, 10}}), 2, {{0, 10, 0, 8}}},
    };
    for (Case& c : cases) {
        const int before = CountSegments(c.chain->segments);
        SPathGroup* g = Group(1, {c.chain});
        AddClosingOverlap(g, c.joint);
        auto segs = Segments(g->paths);
        ASSERT_EQ(segs.size(), before + c.added.size()) << c.name;
        for (size_t i = 0; i < c.added.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(segs[before + i][k], c.added[i][k], 1e-12) << c.name << " " << i;
        EXPECT_TRUE(Connected(g->paths)) << c.name;
        FreePathGroupRing(&g);
    }
}

// Both 0.01 segments are first and last, so both stay.
TEST(ShortSegments, InnerOnesGoAndTheChainStaysConnected) {
    SPath* two = Chain({{0, 0}, {0.01, 0}, {0.02, 0}});
    RemoveShortSegments(two, kShortSegmentMm);
    EXPECT_EQ(CountSegments(two->segments), 2);

    // First and last stay whatever their length; the two short inner ones go.
    SPath* five = Chain({{0, 0}, {0.01, 0}, {0.03, 0}, {5, 0}, {5, 0.04}, {5, 0.05}});
    // The 0.02 and 0.04 inner segments go, and the next kept segment starts where the previous
    // kept one ends, keeping the chain joined.
    RemoveShortSegments(five, kShortSegmentMm);
    EXPECT_EQ(Points(five), (Pts{{0, 0}, {0.01, 0}, {5, 0}, {5, 0.05}}));
    EXPECT_TRUE(Connected(five) && RingIntact(five));

    // Exactly the threshold counts as short.
    SPath* edge = Chain({{0, 0}, {1, 0}, {1.5, 0}, {3, 0}});
    RemoveShortSegments(edge, 0.5);
    EXPECT_EQ(Points(edge), (Pts{{0, 0}, {1, 0}, {3, 0}}));
    // Grouping the three chains lets one FreePathGroupRing free them all.
    SPathGroup* g = Group(0, {two, five, edge});
    FreePathGroupRing(&g);
}

TEST(Corrections, RotarySkewMirrorAndReverse) {
    SUserParam u;
    SFactoryParam f;
    f.motor[1].MOTOR_PULSE_PER_MM = 2.0;
    u.bRotary = 1;
    u.dRotaryPulse = 1000.0 * M_PI;
    u.dRotaryDiameter = 4.0;
    SPathGroup* g = Group(1, {Chain({{1, 2}, {3, 4}})});
    // Rotary scaling halves y only: (1, 2)–(3, 4) becomes (1, 1)–(3, 2).
    ScaleRotaryY(g, u, f);  // k = 1000 pi x 2 / 1000 / (4 pi) = 0.5
    EXPECT_EQ(Segments(g->paths)[0], (std::vector<double>{1, 1, 3, 2}));
    // A zero diameter or rotary off leaves the chain as it was.
    u.dRotaryDiameter = 0;
    ScaleRotaryY(g, u, f);
    u.dRotaryDiameter = 4.0;
    u.bRotary = 0;
    ScaleRotaryY(g, u, f);
    EXPECT_EQ(Segments(g->paths)[0], (std::vector<double>{1, 1, 3, 2}));

    SkewChains(g, 0.0);
    EXPECT_EQ(Segments(g->paths)[0], (std::vector<double>{1, 1, 3, 2}));
    // At 45 degrees x gains y × tan 45°: 1 + 1 = 2 and 3 + 2 = 5.
    SkewChains(g, 45.0);
    auto s = Segments(g->paths)[0];
    EXPECT_NEAR(s[0], 2, 1e-12);
    EXPECT_NEAR(s[2], 5, 1e-12);

    // Mirroring about 3.5 maps x to 7 − x, so 2 and 5 swap.
    MirrorChainsX(g, 2, 3);  // about x = 3.5
    s = Segments(g->paths)[0];
    EXPECT_NEAR(s[0], 5, 1e-12);
    EXPECT_NEAR(s[2], 2, 1e-12);
    FreePathGroupRing(&g);

    SLayerParam cut(0x01), engrave(0x02);
    engrave.WORK_TYPE = EWORK_SWP_DEEP;
    std::vector<SLayerParam*> layers = {&cut, &engrave};
    SPathGroup* ring = Group(0x01, {Chain({{0, 0}, {1, 0}, {1, 1}})});
    SPathGroup* scan = Group(0x02, {Spans({{0, 0, 5, 0}, {5, 1, 0, 1}})});
    AppendPathGroup(&ring, scan);
    // Only the engrave group changes: its spans come in reverse order and each runs the other way.
    ReverseScanGroups(ring, layers);
    EXPECT_EQ(Points(ring->paths), (Pts{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(Segments(scan->paths), (std::vector<std::vector<double>>{{0, 1, 5, 1}, {5, 0, 0, 0}}));
    EXPECT_TRUE(RingIntact(scan->paths));
    FreePathGroupRing(&ring);
}

TEST(StartPoints, ClosedChainsRestartOnlyForMinSpace) {
    SLayerParam cut(0x01);
    std::vector<SLayerParam*> layers = {&cut};
    // A square with a short inner segment; the nearest vertex to (10, 9) is (10, 10).
    auto make = [] {
        SPathSet set{};
        set.groups = Group(0x01, {Chain({{0, 0}, {10, 0}, {10, 0.01}, {10, 10}, {0, 10}, {0, 0}})});
        return set;
    };
    for (int mode : {START_POINT_CUT, START_POINT_CROSS}) {
        SPathSet set = make();
        // In cut and cross modes the closed chain keeps its start at (0, 0); in every mode the
        // short step to (10, 0.01) is gone.
        OptimizeStartPoints(&set, mode, layers, 10, 9);
        EXPECT_EQ(Points(set.groups->paths), (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})) << mode;
        FreePathGroupRing(&set.groups);
    }
    SPathSet set = make();
    OptimizeStartPoints(&set, START_POINT_MIN_SPACE, layers, 10, 9);
    // Min-space restarts the chain at the vertex nearest (10, 9) and keeps it closed there.
    EXPECT_EQ(Points(set.groups->paths), (Pts{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));
    EXPECT_TRUE(RingIntact(set.groups->paths));
    FreePathGroupRing(&set.groups);
}

TEST(StartPoints, OpenChainsTurnTowardTheHeadAndTheWalkGoesOn) {
    SLayerParam cut(0x01), engrave(0x02);
    engrave.WORK_TYPE = EWORK_SWP_SHALLOW;
    std::vector<SLayerParam*> layers = {&cut, &engrave};
    SPathSet set{};
    set.groups = Group(0x01, {Chain({{0, 0}, {10, 0}}),    // starts at the head
                              Chain({{20, 0}, {10, 1}}),   // end nearer the current point (10, 0): reversed
                              Chain({{0, 5}, {40, 5}})});  // equally far from (20, 0): kept
    AppendPathGroup(&set.groups, Group(0x02, {Spans({{5, 5, 0, 5}})}));
    // The head is now where the scan ended, (0, 5): from there this chain's end is nearer.
    AppendPathGroup(&set.groups, Group(0x01, {Chain({{60, 5}, {2, 5}})}));
    // The head starts at (0, 0) and moves to the end of each chain in turn.
    OptimizeStartPoints(&set, START_POINT_CUT, layers, 0, 0);
    SPath* p = set.groups->paths;
    EXPECT_EQ(Points(p), (Pts{{0, 0}, {10, 0}}));
    EXPECT_EQ(Points(p->next), (Pts{{10, 1}, {20, 0}}));
    EXPECT_EQ(Points(p->next->next), (Pts{{0, 5}, {40, 5}}));
    EXPECT_EQ(Points(set.groups->next->paths), (Pts{{5, 5}, {0, 5}}));  // engrave chains untouched
    EXPECT_EQ(Points(set.groups->prev->paths), (Pts{{2, 5}, {60, 5}}));
    FreePathGroupRing(&set.groups);
}

}  // namespace
