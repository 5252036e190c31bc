// Timings of the nearest cut order and the nesting tree on drawings whose records coincide
// (identical copies, shapes far smaller than the tie distance, clusters of copies or of lines
// from a point), on a plain grid, on ordinary drawings spread at random (squares, with and without
// open lines, and nests of squares) and on records of many points (circles, listed in cut order or
// shuffled): the indexed walks (NearestOrder, BuildNestTree) against the plain walks they replace
// (NearestOrderByScan, BuildNestTreeByScan), answers checked equal before timing, the two called
// in turns, best of the same number of calls each, with RATIO <row> <indexed / plain> <goal>.
// Then the cut-order plug-in on the coinciding drawings as shapes, sorted nearest first and then
// inner first, as a band of a job is.
//
//   bench_order [n...] [text] [--indexed]
//     n          records per drawing: 8000 and 16000 when none is given (32,000 and 128,000 for
//                the spread drawings, where the plain walks take minutes; the circles' counts
//                are their own)
//     text       only the rows whose kind and drawing, as "order identical squares", contain it
//     --indexed  the indexed walks alone, best of five calls, with a digest of each answer: the
//                same rows timed on another build of the walks, in turns with this one
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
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

// A generator's number in [0, most), the same on every platform.
double Uniform(std::mt19937& rng, double most) {
    return most * static_cast<double>(rng() >> 8) / 16777216.0;
}

// n records spread at random, ten per 100 mm2: squares 1-5 mm wide and, with `lines`, a fifth of
// them (at random) open lines of 2 or 3 points reaching up to 3 mm from their start.
Drawing Spread(int n, bool lines) {
    std::mt19937 rng(20240601);
    const double side = std::sqrt(n * 10.0);
    Drawing d;
    for (int i = 0; i < n; ++i) {
        const double x = Uniform(rng, side), y = Uniform(rng, side);
        if (lines && rng() % 5 == 0) {
            Contour line = {{x, y}, {x + Uniform(rng, 3), y + Uniform(rng, 3)}};
            if (rng() % 2) line.push_back({x + Uniform(rng, 3), y + Uniform(rng, 3)});
            d.outlines.push_back(line);
            d.closed.push_back(false);
        } else {
            d.outlines.push_back(SquareAt(x, y, 1 + Uniform(rng, 4)));
            d.closed.push_back(true);
        }
    }
    return d;
}

// n squares in nests of three (5, 3 and 1 mm wide, one in another) spread at random, ten squares
// per 100 mm2, each nest's squares one after another in an order of its own.
Drawing Nests(int n) {
    std::mt19937 rng(20240602);
    const double side = std::sqrt(n * 10.0);
    Drawing d;
    while (d.outlines.size() < static_cast<size_t>(n)) {
        const double x = Uniform(rng, side), y = Uniform(rng, side);
        int order[3] = {0, 1, 2};
        std::shuffle(order, order + 3, rng);
        for (const int k : order) {
            if (d.outlines.size() == static_cast<size_t>(n)) break;
            d.outlines.push_back(SquareAt(x + k, y + k, 5 - 2 * k));
            d.closed.push_back(true);
        }
    }
    return d;
}

