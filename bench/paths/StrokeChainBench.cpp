// Timings of the segment-chain plug-in on a large document and of a fine both-way scan.
// Run from the build's benchbin folder; the plug-ins are taken from the program folder.
// Rows: chains-1m (chains of 1,000,000 segments) and scan-300 (both-way scan of 300 x 300 mm at
// 0.05 mm), each against copying the same segment records into memory the copy reuses from round
// to round, as the build reuses its segment slabs; the two alternate, best of the same number of
// rounds each (15: both sides take a few milliseconds on a machine shared with other work, and a
// best of five was decided by the noise of the moment). Every round's result is checked segment
// for segment against a reference made here from the document (the polygons' own edges; a scan
// of the outline row by row from the scan's stated rules), and the copy against the result.
// Prints RATIO <row> <measured> <goal>.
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
        list->Add(ShapePtr(s));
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
        list->Add(ShapePtr(s));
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

// A segment's two ends, as the reference gives them.
struct Ends {
    double x0, y0, x1, y1;
};

// Every segment of the result equals the reference's in order, within tol (mm).
bool SameSegments(const std::vector<SSegment>& got, const std::vector<Ends>& want, double tol) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i].x0 - want[i].x0) > tol || std::fabs(got[i].y0 - want[i].y0) > tol ||
            std::fabs(got[i].x1 - want[i].x1) > tol || std::fabs(got[i].y1 - want[i].y1) > tol)
            return false;
    return true;
}

// The peer: the same records copied into memory reused from round to round. Milliseconds, or a
// negative number when the copy differs.
double WarmCopyMs(const std::vector<SSegment>& records, std::vector<SSegment>& target) {
    target.resize(records.size());
    const auto t0 = Clock::now();
    std::memcpy(static_cast<void*>(target.data()), records.data(), records.size() * sizeof(SSegment));
    const auto t1 = Clock::now();
    const bool same = std::memcmp(target.data(), records.data(), records.size() * sizeof(SSegment)) == 0;
    return same ? Ms(t0, t1) : -1.0;
}

// Builds the chains of doc and copies their records, in turns, and prints the row with the best
// of each; every build's result is checked against the reference.
bool RatioRow(CStrokeChainApi* api, CShapeList* doc, std::vector<SLayerParam*>& layers, SUserParam& user,
              SFactoryParam& factory, const std::vector<Ends>& reference, double tol, const char* row,
              const char* what) {
    const int rounds = 15;
    double ours = 1e300, peer = 1e300;
    std::vector<SSegment> target;
    size_t count = 0;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        CChainSet out(api);
        SPathSet* set = out.Out();
        const auto t0 = Clock::now();
        api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, set);
        const auto t1 = Clock::now();
        ours = std::min(ours, Ms(t0, t1));
        const std::vector<SSegment> records = SegmentRecords(out.Groups());
        out.Reset();
        count = records.size();
        if (!SameSegments(records, reference, tol)) {
            std::printf("%s: the result differs from the reference (%zu segments, %zu expected)\n", what,
                        count, reference.size());
            ok = false;
            break;
        }
        const double copy = WarmCopyMs(records, target);
        ok = copy >= 0.0;
        peer = std::min(peer, copy);
    }
    if (!ok) return false;
    std::printf(
        "%s: %zu segments (equal to the reference) built in %.1f ms; copying their records into reused "
        "memory %.1f ms; best of %d each\n",
        what, count, ours, peer, rounds);
    std::printf("RATIO %s %.2f <=2\n", row, ours / peer);
    return true;
}

// The chains of a document of closed polygons in one colour, as the plug-in's contract states
// them: one chain per shape in list order, each segment from one point to the next and the
// closing one back to the first, measured from the document's top-left.
std::vector<Ends> PolygonReference(CShapeList* doc) {
    std::vector<Ends> out;
    const RectF bounds = doc->GetRect(0);
    const double ox = bounds.X, oy = bounds.Y;
    for (int i = 0; i < doc->GetCount(); ++i) {
        const GraphicsPath* path = doc->GetShape(i)->GetPath();
        const PointF* p = path->Points();
        const int n = path->GetPointCount();
        for (int k = 1; k < n; ++k)
            out.push_back({p[k - 1].X - ox, p[k - 1].Y - oy, p[k].X - ox, p[k].Y - oy});
        out.push_back({p[n - 1].X - ox, p[n - 1].Y - oy, p[0].X - ox, p[0].Y - oy});
    }
    return out;
}

