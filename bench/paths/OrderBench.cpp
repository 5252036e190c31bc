// Timings of the nearest cut order and the nesting tree on drawings whose records coincide
// (identical copies, shapes far smaller than the tie distance, clusters of copies or of lines
// from a point) and on a plain grid: the indexed walks (NearestOrder, BuildNestTree) against the
// plain walks they replace (NearestOrderByScan, BuildNestTreeByScan), answers checked equal
// before timing, the two called in turns, best of the same number of calls each. Then the
// cut-order plug-in on the same drawings as shapes, sorted nearest first and then inner first, as
// a band of a job is.
//
//   bench_order [n...] [text]   (records per drawing, 8000 and 16000 when none is given; only
//                                the rows whose kind and drawing, as "order identical squares",
//                                contain the text)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "common/PluginLoader.h"
#include "interfaces/CutOrderApi.h"
#include "outside/shape/Shape.h"
#include "paths/core/Containment.h"
#include "paths/core/Order.h"
#include "platform/DynLib.h"

using namespace vl::paths;

namespace {

using vlbench::BestOf;

struct Drawing {
    std::vector<Contour> outlines;
    std::vector<bool> closed;
};

Contour SquareAt(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

Drawing Copies(int n, const Contour& c, bool closed) {
    Drawing d;
    d.outlines.assign(static_cast<size_t>(n), c);
    d.closed.assign(static_cast<size_t>(n), closed);
    return d;
}

// n squares `side` wide on a pitch of twice that, in rows of 100.
Drawing Grid(int n, double side) {
    Drawing d;
    for (int i = 0; i < n; ++i) {
        d.outlines.push_back(SquareAt((i % 100) * 2 * side, (i / 100) * 2 * side, side));
        d.closed.push_back(true);
    }
    return d;
}

// n shapes, `per` at each point of a 10 mm grid, each point's drawn one after another:
// identical squares, or open lines 3 mm long that start at the point, 0.1 rad apart.
Drawing Clusters(int n, int per, bool lines) {
    Drawing d;
    for (int i = 0; i < n; ++i) {
        const int at = i / per;
        const double x = (at % 12) * 10.0, y = (at / 12) * 10.0, a = 0.1 * (i % per);
        d.outlines.push_back(lines ? Contour{{x, y}, {x + 3 * std::cos(a), y + 3 * std::sin(a)}}
                                   : SquareAt(x, y, 4));
        d.closed.push_back(!lines);
    }
    return d;
}

std::vector<OrderRecord> Records(const Drawing& d) {
    std::vector<OrderRecord> recs;
    for (size_t i = 0; i < d.outlines.size(); ++i)
        recs.push_back({d.outlines[i], BoundsOf(d.outlines[i]), d.closed[i]});
    return recs;
}

std::vector<NestItem> Items(const Drawing& d, bool openCloses) {
    std::vector<NestItem> items;
    for (size_t i = 0; i < d.outlines.size(); ++i)
        items.push_back({d.outlines[i], BoundsOf(d.outlines[i]), d.closed[i] || openCloses});
    return items;
}

bool SameTree(const NestLevel& a, const NestLevel& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->item != b[i]->item || a[i]->closed != b[i]->closed ||
            !SameTree(a[i]->children, b[i]->children))
            return false;
    return true;
}

// Best of the same number of calls each, called in turns.
void Turns(int runs, const std::function<void()>& indexed, const std::function<void()>& plain, double* ti,
           double* tp) {
    *ti = *tp = 1e300;
    for (int i = 0; i < runs; ++i) {
        *ti = std::min(*ti, BestOf(1, indexed));
        *tp = std::min(*tp, BestOf(1, plain));
    }
}

bool BenchOrder(const char* name, const Drawing& d, Pt start, int runs) {
    const std::vector<OrderRecord> recs = Records(d);
    Pt ei, ep;
    const bool same = NearestOrder(recs, start, &ei) == NearestOrderByScan(recs, start, &ep) &&
                      ei.x == ep.x && ei.y == ep.y;
    if (!same) {
        std::printf("  order %-42s %6zu records: the orders differ, no timing\n", name, recs.size());
        return false;
    }
    double ti, tp;
    Turns(
        runs, [&] { NearestOrder(recs, start); }, [&] { NearestOrderByScan(recs, start); }, &ti, &tp);
    std::printf("  order %-42s %6zu records: indexed %9.1f ms  plain %9.1f ms  ratio %.2f\n", name,
                recs.size(), ti, tp, ti / tp);
    return true;
}

bool BenchNest(const char* name, const Drawing& d, bool openCloses, int runs) {
    const std::vector<NestItem> items = Items(d, openCloses);
    if (!SameTree(BuildNestTree(items), BuildNestTreeByScan(items))) {
        std::printf("  tree  %-42s %6zu items: the trees differ, no timing\n", name, items.size());
        return false;
    }
    double ti, tp;
    Turns(
        runs, [&] { BuildNestTree(items); }, [&] { BuildNestTreeByScan(items); }, &ti, &tp);
    std::printf("  tree  %-42s %6zu items:   indexed %9.1f ms  plain %9.1f ms  ratio %.2f\n", name,
                items.size(), ti, tp, ti / tp);
    return true;
}

CShape* ShapeOf(const Contour& c, bool closed) {
    std::vector<PointF> pts;
    for (const Pt& p : c) pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    GraphicsPath path;
    path.AddLines(pts.data(), static_cast<int>(pts.size()));
    if (closed) path.CloseFigure();
    s->SetPath(&path);
    return s;
}

// The plug-in sorts the shapes nearest first, then inner first, as a job's band is sorted.
void BenchPlugin(CCutOrderApi* order, const char* name, const Drawing& d, int runs) {
    CShapeList* list = CShapeList::New();
    for (size_t i = 0; i < d.outlines.size(); ++i) list->Add(ShapePtr(ShapeOf(d.outlines[i], d.closed[i])));
    const double ms = BestOf(runs, [&] {
        order->SortNearest(list, -1, -1);
        order->SortInnerFirst(list, -1, -1);
    });
    std::printf("  band  %-42s %6d shapes:  %9.1f ms\n", name, list->GetCount(), ms);
    list->DeleteAll();
    CShapeList::Release(list);
}

}  // namespace

