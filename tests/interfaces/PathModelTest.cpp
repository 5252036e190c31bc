#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "interfaces/PathModel.h"
#include "interfaces/StrokeChainApi.h"

namespace {

SPath* LinePath(std::initializer_list<std::pair<double, double>> pts) {
    SPath* p = NewPath();
    const std::pair<double, double>* prev = nullptr;
    for (const auto& q : pts) {
        if (prev) AddLineSegment(p, prev->first, prev->second, q.first, q.second);
        prev = &q;
    }
    return p;
}

void ExpectRingLinked(const SSegment* head, int n) {
    ASSERT_EQ(CountSegments(head), n);
    const SSegment* s = head;
    for (int i = 0; i < n; ++i, s = s->next) {
        EXPECT_EQ(s->next->prev, s);
        EXPECT_EQ(s->prev->next, s);
    }
    EXPECT_EQ(s, head);
}

TEST(PathModel, CopiesAreDeepAndOrdered) {
    SPath* src = LinePath({{0, 0}, {1, 0}, {1, 1}});
    src->kind = PATH_ARC;
    src->minZ = 30;
    src->segments->z0 = 15;
    SPath* ring = nullptr;
    AppendPath(&ring, src);
    EXPECT_EQ(ring->prev, ring);
    EXPECT_EQ(ring->next, ring);

    SPath* copy = nullptr;
    CopyPathRing(ring, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ring);
    EXPECT_EQ(copy->next, copy);
    EXPECT_EQ(copy->prev, copy);
    EXPECT_EQ(copy->kind, PATH_ARC);
    EXPECT_EQ(copy->minZ, 30);
    EXPECT_NE(copy->segments, ring->segments);
    ExpectRingLinked(copy->segments, 2);
    EXPECT_EQ(copy->segments->z0, 15);
    EXPECT_EQ(copy->segments->next->x1, 1);
    EXPECT_EQ(copy->segments->next->y1, 1);

    SPath* empty = NewPath();
    SPath* emptyCopy = nullptr;
    CopyPathRing(empty, &emptyCopy);
    EXPECT_EQ(emptyCopy->segments, nullptr);
    SSegment* nullCopy = reinterpret_cast<SSegment*>(1);
    CopySegmentRing(nullptr, &nullCopy);
    EXPECT_EQ(nullCopy, nullptr);

    FreePathChain(ring, TRUE);
    FreePathChain(copy, TRUE);
    FreePathChain(empty, TRUE);
    FreePathChain(emptyCopy, TRUE);
}

TEST(PathModel, ClosedWithinOneMillionth) {
    struct Case {
        double dx, dy;
        BOOL closed;
    } cases[] = {{0, 0, TRUE}, {1e-6, 1e-6, TRUE}, {1.5e-6, 0, FALSE}, {0, -1.5e-6, FALSE}};
    for (const auto& c : cases) {
        SPath* p = LinePath({{0, 0}, {5, 0}, {5, 5}, {c.dx, c.dy}});
        EXPECT_EQ(IsPathClosed(p), c.closed) << c.dx << "," << c.dy;
        FreePathChain(p, TRUE);
    }
    SPath* none = NewPath();
    EXPECT_FALSE(IsPathClosed(none));
    FreePathChain(none, TRUE);
}

TEST(PathModel, BoundsScaleAndFree) {
    SSegment* ring = nullptr;
    double a = 9, b = 9, c = 9, d = 9;
    EXPECT_FALSE(GetSegmentRingBounds(nullptr, &a, &b, &c, &d));
    EXPECT_EQ(a, 9);
    SPath* p = LinePath({{1, 2}, {-3, 7}});
    EXPECT_TRUE(GetSegmentRingBounds(p->segments, &a, &b, &c, &d));
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 7);

    p->minX = -3, p->minY = 2, p->maxX = 1, p->maxY = 7;
    p->segments->z0 = 45, p->segments->z1 = -90;
    SPathGroup* groups = nullptr;
    SPathGroup* g = NewPathGroup();
    AppendPathGroup(&groups, g);
    AppendPath(&g->paths, p);
    ScalePathGroups(1.0, 10, -1, groups);
    EXPECT_EQ(p->segments->x0, 11);
    EXPECT_EQ(p->segments->y1, 6);
    EXPECT_EQ(p->minX, 7);
    EXPECT_EQ(p->maxY, 6);
    EXPECT_EQ(p->segments->z0, 45);
    EXPECT_EQ(p->segments->z1, -90);
    TransformPathGroups(-1, 2, 0, 0, groups);
    EXPECT_EQ(p->segments->x0, -11);
    EXPECT_EQ(p->segments->y0, 2);
    ScalePathGroups(2, 0, 0, nullptr);  // nothing for null

    FreeSegmentRing(&ring);
    EXPECT_EQ(ring, nullptr);
    FreePathGroupRing(&groups);
    EXPECT_EQ(groups, nullptr);
    SPathGroup* lone = NewPathGroup();
    DeletePathGroup(&lone);
    EXPECT_EQ(lone, nullptr);
    DeletePathGroup(&lone);
}

