/*
 * Tests the stroke-chain scan, which turns closed outlines (SweepPaths, SweepPathsAs) or placed
 * pictures (SweepImage) into rows of horizontal spans. It also tests the fill internals in
 * scanfill directly. Inputs are rings of path groups built by the helpers below; outputs are
 * walked with RingRange and freed with FreePathGroupRing or FreePathChain. Rows sit on a global
 * grid at whole multiples of the interval, and with SWEEP_HORZ_DOUBLE alternate rows run right to
 * left. A plain reference filler that sorts each row's crossings afresh checks the ordered-edge
 * fill against random self-crossing polygons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/strokechainscan/ScanFill.h"
#include "outside/strokechainscan/ScanGrid.h"
#include "platform/image/Image.h"
#include "support/TestSupport.h"

namespace {

using Poly = std::vector<std::pair<double, double>>;

// A line path through the points, not repeating the first at the end (the scan closes it).
SPath* MakePath(const Poly& pts) {
    // n points give n-1 segments; the closing side from the last point to the first is left to the
    // scan.
    SPath* p = NewPath();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        AddLineSegment(p, pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
    return p;
}

// Sets color and index, adds one path per polygon, then wraps the group in a one-member ring by
// appending it to a null head, as SweepPaths takes a ring.
SPathGroup* MakeGroup(const std::vector<Poly>& polys, COLORREF color = 0x0000FF, int index = 0) {
    SPathGroup* g = NewPathGroup();
    g->color = color;
    g->index = index;
    for (const Poly& poly : polys) AppendPath(&g->paths, MakePath(poly));
    SPathGroup* ring = nullptr;
    AppendPathGroup(&ring, g);
    return ring;
}

Poly Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// One output row: its y and its spans in the order the chain travels them.
struct Row {
    double y;
    std::vector<std::pair<double, double>> spans;  // (x0, x1) in travel order
};

// The spans of a path grouped by row, checking that every segment is horizontal.
std::vector<Row> Rows(const SPath* path) {
    // A new Row starts whenever y changes, so grouping depends on the output being ordered row by
    // row.
    std::vector<Row> rows;
    for (SSegment* s : RingRange(path->segments)) {
        EXPECT_EQ(s->y0, s->y1);
        if (rows.empty() || rows.back().y != s->y0) rows.push_back({s->y0, {}});
        rows.back().spans.push_back({s->x0, s->x1});
    }
    return rows;
}

class ScanPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test loads its own copy of the plugin and unloads it in TearDown.
        api_ = LoadInterfaceAs<CStrokeChainScanApi>(vltest::BinDir() + "StrokeChainScan.so", false);
        ASSERT_NE(api_, nullptr);
    }
    void TearDown() override { UnloadInterface(api_); }
    CStrokeChainScanApi* api_ = nullptr;
};

TEST_F(ScanPlugin, SquareGivesEqualRowsInAlternatingDirections) {
    SPathGroup* in = MakeGroup({Rect(0, 0, 10, 10)}, 0x123456, 7);
    SPathGroup* out = api_->SweepPaths(in, 0.5, SWEEP_HORZ_DOUBLE, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->next, out);
    EXPECT_EQ(out->color, 0x123456u);
    EXPECT_EQ(out->index, 7);
    ASSERT_EQ(CountPaths(out->paths), 1);
    std::vector<Row> rows = Rows(out->paths);
    // A 0..10 square at interval 0.5 gives rows 0, 0.5 .. 9.5, which is 20 rows; the top edge at y
    // = 10 gives no row.
    ASSERT_EQ(rows.size(), 20u);
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].y, k * 0.5);
        ASSERT_EQ(rows[k].spans.size(), 1u);
        const auto [a, b] = rows[k].spans[0];
        // Even rows run 0 to 10 and odd rows 10 to 0.
        if (k % 2 == 0)
            EXPECT_TRUE(a == 0 && b == 10) << k;
        else
            EXPECT_TRUE(a == 10 && b == 0) << k;
    }
    // The path's bounds are those of its spans, so maxY is the last row, 9.5, and not the
    // outline's 10.
    EXPECT_EQ(out->paths->minY, 0);
    EXPECT_EQ(out->paths->maxY, 9.5);
    EXPECT_EQ(out->paths->maxX, 10);
    FreePathGroupRing(&out);
    FreePathGroupRing(&in);
}

TEST_F(ScanPlugin, RingKeepsItsHoleOpenWhateverTheWinding) {
    // The hole runs the same way round as the outline: the even-odd rule still leaves it open.
    SPathGroup* in = MakeGroup({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)});
    SPathGroup* out = api_->SweepPaths(in, 0.5, SWEEP_HORZ_DOUBLE, 0);
    ASSERT_NE(out, nullptr);
    std::vector<Row> rows = Rows(out->paths);
    ASSERT_EQ(rows.size(), 20u);
    for (size_t k = 0; k < rows.size(); ++k) {
        const double y = rows[k].y;
        const bool forward = k % 2 == 0;
        // Rows 3 .. 6.5 cross the hole; on a reversed row the span order flips as well as each
        // span.
        if (y >= 3 && y < 7) {
            ASSERT_EQ(rows[k].spans.size(), 2u) << y;
            std::vector<std::pair<double, double>> want = {{0, 3}, {7, 10}};
            if (!forward) want = {{10, 7}, {3, 0}};
            EXPECT_EQ(rows[k].spans, want) << y;
        } else {
            ASSERT_EQ(rows[k].spans.size(), 1u) << y;
        }
    }
    FreePathGroupRing(&out);
    FreePathGroupRing(&in);
}

TEST_F(ScanPlugin, RowsLieOnTheGlobalGridAndRunOneWayWhenAsked) {
    // A triangle off the grid's origin: rows at multiples of the interval, widths as the slope says.
    SPathGroup* in = MakeGroup({{{0.3, 0.3}, {10.3, 10.3}, {0.3, 10.3}}});
    // The first row is the first multiple of 0.25 at or above 0.3, which is 0.5. The left side is
    // vertical at x = 0.3, and the right side follows x = y, so each span ends at its row's y.
    SPathGroup* out = api_->SweepPaths(in, 0.25, SWEEP_HORZ_SINGLE | 0x100, 0);
    ASSERT_NE(out, nullptr);
    std::vector<Row> rows = Rows(out->paths);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().y, 2 * 0.25);
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].y, (k + 2) * 0.25);
        ASSERT_EQ(rows[k].spans.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[k].spans[0].first, 0.3);
        EXPECT_NEAR(rows[k].spans[0].second, rows[k].y, 1e-9);
    }
    FreePathGroupRing(&out);
    FreePathGroupRing(&in);
}

TEST_F(ScanPlugin, EveryGroupGivesItsOwnPath) {
    SPathGroup* in = MakeGroup({Rect(0, 0, 2, 2)}, 0x11);
    // Two identical squares cancel under even-odd, so this group gives no path. The output is one
    // group with two paths, coloured like the first.
    SPathGroup* second = MakeGroup({Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, 0x22);  // cancels out
    SPathGroup* third = MakeGroup({Rect(5, 5, 6, 6)}, 0x33);
    AppendPathGroup(&in, second);
    AppendPathGroup(&in, third);
    SPathGroup* out = api_->SweepPaths(in, 0.5, 0, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->color, 0x11u);
    ASSERT_EQ(CountPaths(out->paths), 2);
    // The 2x2 square gives rows 0, 0.5, 1 and 1.5; the third group's first row is at 5.
    EXPECT_EQ(Rows(out->paths).size(), 4u);
    EXPECT_EQ(Rows(out->paths->next).front().y, 5.0);
    FreePathGroupRing(&out);
    FreePathGroupRing(&in);
}

TEST_F(ScanPlugin, UnusableInputGivesNull) {
    SPathGroup* square = MakeGroup({Rect(0, 0, 10, 10)});
    // A zero, negative, NaN or infinite interval each gives null.
    for (double interval : {0.0, -0.5, std::nan(""), double(INFINITY)})
        EXPECT_EQ(api_->SweepPaths(square, interval, 0, 0), nullptr) << interval;
    EXPECT_EQ(api_->SweepPaths(nullptr, 0.5, 0, 0), nullptr);
    // A two-point outline has no area, and neither does a group ring with no paths; both give
    // null.
    SPathGroup* flat = MakeGroup({{{0, 1}, {5, 1}}});  // no area
    EXPECT_EQ(api_->SweepPaths(flat, 0.5, 0, 0), nullptr);
    SPathGroup* empty = NewPathGroup();
    empty->prev = empty->next = empty;
    EXPECT_EQ(api_->SweepPaths(empty, 0.5, 0, 0), nullptr);
    EXPECT_EQ(api_->SweepImage(nullptr, 0.5, 0, 0), nullptr);
    FreePathGroupRing(&square);
    FreePathGroupRing(&flat);
    FreePathGroupRing(&empty);
}

TEST_F(ScanPlugin, CallsOnSeveralThreadsAgree) {
    std::vector<Poly> star;
    Poly p;
    for (int i = 0; i < 200; ++i) {
        // 200 points alternating between radius 50 and 20 around (50,50), giving a star with many
        // crossings per row.
        const double a = i * 2 * M_PI / 200, r = (i % 2) ? 20 : 50;
        p.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    star.push_back(p);
    SPathGroup* in = MakeGroup(star);
    auto signature = [&] {
        SPathGroup* out = api_->SweepPaths(in, 0.1, 0, 0);
        double sum = 0;
        int n = 0;
        // The signature counts segments and weights each width by its position modulo 7, so a
        // change of order between threads also changes the sum.
        for (SSegment* s : RingRange(out->paths->segments)) sum += (s->x1 - s->x0) * (n++ % 7 + 1) + s->y0;
        FreePathGroupRing(&out);
        return std::make_pair(n, sum);
    };
    const auto want = signature();
    std::vector<std::pair<int, double>> got(4);
    std::vector<std::thread> threads;
    // Four concurrent calls must each match the single-threaded result exactly.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { got[t] = signature(); });
    for (std::thread& t : threads) t.join();
    for (const auto& g : got) EXPECT_EQ(g, want);
    FreePathGroupRing(&in);
}

// A picture of w x h pixels, white, with the given pixels black.
vl::Image Picture(int w, int h, int bpp, const std::vector<std::pair<int, int>>& black) {
    // Every pixel is set white first, then the listed pixels black.
    vl::Image img(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixelColor(x, y, vl::ImageColor(255, 255, 255));
    for (auto [x, y] : black) img.SetPixelColor(x, y, vl::ImageColor(0, 0, 0));
    return img;
}

TEST_F(ScanPlugin, PictureRunsOfDarkPixelsBecomeSpans) {
    // 8 x 4 pixels shown as 8 x 4 mm at (1, 0): columns 2..4 dark in every row, column 7 in row 2.
    std::vector<std::pair<int, int>> black;
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x <= 4; ++x) black.push_back({x, y});
    black.push_back({7, 2});
    const vl::Image img = Picture(8, 4, 24, black);
    // The picture sits at x = 1, y = 0 and is 8 x 4 mm, so each pixel is 1 mm: columns 2..4 become
    // x 3..6 and column 7 becomes 8..9.
    const SScanImage in{&img, 1.0, 0.0, 8.0, 4.0};
    SPath* out = api_->SweepImage(&in, 1.0, SWEEP_HORZ_DOUBLE, 0);
    ASSERT_NE(out, nullptr);
    // SweepImage returns a single path, not a group, linked to itself.
    EXPECT_EQ(out->next, out);
    std::vector<Row> rows = Rows(out);
    ASSERT_EQ(rows.size(), 4u);
    using S = std::vector<std::pair<double, double>>;
    EXPECT_EQ(rows[0].spans, (S{{3, 6}}));
    EXPECT_EQ(rows[1].spans, (S{{6, 3}}));
    EXPECT_EQ(rows[2].spans, (S{{3, 6}, {8, 9}}));  // the last column reaches the picture's right edge
    EXPECT_EQ(rows[3].spans, (S{{6, 3}}));
    EXPECT_EQ(out->minX, 3);
    EXPECT_EQ(out->maxX, 9);
    SPath* ring = out;
    FreePathChain(ring, TRUE);
}

TEST_F(ScanPlugin, PictureRowsLieOnTheGlobalGrid) {
    // Placed at y = 0.3 and 2 mm high: only rows 1 and 2 of a 1 mm grid fall on it; row 1 reads
    // pixel row floor(0.7 / 2 x 4) = 1, row 2 pixel row 3.
    const vl::Image img = Picture(2, 4, 8, {{0, 1}, {1, 3}});
    // 4 pixel rows over 2 mm make each pixel row 0.5 mm; row y = 2 reads floor(1.7 / 2 x 4) = 3.
    // Rows 0 and 3 fall outside 0.3 .. 2.3. Two columns over 2 mm map pixel (0,1) to x 0..1 and
    // pixel (1,3) to x 1..2.
    const SScanImage in{&img, 0.0, 0.3, 2.0, 2.0};
    SPath* out = api_->SweepImage(&in, 1.0, SWEEP_HORZ_SINGLE, 0);
    ASSERT_NE(out, nullptr);
    std::vector<Row> rows = Rows(out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].y, 1.0);
    EXPECT_EQ(rows[0].spans, (std::vector<std::pair<double, double>>{{0, 1}}));
    EXPECT_EQ(rows[1].y, 2.0);
    EXPECT_EQ(rows[1].spans, (std::vector<std::pair<double, double>>{{1, 2}}));
    FreePathChain(out, TRUE);
}

TEST_F(ScanPlugin, TransparentOrLightPicturesGiveNothing) {
    vl::Image clear(4, 4, 32);  // black but fully transparent
    // Alpha 0 everywhere makes no pixel count as dark, whatever its colour.
    clear.SetAlpha(0);
    const SScanImage a{&clear, 0, 0, 4, 4};
    EXPECT_EQ(api_->SweepImage(&a, 0.5, 0, 0), nullptr);
    const vl::Image white = Picture(4, 4, 24, {});
    const SScanImage b{&white, 0, 0, 4, 4};
    EXPECT_EQ(api_->SweepImage(&b, 0.5, 0, 0), nullptr);
    const vl::Image dark = Picture(4, 4, 24, {{0, 0}});
    // A null image, zero width, negative height or NaN position each give null.
    for (SScanImage bad : {SScanImage{nullptr, 0, 0, 4, 4}, SScanImage{&dark, 0, 0, 0, 4},
                           SScanImage{&dark, 0, 0, 4, -1}, SScanImage{&dark, std::nan(""), 0, 4, 4}})
        EXPECT_EQ(api_->SweepImage(&bad, 0.5, 0, 0), nullptr);
    const SScanImage ok{&dark, 0, 0, 4, 4};
    // With a usable picture an interval of 0 still gives null.
    EXPECT_EQ(api_->SweepImage(&ok, 0.0, 0, 0), nullptr);
    SPath* one = api_->SweepImage(&ok, 0.5, 0, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(CountSegments(one->segments), 2);  // rows 0 and 0.5 read pixel row 0
    FreePathChain(one, TRUE);
}

TEST(ScanFill, VertexTouchingARowAddsNoSpan) {
    // A diamond whose top and bottom vertices lie on rows: the touching rows give nothing
    // at the bottom and no zero-length span at the top.
    scanfill::EdgeSet e;
    // The bottom vertex at y = 0 and the top at y = 10 only touch rows, so rows 1 .. 9 remain, and
    // the widest span at y = 5 is index 4.
    const Poly d = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    for (size_t i = 0; i < d.size(); ++i) {
        const auto& a = d[i];
        const auto& b = d[(i + 1) % d.size()];
        e.AddEdge(a.first, a.second, b.first, b.second);
    }
    std::vector<scanfill::Span> spans;
    ASSERT_TRUE(scanfill::FillEdges(e, 1.0, false, spans));
    ASSERT_EQ(spans.size(), 9u);  // rows 1 .. 9
    EXPECT_EQ(spans.front().y, 1.0);
    EXPECT_EQ(spans.back().y, 9.0);
    EXPECT_DOUBLE_EQ(spans[4].x0, 0.0);  // the widest row at y = 5
    EXPECT_DOUBLE_EQ(spans[4].x1, 10.0);
}

// The plain way to fill: every row's crossings worked out and sorted afresh.
std::vector<scanfill::Span> SortedRows(const std::vector<Poly>& polys, double interval, bool bothWays) {
    using namespace scanfill::detail;
    // An edge as the reference filler keeps it: the rows k0..k1 it crosses, its low-y end and its
    // dx/dy.
    struct E {
        int64_t k0, k1;
        double xTop, yTop, slope;
    };
    std::vector<E> edges;
    for (const Poly& poly : polys)
        for (size_t i = 0; i < poly.size(); ++i) {
            auto a = poly[i], b = poly[(i + 1) % poly.size()];
            // Horizontal edges cross no row and are skipped, and each edge is ordered so that a is
            // its low end.
            if (a.second == b.second) continue;
            if (a.second > b.second) std::swap(a, b);
            // An edge covers rows from its low y up to but not including its high y, so a vertex
            // shared by two edges is counted once.
            const int64_t k0 = FirstRowAtOrAfter(a.second, interval), k1 = LastRowBefore(b.second, interval);
            if (k1 >= k0)
                edges.push_back({k0, k1, a.first, a.second, (b.first - a.first) / (b.second - a.second)});
        }
    std::vector<scanfill::Span> out;
    if (edges.empty()) return out;
    int64_t lo = edges[0].k0, hi = edges[0].k1;
    for (const E& e : edges) lo = std::min(lo, e.k0), hi = std::max(hi, e.k1);
    size_t rowsWithSpans = 0;
    for (int64_t k = lo; k <= hi; ++k) {
        const double y = scanfill::RowY(k, interval);
        std::vector<double> xs;
        for (const E& e : edges)
            if (e.k0 <= k && k <= e.k1) xs.push_back(e.xTop + (y - e.yTop) * e.slope);
        std::sort(xs.begin(), xs.end());
        // The direction alternates only over rows that gave spans, so rows left empty do not flip
        // it.
        const bool reverse = bothWays && rowsWithSpans % 2 == 1;
        const size_t pairs = xs.size() / 2;
        bool any = false;
        for (size_t n = 0; n < pairs; ++n) {
            // A reversed row emits its pairs from last to first, each swapped.
            const size_t i = reverse ? pairs - 1 - n : n;
            const double a = xs[2 * i], b = xs[2 * i + 1];
            // Spans no longer than kMinSpanMm are dropped, as the fill drops them.
            if (b - a <= scanfill::kMinSpanMm) continue;
            out.push_back(reverse ? scanfill::Span{y, b, a} : scanfill::Span{y, a, b});
            any = true;
        }
        if (any) ++rowsWithSpans;
    }
    return out;
}

// Random polygons crossing themselves and each other, so edges change places from row to row:
// the fill keeping its edges in order gives exactly the spans of sorting every row.
TEST(ScanFill, OrderedEdgesGiveTheSpansOfSortingEveryRow) {
    // A fixed seed keeps the random rounds the same on every run.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> coord(-20.0, 20.0);
    for (int round = 0; round < 40; ++round) {
        std::vector<Poly> polys(1 + round % 3);
        for (Poly& poly : polys) {
            const int n = 3 + static_cast<int>(rng() % 30);
            for (int i = 0; i < n; ++i) {
                // Now and then a point on the grid or a repeated height, as outlines have.
                double x = coord(rng), y = coord(rng);
                // Snapping some heights to quarters puts vertices on a 0.25 grid, and repeating
                // the previous height makes horizontal edges.
                if (i % 5 == 1) y = std::round(y * 4) / 4;
                if (i % 7 == 2 && !poly.empty()) y = poly.back().second;
                poly.push_back({x, y});
            }
        }
        scanfill::EdgeSet edges;
        for (const Poly& poly : polys)
            for (size_t i = 0; i < poly.size(); ++i) {
                const auto& a = poly[i];
                const auto& b = poly[(i + 1) % poly.size()];
                edges.AddEdge(a.first, a.second, b.first, b.second);
            }
        for (bool bothWays : {true, false}) {
            // Now and then fine enough that the rows outnumber the edges many times over.
            const double interval = round % 4 == 3 ? 0.003 : round % 2 ? 0.25 : 0.07;
            std::vector<scanfill::Span> got;
            ASSERT_TRUE(scanfill::FillEdges(edges, interval, bothWays, got));
            const std::vector<scanfill::Span> want = SortedRows(polys, interval, bothWays);
            ASSERT_EQ(got.size(), want.size()) << round;
            // Results are compared with == because both fills must compute the same crossings
            // exactly, not merely near.
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(got[i].y == want[i].y && got[i].x0 == want[i].x0 && got[i].x1 == want[i].x1)
                    << round << " span " << i;
        }
    }
}

// The crossings of a row, four edges a step where the processor allows it and two otherwise, give
// the xs of the plain formula and find an ended edge and an x less than the one before wherever
// they are: in a step or its remainder, at a step's first lane or its last.
TEST(ScanFill, CrossingsFindEndedEdgesAndDisorderAtEveryPlace) {
    using scanfill::detail::CrossingsSeen;
    const double y = 2.5, k = 50.0;
    // n from 0 to 11 covers every remainder of both the four-lane and two-lane steps. A fault
    // index of -1 means no fault.
    for (size_t n = 0; n <= 11; ++n) {
        for (int fault = -1; fault < static_cast<int>(n); ++fault) {
            for (bool ended : {false, true}) {
                std::vector<double> xTop(n), yTop(n), slope(n), kLast(n);
                for (size_t i = 0; i < n; ++i) {
                    xTop[i] = 10.0 * static_cast<double>(i) + 0.3;
                    yTop[i] = 0.1 * static_cast<double>(i % 3);
                    slope[i] = 0.7 - 0.2 * static_cast<double>(i % 4);
                    kLast[i] = k + 3.0;
                }
                // kLast below k marks an edge that ended before row k.
                if (fault >= 0 && ended) kLast[fault] = k - 1.0;
                // Moving one edge 5 left of its neighbour makes its crossing smaller than the one
                // before; fault 0 has no neighbour and changes nothing.
                if (fault >= 1 && !ended) xTop[fault] = xTop[fault - 1] - 5.0;  // left of the one before
                std::vector<double> want(n);
                CrossingsSeen expected{false, false};
                for (size_t i = 0; i < n; ++i) {
                    want[i] = xTop[i] + (y - yTop[i]) * slope[i];
                    expected.ended = expected.ended || kLast[i] < k;
                    expected.disorder = expected.disorder || (i > 0 && want[i] < want[i - 1]);
                }
                // xs starts at -1 so that any entry left unwritten shows up in the comparison.
                std::vector<double> xs(n, -1.0);
                const CrossingsSeen two = scanfill::detail::Crossings(n, y, k, xTop.data(), yTop.data(),
                                                                      slope.data(), kLast.data(), xs.data());
                EXPECT_EQ(xs, want) << n << " " << fault;
                EXPECT_TRUE(two.ended == expected.ended && two.disorder == expected.disorder)
                    << n << " " << fault << " " << ended;
#if defined(VL_SCAN_WIDE_CROSSINGS)
                // The four-lane variant is built only under VL_SCAN_WIDE_CROSSINGS and run only
                // where the processor reports AVX2.
                if (!__builtin_cpu_supports("avx2")) continue;
                std::fill(xs.begin(), xs.end(), -1.0);
                const CrossingsSeen four = scanfill::detail::CrossingsWide(
                    n, y, k, xTop.data(), yTop.data(), slope.data(), kLast.data(), xs.data());
                EXPECT_EQ(xs, want) << n << " " << fault;
                EXPECT_TRUE(four.ended == expected.ended && four.disorder == expected.disorder)
                    << n << " " << fault << " " << ended;
#endif
            }
        }
    }
}

// Writing with a back shift and reversed gives what shifting the spans that run back and then
// reversing the chain gives, with the bounds of the spans as written.
TEST_F(ScanPlugin, WritingShiftedAndReversedMatchesTheLaterPasses) {
    SPathGroup* in = MakeGroup({Rect(0, 0, 10, 10), Rect(3, 3, 7, 7), {{12, 1}, {20, 4}, {13, 9}}});
    for (int reversed : {0, 1}) {
        SPathGroup* plain = api_->SweepPaths(in, 0.5, SWEEP_HORZ_DOUBLE, 0);
        // The first field is the back shift and the second the reversed flag.
        const SScanWrite how{0.75, reversed};
        SPathGroup* written = api_->SweepPathsAs(in, 0.5, SWEEP_HORZ_DOUBLE, &how);
        ASSERT_TRUE(plain && written);
        std::vector<std::vector<double>> want;
        for (SSegment* s : RingRange(plain->paths->segments)) {
            // Only spans running right to left (x1 < x0) move left, by 0.75.
            const double shift = s->x1 < s->x0 ? 0.75 : 0.0;
            want.push_back({s->x0 - shift, s->y0, s->x1 - shift, s->y1});
        }
        // Reversing means the spans come in the opposite order and each span's ends are swapped.
        if (reversed) {
            std::reverse(want.begin(), want.end());
            for (auto& w : want) std::swap(w[0], w[2]);
        }
        std::vector<std::vector<double>> got;
        for (SSegment* s : RingRange(written->paths->segments)) got.push_back({s->x0, s->y0, s->x1, s->y1});
        EXPECT_EQ(got, want) << reversed;
        double x0, y0, x1, y1;
        ASSERT_TRUE(GetSegmentRingBounds(written->paths->segments, &x0, &y0, &x1, &y1));
        const SPath* p = written->paths;
        EXPECT_TRUE(p->minX == x0 && p->minY == y0 && p->maxX == x1 && p->maxY == y1) << reversed;
        // The span from 10 to 0 shifted by 0.75 runs from 9.25 to -0.75, which sets minX.
        EXPECT_EQ(p->minX, -0.75);  // a span running back from 10 to 0
        // Null write options give the same spans as plain SweepPaths.
        SPathGroup* same = api_->SweepPathsAs(in, 0.5, SWEEP_HORZ_DOUBLE, nullptr);
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(CountSegments(same->paths->segments), CountSegments(plain->paths->segments));
        EXPECT_EQ(same->paths->segments->next->x0, plain->paths->segments->next->x0);
        FreePathGroupRing(&same);
        FreePathGroupRing(&plain);
        FreePathGroupRing(&written);
    }
    const SScanWrite how{1.0, 1};
    // A negative interval still gives null when write options are passed.
    EXPECT_EQ(api_->SweepPathsAs(in, -1.0, 0, &how), nullptr);
    FreePathGroupRing(&in);
}

}  // namespace
