#include <gtest/gtest.h>

#include "ChainHelpers.h"
#include "paths/strokechain/ScanMerge.h"

using namespace chaintest;
using namespace strokechain;

namespace {

using Segs = std::vector<std::vector<double>>;

// Merges the scans of two pictures (as one image layer's group) and returns the merged spans.
Segs Merge(const Segs& a, const Segs& b) {
    SPathGroup* g = Group(0x0A, {Spans(a), Spans(b)});
    g->index = 3;
    SPathGroup* m = MergeScanPaths(g);
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(m->next, m);
    EXPECT_EQ(m->color, 0x0Au);
    EXPECT_EQ(m->index, 3);
    EXPECT_EQ(CountPaths(m->paths), 1);
    EXPECT_TRUE(RingIntact(m->paths));
    Segs out = Segments(m->paths);
    FreePathGroupRing(&m);
    EXPECT_EQ(Segments(g->paths), a);  // the old group is left as it was
    FreePathGroupRing(&g);
    return out;
}

TEST(ScanMerge, PicturesAboveOrBelowAreJoinedWhole) {
    const Segs top = {{0, 0, 2, 0}, {2, 1, 0, 1}};
    const Segs bottom = {{0, 5, 2, 5}, {2, 6, 0, 6}};
    Segs joined = top;
    joined.insert(joined.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(Merge(top, bottom), joined);
    EXPECT_EQ(Merge(bottom, top), joined);
}

TEST(ScanMerge, PicturesSideBySideShareTheirRows) {
    const Segs left = {{0, 0, 2, 0}, {2, 1, 0, 1}};
    const Segs want = {{0, 0, 2, 0}, {5, 0, 7, 0}, {7, 1, 5, 1}, {2, 1, 0, 1}};
    EXPECT_EQ(Merge(left, {{5, 0, 7, 0}, {7, 1, 5, 1}}), want);
    // A picture whose rows start the other way round is flipped to run with the first.
    EXPECT_EQ(Merge(left, {{7, 0, 5, 0}, {5, 1, 7, 1}}), want);
}

TEST(ScanMerge, PictureStartingLowerJoinsTheRowsItMeets) {
    const Segs p = {{0, 0, 2, 0}, {2, 1, 0, 1}, {0, 2, 2, 2}};
    const Segs q = {{5, 1, 7, 1}, {7, 2, 5, 2}, {5, 3, 7, 3}};
    const Segs want = {{0, 0, 2, 0}, {7, 1, 5, 1}, {2, 1, 0, 1}, {0, 2, 2, 2}, {5, 2, 7, 2}, {7, 3, 5, 3}};
    EXPECT_EQ(Merge(p, q), want);
}

TEST(ScanMerge, FlipReversesEachRow) {
    SPath* p = Spans({{0, 0, 1, 0}, {2, 0, 3, 0}, {3, 1, 2, 1}});
    p->segments = FlipScanRows(p->segments);
    EXPECT_EQ(Segments(p), (Segs{{3, 0, 2, 0}, {1, 0, 0, 0}, {2, 1, 3, 1}}));
    EXPECT_TRUE(RingIntact(p));
    SPathGroup* g = Group(0, {p});
    FreePathGroupRing(&g);
}

}  // namespace