int main(int argc, char** argv) {
    vl::SetProgramFolder(VL_BIN_DIR);
    auto* order = LoadInterfaceAs<CCutOrderApi>("CutOrder.dll", false);
    if (!order) {
        std::printf("CutOrder.so must be built in %s\n", VL_BIN_DIR);
        return 1;
    }
    std::vector<int> sizes;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::atoi(argv[i]) > 0)
            sizes.push_back(std::atoi(argv[i]));
        else
            only = argv[i];
    }
    if (sizes.empty()) sizes = {8000, 16000};
    const auto row = [&](const char* kind, const std::string& name) {
        return (std::string(kind) + " " + name).find(only) != std::string::npos;
    };
    const Contour line = {{10, 10}, {20, 15}};
    bool ok = true;
    for (const int n : sizes) {
        const int runs = n > 10000 ? 1 : 3;
        std::printf("%d records\n", n);
        const struct {
            const char* name;
            Drawing d;
        } kDrawings[] = {
            {"identical squares", Copies(n, SquareAt(10, 10, 4), true)},
            {"identical open lines", Copies(n, line, false)},
            {"squares 1 um wide", Grid(n, 1e-3)},
            {"squares 0.1 nm wide", Grid(n, 1e-7)},
            {"clusters of 35 copies", Clusters(n, 35, false)},
            {"clusters of 35 lines from a point", Clusters(n, 35, true)},
            {"grid of squares (distinct)", Grid(n, 4)},
        };
        for (const auto& c : kDrawings)
            if (row("order", c.name)) ok = BenchOrder(c.name, c.d, {0, 0}, runs) && ok;
        for (const auto& c : kDrawings) {
            if (row("tree", c.name)) ok = BenchNest(c.name, c.d, false, runs) && ok;
            const std::string closed = std::string(c.name) + ", closed";
            if (!c.d.closed[0] && row("tree", closed)) ok = BenchNest(closed.c_str(), c.d, true, runs) && ok;
        }
        for (const auto& c : kDrawings)
            if (row("band", c.name)) BenchPlugin(order, c.name, c.d, runs);
    }
    UnloadInterface(order);
    return ok ? 0 : 1;
}
