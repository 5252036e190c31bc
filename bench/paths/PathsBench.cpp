// Timings of the path plug-ins: joining 20,000 shuffled collinear segments, nearest-neighbour
// order of 10,000 shapes, and the union of two 10,000-vertex outlines compared with the same
// union straight through the clipper (answers checked equal before timing; the two called in
// turns, best of the same number of calls each: RATIO union-10k).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>

#include "BenchTiming.h"
#include "clipper.hpp"
#include "common/PluginLoader.h"
#include "interfaces/CutOrderApi.h"
#include "interfaces/PathOpsApi.h"
#include "outside/shape/Shape.h"
#include "paths/core/Boolean.h"
#include "platform/DynLib.h"

using namespace vl::paths;
using Clock = std::chrono::steady_clock;

namespace {

using vlbench::BestOf;

// Builds a vector shape whose path runs through pts in order; closed adds a closing figure. The
// caller owns the result: here it is either handed to a list through ShapePtr or freed with
// CShape::Release.
CShape* Polyline(const std::vector<PointF>& pts, bool closed) {
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    GraphicsPath p;
    p.AddLines(pts.data(), static_cast<int>(pts.size()));
    if (closed) p.CloseFigure();
    s->SetPath(&p);
    return s;
}

// Deletes every shape the list holds but keeps the list itself, so the same list can be refilled
// before each timed call or emptied before CShapeList::Release.
void Clear(CShapeList* l) {
    l->DeleteAll();
}

// A wavy outline of n vertices around (cx, cy).
Contour Wavy(int n, double cx, double cy, double r, double wave) {
    Contour c;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        // The radius swings by wave around r, 37 times per turn. For example, r = 100 and wave = 5
        // keep every vertex between 95 and 105 from the centre.
        const double rr = r + wave * std::sin(37 * a);
        c.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return c;
}

// Segment k spans x from 0.5k to 0.5(k+1) at y = 3, so neighbours share an end. Odd segments are
// stored reversed, which forces the join to flip directions. The fixed seed makes the shuffled
// order the same on every run.
bool BenchJoin(CPathOpsApi* ops) {
    const int n = 20000;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    CShapeList* in = CShapeList::New();
    for (int k : order) {
        PointF a(static_cast<float>(k) * 0.5f, 3), b(static_cast<float>(k + 1) * 0.5f, 3);
        in->Add(ShapePtr(k % 2 ? Polyline({b, a}, false) : Polyline({a, b}, false)));
    }
    CShapeList* out = CShapeList::New();
    bool ok = true;
    const double ms = BestOf(3, [&] {
        // Emptied inside the timed call so that each of the three calls starts from nothing and
        // out holds only the last call's result.
        Clear(out);
        ops->JoinPaths(in, 0.001, out);
    });
    // A correct join leaves one chain covering the whole span. With n = 20000 that is 10000 wide,
    // so the chain must be wider than 9999.
    ok = out->GetCount() == 1 && out->GetShape(0)->GetRect(0).Width > n * 0.5f - 1;
    std::printf("JoinPaths, %d shuffled collinear segments: %.1f ms (%s)\n", n, ms,
                ok ? "one chain" : "WRONG");
    Clear(out);
    CShapeList::Release(out);
    Clear(in);
    CShapeList::Release(in);
    return ok;
}

bool BenchSort(CCutOrderApi* order) {
    const int n = 10000;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(0, 1000);
    CShapeList* list = CShapeList::New();
    for (int i = 0; i < n; ++i) {
        const float x = pos(rng), y = pos(rng);
        list->Add(ShapePtr(Polyline({{x, y}, {x + 3, y}, {x + 3, y + 3}, {x, y + 3}}, true)));
    }
    // Sorts from the origin. The check below only confirms that no shape was lost or added; the
    // resulting order is not verified.
    const double ms = BestOf(3, [&] { order->SortNearest(list, 0, 0); });
    const bool ok = list->GetCount() == n;
    std::printf("SortNearest, %d shapes: %.1f ms\n", n, ms);
    Clear(list);
    CShapeList::Release(list);
    return ok;
}

ClipperLib::Path ToInt(const Contour& c) {
    ClipperLib::Path p;
    // Scaling by kClipperScale and rounding to the nearest integer puts the points on the grid
    // that the comparison below uses.
    for (const Pt& q : c)
        p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(q.x * kClipperScale)),
                       static_cast<ClipperLib::cInt>(std::llround(q.y * kClipperScale)));
    return p;
}