TEST(PathModel, RingRangeVisitsEachOnce) {
    SPath* p = LinePath({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    int n = 0;
    double x = 0;
    for (SSegment* s : RingRange(p->segments)) {
        ++n;
        x += s->x1;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(x, 6);
    FreePathChain(p, TRUE);
}

// Rings built on several threads and freed on another: no record is handed out twice while in
// use, every new record comes zeroed, and freed records are handed out again.
TEST(PathModel, SegmentRecordsAreReusedAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kPerRing = 20000;  // more than one slab
    std::vector<SSegment*> rings(kThreads, nullptr);
    std::vector<std::thread> builders;
    for (int t = 0; t < kThreads; ++t)
        builders.emplace_back([&rings, t] {
            for (int i = 0; i < kPerRing; ++i) {
                SSegment* s = NewSegment();
                s->x0 = t, s->y0 = i, s->z0 = -1, s->x1 = s->y1 = s->z1 = 7;
                AppendSegment(&rings[t], s);
            }
        });
    for (std::thread& b : builders) b.join();

    std::set<const SSegment*> seen;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(CountSegments(rings[t]), kPerRing);
        int i = 0;
        for (SSegment* s : RingRange(rings[t])) {
            EXPECT_TRUE(seen.insert(s).second);  // never two live rings sharing a record
            EXPECT_EQ(s->x0, t);
            EXPECT_EQ(s->y0, i++);
        }
    }
    std::thread freer([&rings] {
        for (SSegment*& r : rings) FreeSegmentRing(&r);
        SSegment* one = NewSegment();
        DeleteSegment(one);
    });
    freer.join();
    EXPECT_EQ(rings[0], nullptr);

    SSegment* again = nullptr;
    bool reused = false;
    for (int i = 0; i < kPerRing; ++i) {
        SSegment* s = NewSegment();
        EXPECT_TRUE(s->x0 == 0 && s->y0 == 0 && s->z0 == 0 && s->x1 == 0 && s->y1 == 0 && s->z1 == 0 &&
                    !s->prev && !s->next);
        reused = reused || seen.count(s);
        AppendSegment(&again, s);
    }
    EXPECT_TRUE(reused);
    FreeSegmentRing(&again);
    DeleteSegment(nullptr);  // nothing
}

// Slabs handed back to the system are those no live record is in: a ring kept across the
// hand-back keeps its values, and new records start zeroed (ASan sees any record freed early).
TEST(PathModel, FreeSlabsHandedBackKeepLiveRings) {
    constexpr int kPerRing = 5000;  // several slabs each
    auto build = [](SSegment** ring, double tag) {
        for (int i = 0; i < kPerRing; ++i) {
            SSegment* s = NewSegment();
            s->x0 = tag, s->y0 = i;
            AppendSegment(ring, s);
        }
    };
    SSegment *gone = nullptr, *kept = nullptr, *mixed = nullptr;
    build(&gone, 1);
    build(&kept, 2);
    for (int i = 0; i < kPerRing; ++i) {  // records of two rings interleaved in the same slabs
        SSegment* a = NewSegment();
        a->x0 = 3;
        AppendSegment(i % 2 ? &mixed : &gone, a);
    }
    FreeSegmentRing(&gone);
    ReleaseFreeSegmentSlabs();
    ReleaseFreeSegmentSlabs();  // nothing more to hand back
    SSegment* fresh = nullptr;
    for (int i = 0; i < kPerRing; ++i) {
        SSegment* s = NewSegment();
        EXPECT_TRUE(s->x0 == 0 && s->y0 == 0 && s->x1 == 0 && !s->prev && !s->next);
        AppendSegment(&fresh, s);
    }
    int i = 0;
    for (SSegment* s : RingRange(kept)) {
        EXPECT_EQ(s->x0, 2);
        EXPECT_EQ(s->y0, i++);
    }
    EXPECT_EQ(i, kPerRing);
    ExpectRingLinked(kept, kPerRing);
    ExpectRingLinked(mixed, kPerRing / 2);
    for (SSegment* s : RingRange(mixed)) EXPECT_EQ(s->x0, 3);
    FreeSegmentRing(&kept);
    FreeSegmentRing(&mixed);
    FreeSegmentRing(&fresh);
    ReleaseFreeSegmentSlabs();
}

// Slabs freed by a large job are carved again from the lowest address up, so that the next
// large job writes through memory in one direction (ASan sees a record handed out twice).
TEST(PathModel, FreedSlabsAreCarvedAgainFromTheLowestAddress) {
    // Sixteen slabs freed; the next job takes ten, so that all of them come from the slabs freed
    // (a slab mapped afresh may lie anywhere).
    constexpr size_t kFreedSlabs = 16, kTakenSlabs = 10;
    constexpr int kFreed = static_cast<int>(kFreedSlabs * kSegmentSlabRecords);
    constexpr int kTaken = static_cast<int>(kTakenSlabs * kSegmentSlabRecords);
    SSegment* ring = nullptr;
    for (int i = 0; i < kFreed; ++i) AppendSegment(&ring, NewSegment());
    FreeSegmentRing(&ring);               // in the order carved
    std::vector<const SSegment*> starts;  // where the records stop following one another
    const SSegment* last = nullptr;
    for (int i = 0; i < kTaken; ++i) {
        SSegment* s = NewSegment();
        if (!last || s != last + 1) starts.push_back(s);
        last = s;
        AppendSegment(&ring, s);
    }
    // One start in every slab taken (its first record's room is its header): two may be partly
    // taken, the thread's slab and the last.
    ASSERT_GE(starts.size(), kTakenSlabs - 2);
    // The first is the rest of the thread's slab being carved, wherever it lies.
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]) << i;
    ExpectRingLinked(ring, kTaken);
    FreeSegmentRing(&ring);
}