// The scan of an outline as the scan's rules state it, row by row over every edge: rows at
// multiples of the interval, a row cutting an edge when its upper end's y <= row < its lower end's
// y, spans between crossings in pairs (even-odd) when longer than 1e-9 mm, the rows holding spans
// alternating in direction (the first toward greater x), a span running back moved back by shift;
// a job whose scan runs backwards gets the whole course reversed, last span first.
std::vector<Ends> ScanReference(const std::vector<SPath*>& outline, double interval, double shift,
                                bool reversed) {
    std::vector<Ends> edges;
    double top = 1e300, bottom = -1e300;
    for (SPath* p : outline) {
        const SSegment* first = p->segments;
        const SSegment* last = first;
        for (SSegment* s : RingRange(p->segments)) {
            edges.push_back({s->x0, s->y0, s->x1, s->y1});
            last = s;
        }
        edges.push_back({last->x1, last->y1, first->x0, first->y0});
    }
    for (Ends& e : edges) {
        if (e.y1 < e.y0) e = {e.x1, e.y1, e.x0, e.y0};
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    std::vector<Ends> out;
    std::vector<double> xs;
    bool back = false;
    for (int64_t k = static_cast<int64_t>(std::floor(top / interval)); k * interval <= bottom; ++k) {
        const double y = static_cast<double>(k) * interval;
        xs.clear();
        for (const Ends& e : edges)
            if (e.y0 < e.y1 && e.y0 <= y && y < e.y1)
                xs.push_back(e.x0 + (y - e.y0) * ((e.x1 - e.x0) / (e.y1 - e.y0)));
        std::sort(xs.begin(), xs.end());
        std::vector<Ends> row;
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] - xs[i] > 1e-9) row.push_back({xs[i], y, xs[i + 1], y});
        if (row.empty()) continue;
        if (back) {
            std::reverse(row.begin(), row.end());
            for (Ends& r : row) r = {r.x1 - shift, y, r.x0 - shift, y};
        }
        out.insert(out.end(), row.begin(), row.end());
        back = !back;
    }
    if (reversed) {
        std::reverse(out.begin(), out.end());
        for (Ends& e : out) e = {e.x1, e.y1, e.x0, e.y0};
    }
    return out;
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
    list->Add(ShapePtr(s));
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
            CChainSet out(api);
            SPathSet* set = out.Out();
            const auto t0 = Clock::now();
            api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, set);
            const auto t1 = Clock::now();
            api->OptimizeStartPoints(set, START_POINT_MIN_SPACE, layers, 0, 0);
            const auto t1b = Clock::now();
            const long long segs = CountAllSegments(out.Groups());
            const int groups = CountPathGroups(out.Groups());
            const auto t2 = Clock::now();
            out.Reset();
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
        CChainSet out(api);
        for (int pass = 0; pass < 2; ++pass) {
            SPathSet* set = out.Out();  // the pass before gives its chains back
            const auto t0 = Clock::now();
            api->BuildChains(doc, 0, 0, 0, 0, layers, &user, &factory, TRUE, set);
            const auto t1 = Clock::now();
            const long long spans = CountAllSegments(out.Groups());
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
        SPathGroup* built = out.Release();
        const auto t4 = Clock::now();
        FreePathGroupRing(&result);
        FreePathGroupRing(&built);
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
        ok = RatioRow(api, doc, layers, plain, factory, PolygonReference(doc), 0.0, "chains-1m",
                      "chains of a 10,000-shape document") &&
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
        const RectF bounds = doc->GetRect(0);
        std::vector<SPath*> outline =
            strokechain::ChainsFromFilledShape(doc->GetShape(0), bounds.X, bounds.Y);
        const std::vector<Ends> reference = ScanReference(
            outline, strokechain::SweepIntervalForDpi(green.sweep.SWEEP_DPI),
            strokechain::BackShiftForSweep(withOffset, green.sweep), withOffset.bScanReverse == 1);
        SPathGroup* held = NewPathGroup();
        held->prev = held->next = held;
        for (SPath* p : outline) AppendPath(&held->paths, p);
        FreePathGroupRing(&held);
        ok = RatioRow(api, doc, layers, withOffset, factory, reference, 1e-9, "scan-300",
                      "both-way scan of 300 x 300 mm at 0.05 mm with offset") &&
             ok;
        doc->DeleteAll();
        CShapeList::Release(doc);
    }
    UnloadInterface(scan);
    UnloadInterface(api);
    return ok ? 0 : 1;
}
