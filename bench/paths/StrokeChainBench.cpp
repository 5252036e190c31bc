// Timings of the segment-chain plug-in on a large document and of a fine both-way scan.
// Run from the build's benchbin folder; the plug-ins are taken from the program folder.
// Rows: chains-1m (chains of 1,000,000 segments) and scan-300 (both-way scan of 300 x 300 mm at
// 0.05 mm), each against copying the same segment records into fresh memory, alternating, the
// copy checked equal first. Prints RATIO <row> <measured> <goal>.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/StrokeChainApi.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/shape/Shape.h"
#include "paths/strokechain/ChainBuilder.h"
#include "paths/strokechain/ChainFix.h"
#include "platform/DynLib.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

long long CountAllSegments(SPathGroup* ring) {
    long long n = 0;
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths)) n += CountSegments(p->segments);
    return n;
}

// 1,000 closed wavy polygons of 100 points each in two colours: 100,000 cut segments.
CShapeList* Document() {
    CShapeList* list = CShapeList::New();
    for (int i = 0; i < 1000; ++i) {
        std::vector<PointF> pts;
        const double cx = 20 + (i % 40) * 15, cy = 20 + (i / 40) * 15;
        for (int k = 0; k < 100; ++k) {
            const double a = k * 2 * M_PI / 100, r = 6 + 0.5 * std::sin(7 * a);
            pts.push_back(
                PointF(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))));
        }
        GraphicsPath path;
        path.AddPolygon(pts.data(), static_cast<int>(pts.size()));
        auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetPath(&path);
        s->SetColor(i % 2 ? 0x0000FF : 0xFF0000);
        SGuideLine guide;
        guide.bLeadIn = 1;
        guide.dLeadInLen = 1.0;
        s->SetGuideLine(guide);
        list->AddTail(s);
    }
    return list;
}

// 10,000 closed wavy polygons of 100 points each in one colour: 1,000,000 cut segments.
CShapeList* MillionSegmentDocument() {
    CShapeList* list = CShapeList::New();
    for (int i = 0; i < 10000; ++i) {
        std::vector<PointF> pts;
        const double cx = 20 + (i % 100) * 15, cy = 20 + (i / 100) * 15;
        for (int k = 0; k < 100; ++k) {
            const double a = k * 2 * M_PI / 100, r = 6 + 0.5 * std::sin(7 * a);
            pts.push_back(
                PointF(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))));
        }
        GraphicsPath path;
        path.AddPolygon(pts.data(), static_cast<int>(pts.size()));
        auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetPath(&path);
        s->SetColor(0x0000FF);
        list->AddTail(s);
    }
    return list;
}

// Every segment record of a result, in ring order.
std::vector<SSegment> SegmentRecords(SPathGroup* ring) {
    std::vector<SSegment> out;
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths))
            for (SSegment* s : RingRange(p->segments)) out.push_back(*s);
    return out;
}

// The peer: the same records copied into fresh pages from the system. Milliseconds, or a negative
// number when the copy differs.
double FreshCopyMs(const std::vector<SSegment>& records) {
    const size_t bytes = records.size() * sizeof(SSegment);
    const auto t0 = Clock::now();
    void* fresh = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) return -1.0;
    std::memcpy(fresh, records.data(), bytes);
    const auto t1 = Clock::now();
    const bool same = std::memcmp(fresh, records.data(), bytes) == 0;
    ::munmap(fresh, bytes);
    return same ? Ms(t0, t1) : -1.0;
}

// The same copy into memory already in use (a smaller cost where fresh pages are dear).
double WarmCopyMs(const std::vector<SSegment>& records, std::vector<SSegment>& target) {
    target.resize(records.size());
    const auto t0 = Clock::now();
    std::memcpy(static_cast<void*>(target.data()), records.data(), records.size() * sizeof(SSegment));
    const auto t1 = Clock::now();
    return Ms(t0, t1);
}

// Builds the chains of doc a few times against the fresh copy of their records, alternating, and
// prints the row with the best of each.
bool RatioRow(CStrokeChainApi* api, CShapeList* doc, std::vector<SLayerParam*>& layers, SUserParam& user,
              SFactoryParam& factory, const char* row, const char* what) {
    double ours = 1e300, peer = 1e300, warm = 1e300;
    std::vector<SSegment> target;
    size_t count = 0;
    bool ok = true;
    for (int round = 0; round < 5 && ok; ++round) {
        SPathSet out{};
        const auto t0 = Clock::now();
        api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, &out);
        const auto t1 = Clock::now();
        ours = std::min(ours, Ms(t0, t1));
        const std::vector<SSegment> records = SegmentRecords(out.groups);
        count = records.size();
        const double copy = FreshCopyMs(records);
        warm = std::min(warm, WarmCopyMs(records, target));
        api->FreeChains(out.groups);
        ok = copy >= 0.0 && count > 0;
        peer = std::min(peer, copy);
    }
    std::printf(
        "%s: %zu segments built in %.1f ms; copying their records into fresh memory %.1f ms, into memory "
        "in use %.1f ms (ratio %.2f against that)\n",
        what, count, ours, peer, warm, ours / warm);
    std::printf("RATIO %s %.2f <=3\n", row, ok ? ours / peer : 0.0);
    return ok;
}

// A 300 x 300 mm filled outline: a many-pointed star with a round hole, as one shape.
CShapeList* FilledOutline() {
    CShapeList* list = CShapeList::New();
    std::vector<PointF> star;
    for (int k = 0; k < 4000; ++k) {
        const double a = k * 2 * M_PI / 4000, r = (k % 2) ? 140 : 150;
        star.push_back(
            PointF(static_cast<float>(150 + r * std::cos(a)), static_cast<float>(150 + r * std::sin(a))));
    }
    GraphicsPath path;
    path.AddPolygon(star.data(), static_cast<int>(star.size()));
    path.AddEllipse(100.0f, 100.0f, 100.0f, 100.0f);
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    s->SetPath(&path);
    s->SetColor(0x00FF00);
    list->AddTail(s);
    return list;
}

}  // namespace