// A run's records lie one after the other and are freed as any others; the unused rest of the
// thread's last run is carved next, the rest of an older one counts as freed (ASan sees a
// record handed back twice or freed while in use).
TEST(PathModel, SegmentRunsAreContiguousAndTheirRestComesBack) {
    size_t restCount = 0;
    SSegment* rest = TakeSegmentRun(~size_t{0}, &restCount);  // what the thread's slab had left
    ASSERT_GE(restCount, 1u);
    size_t n = 0;
    SSegment* run = TakeSegmentRun(~size_t{0}, &n);  // a slab of its own
    ASSERT_GT(n, 3u);
    SSegment* ring = nullptr;
    for (int i = 0; i < 3; ++i) {
        run[i] = SSegment{};
        run[i].x0 = i;
        AppendSegment(&ring, &run[i]);
    }
    ReturnSegmentRun(run + 3, n - 3);
    SSegment* next = NewSegment();
    EXPECT_EQ(next, run + 3);
    EXPECT_TRUE(next->x0 == 0 && next->y1 == 0 && !next->prev && !next->next);
    AppendSegment(&ring, next);
    ReturnSegmentRun(rest, restCount);  // not the thread's last run
    size_t few = 0;
    SSegment* two = TakeSegmentRun(2, &few);
    EXPECT_EQ(few, 2u);
    EXPECT_EQ(two, next + 1);
    for (size_t i = 0; i < few; ++i) {
        two[i] = SSegment{};
        AppendSegment(&ring, &two[i]);
    }
    ReleaseFreeSegmentSlabs();
    ExpectRingLinked(ring, 6);
    EXPECT_EQ(ring->next->next->x0, 2);
    FreeSegmentRing(&ring);
    ReleaseFreeSegmentSlabs();
}

}  // namespace

namespace {

// A chain plug-in that builds one group and records the rings handed back.
class CountingChains : public CStrokeChainApi {
public:
    std::vector<SPathGroup*> freed;
    int Init(HWND, UINT) override { return 0; }
    int BuildChains(const CShapeList*, float, float, float, float, std::vector<SLayerParam*>, SUserParam*,
                    SFactoryParam*, BOOL, SPathSet* out) override {
        AppendPathGroup(&out->groups, NewPathGroup());
        out->width = 10;
        return 0;
    }
    int FreeChains(SPathGroup* head) override {
        freed.push_back(head);
        FreePathGroupRing(&head);
        return 0;
    }
    int OptimizeStartPoints(SPathSet*, ESTART_POINT_TYPE, std::vector<SLayerParam*>, float, float) override {
        return 0;
    }
    SPathGroup* Build(CChainSet& chains) {
        BuildChains(nullptr, 0, 0, 0, 0, {}, nullptr, nullptr, FALSE, chains.Out());
        return chains.Groups();
    }
};

}  // namespace

// Chains go back to the plug-in exactly once: when the handle goes, when it is filled again or
// reset, and only from the handle they were moved to.
TEST(ChainSet, GivesEveryRingBackOnce) {
    CountingChains api;
    SPathGroup* first = nullptr;
    SPathGroup* second = nullptr;
    {
        CChainSet chains(&api);
        first = api.Build(chains);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(chains.Set().width, 10);
        second = api.Build(chains);  // the first ring goes back before the set is filled again
        ASSERT_EQ(api.freed.size(), 1u);
        EXPECT_EQ(api.freed[0], first);
        CChainSet moved(std::move(chains));
        EXPECT_EQ(moved.Groups(), second);
        EXPECT_EQ(api.freed.size(), 1u);
    }
    ASSERT_EQ(api.freed.size(), 2u);
    EXPECT_EQ(api.freed[1], second);
    CChainSet chains(&api);
    api.Build(chains);
    chains.Reset();
    EXPECT_EQ(chains.Groups(), nullptr);
    EXPECT_EQ(chains.Set().width, 0);
    EXPECT_EQ(api.freed.size(), 3u);
}