// n circles of `points` points, 10 mm across, on a 12 mm pitch in rows of 50; listed in the order
// the nearest walk from (0, 0) cuts them, or shuffled.
Drawing Circles(int n, int points, bool shuffled) {
    Drawing grid;
    for (int i = 0; i < n; ++i) {
        Contour c;
        for (int k = 0; k < points; ++k) {
            const double a = 2 * M_PI * k / points;
            c.push_back({(i % 50) * 12.0 + 5 * std::cos(a), (i / 50) * 12.0 + 5 * std::sin(a)});
        }
        grid.outlines.push_back(c);
        grid.closed.push_back(true);
    }
    std::vector<OrderRecord> recs;
    for (const Contour& c : grid.outlines) recs.push_back({c, BoundsOf(c), true});
    std::vector<int> order = NearestOrderByScan(recs, {0, 0});
    if (shuffled) {
        std::mt19937 rng(20240603);
        std::shuffle(order.begin(), order.end(), rng);
    }
    Drawing d;
    for (const int i : order) {
        d.outlines.push_back(grid.outlines[static_cast<size_t>(i)]);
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

// A plain walk whose answer took longer than this is not called again: the call that gave the
// answer is its time (warming up changes nothing of note to a walk that long).
constexpr double kPlainOnceMs = 10000;

// Best of the same number of calls each, called in turns, after the calls that gave the answers
// (the plain one taking checkMs).
void Turns(int runs, double checkMs, const std::function<void()>& indexed, const std::function<void()>& plain,
           double* ti, double* tp) {
    *ti = 1e300;
    *tp = checkMs > kPlainOnceMs ? checkMs : 1e300;
    for (int i = 0; i < runs; ++i) {
        *ti = std::min(*ti, BestOf(1, indexed));
        if (checkMs <= kPlainOnceMs) *tp = std::min(*tp, BestOf(1, plain));
    }
}

// What the indexed walk may cost against the plain walk on every row.
constexpr double kGoal = 1.25;
// Calls of the indexed walk alone (--indexed).
constexpr int kIndexedRuns = 5;

// The row's name in a RATIO line: "order-identical-squares-8000".
std::string RowName(const char* kind, const char* name, size_t n) {
    std::string row = kind;
    row += '-';
    for (const char* c = name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            row += *c;
        else if (row.back() != '-')
            row += '-';
    }
    if (row.back() != '-') row += '-';
    return row + std::to_string(n);
}

// FNV-1a over the values.
template <typename T>
uint64_t Digest(uint64_t h, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (const unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

uint64_t TreeDigest(uint64_t h, const NestLevel& level) {
    for (const auto& n : level) h = TreeDigest(Digest(Digest(h, n->item), n->closed), n->children);
    return Digest(h, -1);
}

bool BenchOrder(const char* name, const Drawing& d, Pt start, int runs, bool indexedOnly) {
    const std::vector<OrderRecord> recs = Records(d);
    if (indexedOnly) {
        std::vector<int> order;
        Pt e;
        const double ti = BestOf(kIndexedRuns, [&] { order = NearestOrder(recs, start, &e); });
        uint64_t h = Digest(Digest(1469598103934665603ull, e.x), e.y);
        for (const int i : order) h = Digest(h, i);
        std::printf("  order %-42s %6zu records: indexed %9.1f ms  digest %016llx\n", name, recs.size(), ti,
                    static_cast<unsigned long long>(h));
        return true;
    }
    Pt ei, ep;
    const std::vector<int> oi = NearestOrder(recs, start, &ei);
    std::vector<int> op;
    const double checkMs = BestOf(1, [&] { op = NearestOrderByScan(recs, start, &ep); });
    if (oi != op || ei.x != ep.x || ei.y != ep.y) {
        std::printf("  order %-42s %6zu records: the orders differ, no timing\n", name, recs.size());
        return false;
    }
    double ti, tp;
    Turns(
        runs, checkMs, [&] { NearestOrder(recs, start); }, [&] { NearestOrderByScan(recs, start); }, &ti,
        &tp);
    std::printf("  order %-42s %6zu records: indexed %9.1f ms  plain %9.1f ms  ratio %.2f\n", name,
                recs.size(), ti, tp, ti / tp);
    std::printf("RATIO %s %.2f <=%.2f\n", RowName("order", name, recs.size()).c_str(), ti / tp, kGoal);
    return true;
}

bool BenchNest(const char* name, const Drawing& d, bool openCloses, int runs, bool indexedOnly) {
    const std::vector<NestItem> items = Items(d, openCloses);
    if (indexedOnly) {
        uint64_t h = 0;
        const double ti =
            BestOf(kIndexedRuns, [&] { h = TreeDigest(1469598103934665603ull, BuildNestTree(items)); });
        std::printf("  tree  %-42s %6zu items:   indexed %9.1f ms  digest %016llx\n", name, items.size(), ti,
                    static_cast<unsigned long long>(h));
        return true;
    }
    const NestLevel indexed = BuildNestTree(items);
    NestLevel plain;
    const double checkMs = BestOf(1, [&] { plain = BuildNestTreeByScan(items); });
    if (!SameTree(indexed, plain)) {
        std::printf("  tree  %-42s %6zu items: the trees differ, no timing\n", name, items.size());
        return false;
    }
    double ti, tp;
    Turns(
        runs, checkMs, [&] { BuildNestTree(items); }, [&] { BuildNestTreeByScan(items); }, &ti, &tp);
    std::printf("  tree  %-42s %6zu items:   indexed %9.1f ms  plain %9.1f ms  ratio %.2f\n", name,
                items.size(), ti, tp, ti / tp);
    std::printf("RATIO %s %.2f <=%.2f\n", RowName("tree", name, items.size()).c_str(), ti / tp, kGoal);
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
    bool indexedOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--indexed")
            indexedOnly = true;
        else if (std::atoi(argv[i]) > 0)
            sizes.push_back(std::atoi(argv[i]));
        else
            only = argv[i];
    }
    const std::vector<int> spreadSizes = sizes.empty() ? std::vector<int>{32000, 128000} : sizes;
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
            if (row("order", c.name)) ok = BenchOrder(c.name, c.d, {0, 0}, runs, indexedOnly) && ok;
        for (const auto& c : kDrawings) {
            if (row("tree", c.name)) ok = BenchNest(c.name, c.d, false, runs, indexedOnly) && ok;
            const std::string closed = std::string(c.name) + ", closed";
            if (!c.d.closed[0] && row("tree", closed))
                ok = BenchNest(closed.c_str(), c.d, true, runs, indexedOnly) && ok;
        }
        for (const auto& c : kDrawings)
            if (row("band", c.name)) BenchPlugin(order, c.name, c.d, runs);
    }
    for (const int n : spreadSizes) {
        const int runs = n > 10000 ? 1 : 3;
        std::printf("%d records, spread at random\n", n);
        const struct {
            const char* name;
            Drawing d;
        } kSpread[] = {
            {"spread squares only", Spread(n, false)},
            {"spread squares and open lines", Spread(n, true)},
            {"spread nests of three squares", Nests(n)},
        };
        for (const auto& c : kSpread)
            if (row("order", c.name)) ok = BenchOrder(c.name, c.d, {0, 0}, runs, indexedOnly) && ok;
        for (const auto& c : kSpread)
            if (row("tree", c.name)) ok = BenchNest(c.name, c.d, false, runs, indexedOnly) && ok;
    }
    std::printf("records of many points\n");
    const struct {
        const char* name;
        int n;
        int points;
        bool shuffled;
    } kCircles[] = {
        {"circles of 4096 points in cut order", 2000, 4096, false},
        {"circles of 4096 points, shuffled", 2000, 4096, true},
        {"circles of 512 points in cut order", 8000, 512, false},
        {"circles of 512 points, shuffled", 8000, 512, true},
    };
    for (const auto& c : kCircles)
        if (row("order", c.name))
            ok = BenchOrder(c.name, Circles(c.n, c.points, c.shuffled), {0, 0}, 3, indexedOnly) && ok;
    UnloadInterface(order);
    return ok ? 0 : 1;
}