int main() {
    vl::SetProgramFolder(VL_BIN_DIR);
    auto* api = LoadInterfaceAs<CStrokeChainApi>("StrokeChain.dll", true);
    auto* scan = LoadInterfaceAs<CStrokeChainScanApi>("StrokeChainScan.dll", true);
    if (!api || !scan) {
        std::fprintf(stderr, "the plug-ins were not found in %s\n", VL_BIN_DIR);
        return 1;
    }
    api->Init(nullptr, 0);
    SUserParam user;
    SFactoryParam factory;

    // ---- chains of a 100,000-segment document ----
    {
        CShapeList* doc = Document();
        SLayerParam red(0x0000FF), blue(0xFF0000);
        red.cut.CUT_JOINT_LEN = 1.0;
        std::vector<SLayerParam*> layers = {&red, &blue};
        // Each order twice: the first pass of a process also pays for fresh memory pages.
        for (int order : {0, 1, 0, 1}) {
            user.nOrderMode = order;
            SPathSet out{};
            const auto t0 = Clock::now();
            api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, &out);
            const auto t1 = Clock::now();
            api->OptimizeStartPoints(&out, START_POINT_MIN_SPACE, layers, 0, 0);
            const auto t1b = Clock::now();
            const long long segs = CountAllSegments(out.groups);
            const int groups = CountPathGroups(out.groups);
            const auto t2 = Clock::now();
            api->FreeChains(out.groups);
            const auto t3 = Clock::now();
            std::printf(
                "document, %s order: %lld segments in %d groups; build %.1f ms, start points %.1f ms, "
                "FreeChains returns in %.3f ms\n",
                order ? "shape" : "layer", segs, groups, Ms(t0, t1), Ms(t1, t1b), Ms(t2, t3));
        }
        user.nOrderMode = 0;
        doc->DeleteAll();
        CShapeList::Release(doc);
    }

    // ---- both-way scan of a 300 x 300 mm filled outline at 0.05 mm ----
    {
        CShapeList* doc = FilledOutline();
        SLayerParam green(0x00FF00);
        green.WORK_TYPE = EWORK_SWP_SHALLOW;
        green.sweep.SWEEP_DPI = 8;  // 0.05 mm
        green.sweep.SWEEP_TYPE = SWEEP_HORZ_DOUBLE;
        std::vector<SLayerParam*> layers = {&green};
        user.sOffsetTable.bEnable = 1;
        SPathSet out{};
        for (int pass = 0; pass < 2; ++pass) {
            api->FreeChains(out.groups);
            out = SPathSet{};
            const auto t0 = Clock::now();
            api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, &out);
            const auto t1 = Clock::now();
            const long long spans = CountAllSegments(out.groups);
            std::printf(
                "300 x 300 mm outline at 0.05 mm, both ways: %lld spans in %.1f ms (build with scan, "
                "offset and reversal; %.1f million spans/s)\n",
                spans, Ms(t0, t1), spans / Ms(t0, t1) / 1000.0);
        }

        // The scan alone on the same outline.
        std::vector<SPath*> outline = strokechain::ChainsFromFilledShape(doc->GetShape(0), 0, 0);
        SPathGroup* group = NewPathGroup();
        group->prev = group->next = group;
        for (SPath* p : outline) AppendPath(&group->paths, p);
        SPathGroup* result = nullptr;
        for (int pass = 0; pass < 2; ++pass) {
            FreePathGroupRing(&result);
            const auto t2 = Clock::now();
            result = scan->SweepPaths(group, 0.05, SWEEP_HORZ_DOUBLE, 0);
            const auto t3 = Clock::now();
            std::printf("SweepPaths alone: %lld spans from %d outline segments in %.1f ms\n",
                        CountAllSegments(result),
                        CountSegments(outline.empty() ? nullptr : outline[0]->segments), Ms(t2, t3));
        }
        const auto t4 = Clock::now();
        FreePathGroupRing(&result);
        FreePathGroupRing(&out.groups);
        const auto t5 = Clock::now();
        std::printf("freeing both results directly: %.1f ms\n", Ms(t4, t5));
        FreePathGroupRing(&group);
        doc->DeleteAll();
        CShapeList::Release(doc);
    }
    // ---- the rows ----
    bool ok = true;
    {
        CShapeList* doc = MillionSegmentDocument();
        SLayerParam red(0x0000FF);
        std::vector<SLayerParam*> layers = {&red};
        SUserParam plain;
        ok = RatioRow(api, doc, layers, plain, factory, "chains-1m", "chains of a 10,000-shape document") &&
             ok;
        doc->DeleteAll();
        CShapeList::Release(doc);
    }
    {
        CShapeList* doc = FilledOutline();
        SLayerParam green(0x00FF00);
        green.WORK_TYPE = EWORK_SWP_SHALLOW;
        green.sweep.SWEEP_DPI = 8;  // 0.05 mm
        green.sweep.SWEEP_TYPE = SWEEP_HORZ_DOUBLE;
        std::vector<SLayerParam*> layers = {&green};
        SUserParam withOffset;
        withOffset.sOffsetTable.bEnable = 1;
        ok = RatioRow(api, doc, layers, withOffset, factory, "scan-300",
                      "both-way scan of 300 x 300 mm at 0.05 mm with offset") &&
             ok;
        doc->DeleteAll();
        CShapeList::Release(doc);
    }
    UnloadInterface(scan);
    UnloadInterface(api);
    return ok ? 0 : 1;
}