bool BenchUnion(CPathOpsApi* ops) {
    const int n = 10000;
    // The second outline is moved by (60, 10), so the two overlap and the union is not trivial.
    const Contour a = Wavy(n, 0, 0, 100, 5), b = Wavy(n, 60, 10, 100, 5);
    // Straight through the clipper on the same integer grid.
    const ClipperLib::Paths pa{ToInt(a)}, pb{ToInt(b)};
    ClipperLib::Paths direct;
    auto viaClipper = [&] {
        ClipperLib::Clipper c;
        c.AddPaths(pa, ClipperLib::ptSubject, true);
        c.AddPaths(pb, ClipperLib::ptClip, true);
        direct.clear();
        c.Execute(ClipperLib::ctUnion, direct, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    };
    std::vector<Contour> ours;
    auto viaCore = [&] { ours = BooleanContours({a}, {b}, BoolOp::Union); };
    // Each side runs once before any timing, so their answers can be compared.
    viaClipper();
    viaCore();
    // Equal means the same number of contours, in the same order, with the same vertex counts.
    // Each vertex, scaled and rounded, must equal the clipper's integer coordinates.
    bool same = ours.size() == direct.size();
    for (size_t i = 0; same && i < ours.size(); ++i) {
        same = ours[i].size() == direct[i].size();
        for (size_t k = 0; same && k < ours[i].size(); ++k)
            same = std::llround(ours[i][k].x * kClipperScale) == direct[i][k].X &&
                   std::llround(ours[i][k].y * kClipperScale) == direct[i][k].Y;
    }
    if (!same) {
        std::printf("Union: the answers differ, no timing\n");
        return false;
    }
    // The plug-in on shapes: the same outlines as vector shapes (float points).
    std::vector<PointF> fa, fb;
    for (const Pt& p : a) fa.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    for (const Pt& p : b) fb.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    CShape* sa = Polyline(fa, true);
    CShape* sb = Polyline(fb, true);
    CShapeList* out = CShapeList::New();
    // Call by call in turns, best of the same number of calls each.
    double tClip = 1e300, tCore = 1e300;
    // One call of each per round, keeping the minimum. A slow stretch on the machine then falls on
    // both sides rather than on one.
    for (int i = 0; i < 15; ++i) {
        tClip = std::min(tClip, BestOf(1, viaClipper));
        tCore = std::min(tCore, BestOf(1, viaCore));
    }
    // The shape path is timed on its own, best of five, and not in turns with the other two.
    const double tShapes = BestOf(5, [&] {
        Clear(out);
        ops->Union(sa, sb, out);
    });
    // Only the contour count is compared with the clipper's answer; the coordinates of the shapes
    // are not.
    const bool shapesOk = out->GetCount() == static_cast<int>(direct.size());
    std::printf("Union of two %d-vertex outlines (%zu contour(s), answers equal):\n", n, direct.size());
    std::printf("  clipper directly   %.2f ms\n", tClip);
    std::printf("  polygon core       %.2f ms  ratio %.2f\n", tCore, tCore / tClip);
    std::printf("  PathOps on shapes  %.2f ms  ratio %.2f%s\n", tShapes, tShapes / tClip,
                shapesOk ? "" : " (WRONG COUNT)");
    // The ratio is polygon core over clipper, with 1.05 as the goal.
    if (shapesOk) std::printf("RATIO union-10k %.2f <=1.05\n", tCore / tClip);
    Clear(out);
    CShapeList::Release(out);
    CShape::Release(sa);
    CShape::Release(sb);
    return shapesOk;
}

}  // namespace

int main() {
    vl::SetProgramFolder(VL_BIN_DIR);
    auto* ops = LoadInterfaceAs<CPathOpsApi>("PathOps.dll", false);
    auto* order = LoadInterfaceAs<CCutOrderApi>("CutOrder.dll", false);
    if (!ops || !order) {
        std::printf("PathOps.so and CutOrder.so must be built in %s\n", VL_BIN_DIR);
        return 1;
    }
    // Each bench is called before ok is tested, so a failure does not stop the later benches from
    // running.
    bool ok = BenchJoin(ops);
    ok = BenchSort(order) && ok;
    ok = BenchUnion(ops) && ok;
    // The interfaces are unloaded in the reverse order of loading.
    UnloadInterface(order);
    UnloadInterface(ops);
    return ok ? 0 : 1;
}
