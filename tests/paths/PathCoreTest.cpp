// Polygon algorithms of the path plug-ins: Booleans, containment and nesting, joining plans,
// trimming, cut order and start points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>

#include "ContourChecks.h"
#include "paths/core/Boolean.h"
#include "paths/core/Containment.h"
#include "paths/core/Join.h"
#include "paths/core/Offset.h"
#include "paths/core/Order.h"
#include "paths/core/StartPoint.h"
#include "paths/core/Trim.h"
#include "platform/WorkMeter.h"

using namespace vl::paths;

namespace {

using pathtest::ExpectBounds;
using pathtest::Square;

double TotalArea(const std::vector<Contour>& cs) {
    double a = 0;
    for (const Contour& c : cs) a += std::fabs(SignedArea(c));
    return a;
}

}  // namespace

TEST(Boolean, TableOfCases) {
    struct Case {
        const char* name;
        BoolOp op;
        Contour a, b;
        size_t contours;
        double area;
    };
    const Case cases[] = {
        {"union overlap", BoolOp::Union, Square(0, 0, 10), Square(5, 5, 10), 1, 175},
        {"union disjoint", BoolOp::Union, Square(0, 0, 10), Square(20, 0, 10), 2, 200},
        {"intersect overlap", BoolOp::Intersect, Square(0, 0, 10), Square(5, 5, 10), 1, 25},
        {"intersect disjoint", BoolOp::Intersect, Square(0, 0, 10), Square(20, 0, 10), 0, 0},
        {"subtract hole", BoolOp::Difference, Square(0, 0, 10), Square(4, 4, 2), 2, 104},  // outer + hole
        {"subtract covered", BoolOp::Difference, Square(4, 4, 2), Square(0, 0, 10), 0, 0},
        // An open path takes part as if closed: three points of a triangle.
        {"open as closed", BoolOp::Intersect, Contour{{0, 0}, {10, 0}, {0, 10}}, Square(0, 0, 10), 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = BooleanContours({c.a}, {c.b}, c.op);
        ASSERT_EQ(r.size(), c.contours);
        EXPECT_NEAR(TotalArea(r), c.area, 1e-6);
    }
    const auto u = BooleanContours({Square(0, 0, 10)}, {Square(5, 5, 10)}, BoolOp::Union);
    ExpectBounds(u[0], 0, 0, 15, 15);
}

TEST(Boolean, EachFigureIsItsOwnContourUnderEvenOdd) {
    // A frame given as two figures of one shape: the inner square is a hole, so a square in
    // the middle does not intersect it; run together as one contour it would.
    const std::vector<Contour> frame = {Square(0, 0, 10), Square(2, 2, 6)};
    EXPECT_TRUE(BooleanContours(frame, {Square(4, 4, 2)}, BoolOp::Intersect).empty());
    EXPECT_NEAR(TotalArea(BooleanContours(frame, {Square(-1, 4, 2)}, BoolOp::Intersect)), 2, 1e-6);
}

TEST(Boolean, UnusableCoordinatesGiveNothingInsteadOfFailing) {
    const Contour bad = {{0, 0}, {NAN, 0}, {0, 5}};
    EXPECT_EQ(BooleanContours({bad}, {Square(0, 0, 1)}, BoolOp::Union).size(), 1u);
    const Contour huge = {{0, 0}, {1e300, 0}, {0, 5}};
    EXPECT_TRUE(BooleanContours({huge}, {}, BoolOp::Union).empty());
    // Wherever the point sits (points go onto the grid in pairs, an odd last one alone), in
    // either coordinate: its contour is left out and the others stay.
    for (const double v : {std::nan(""), HUGE_VAL, -1e300, 1e10}) {
        for (size_t at = 0; at < 5; ++at) {
            for (const bool inX : {true, false}) {
                SCOPED_TRACE(testing::Message() << v << " at " << at << (inX ? " x" : " y"));
                Contour c = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {0, 4}};
                (inX ? c[at].x : c[at].y) = v;
                const auto r = BooleanContours({c, Square(20, 0, 1)}, {}, BoolOp::Union);
                ASSERT_EQ(r.size(), 1u);
                ExpectBounds(r[0], 20, 0, 1, 1);
            }
        }
    }
}

// Points go onto the integer grid (kClipperScale to a mm) rounded to the nearest step, halves
// away from zero, whatever their sign; the result comes back on the same grid.
TEST(Boolean, PointsRoundToTheGridHalvesAwayFromZero) {
    const double step = 1.0 / kClipperScale;
    // +-0.49999999999999994 is the largest fraction below a half: adding a half to it in one
    // rounded step would carry it to the next grid step.
    const struct {
        double in, out;  // in grid steps
    } kCases[] = {{2.5, 3},
                  {-2.5, -3},
                  {2.4999, 2},
                  {-2.4999, -2},
                  {0.5, 1},
                  {-0.5, -1},
                  {7.75, 8},
                  {-7.25, -7},
                  {0.49999999999999994, 0},
                  {-0.49999999999999994, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        const double v = c.in * step, far = 1000 * step;
        const auto r = BooleanContours({{{v, v}, {far, v}, {far, far}, {v, far}}}, {}, BoolOp::Union);
        ASSERT_EQ(r.size(), 1u);
        const RectD b = BoundsOf(r[0]);
        EXPECT_EQ(std::llround(b.x * kClipperScale), std::llround(c.out));
        EXPECT_EQ(std::llround(b.y * kClipperScale), std::llround(c.out));
        // A triangle with the point at each of its corners: rounded with the first pair of
        // points or alone as the odd last one, every coordinate lands on the same step and
        // comes back as that step divided by the scale.
        const Contour tri = {{v, v}, {far, v}, {v, far}};
        for (size_t start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            const auto t = BooleanContours({{tri[start], tri[(start + 1) % 3], tri[(start + 2) % 3]}}, {},
                                           BoolOp::Union);
            ASSERT_EQ(t.size(), 1u);
            ASSERT_EQ(t[0].size(), 3u);
            for (const Pt& p : t[0]) {
                for (const double q : {p.x, p.y}) {
                    const long long g = std::llround(q * kClipperScale);
                    EXPECT_TRUE(g == std::llround(c.out) || g == 1000) << g;
                    EXPECT_EQ(q, static_cast<double>(g) / kClipperScale);  // to the last bit
                }
            }
            const RectD tb = BoundsOf(t[0]);
            EXPECT_EQ(std::llround(tb.x * kClipperScale), std::llround(c.out));
            EXPECT_EQ(std::llround(tb.y * kClipperScale), std::llround(c.out));
        }
    }
}

TEST(Containment, PointTests) {
    const Contour sq = Square(0, 0, 10);
    EXPECT_TRUE(IsPointInPolygon(sq, {5, 5}));
    EXPECT_FALSE(IsPointInPolygon(sq, {15, 5}));
    EXPECT_TRUE(IsPointOnPolyline(sq, {10, 5}));
    EXPECT_FALSE(IsPointOnPolyline(sq, {0, 5}));  // the closing edge is not part of a polyline
    EXPECT_FALSE(IsPointOnPolyline(sq, {5, 5}));
}

namespace {

NestItem Item(const Contour& c, bool closed = true) {
    NestItem it;
    it.pts = c;
    it.bounds = BoundsOf(c);
    it.closed = closed;
    return it;
}

}  // namespace

TEST(Containment, InsideRules) {
    const NestItem outer = Item(Square(0, 0, 10));
    EXPECT_TRUE(IsItemInside(Item(Square(2, 2, 2)), outer));
    EXPECT_TRUE(IsItemInside(Item(Square(0, 0, 5)), outer));   // shares two edges
    EXPECT_TRUE(IsItemInside(Item(Square(0, 0, 10)), outer));  // identical
    EXPECT_FALSE(IsItemInside(Item(Square(8, 2, 4)), outer));  // crosses
    // Bounds 0.05 mm beyond on one side: the box test passes, the points decide.
    EXPECT_FALSE(IsItemInside(Item(Square(2, 2, 8.05)), outer));
    NestItem touching = Item(Contour{{0, 5}, {5, 2}, {5, 8}});  // a vertex on the outline
    EXPECT_TRUE(IsItemInside(touching, outer));
}

TEST(Containment, NestTree) {
    // 0 small square, 1 large square drawn later around it, 2 separate square, 3 open line
    // inside 1, 4 identical copy of 2, 5 tiny square inside 0.
    std::vector<NestItem> items = {Item(Square(2, 2, 4)),  Item(Square(0, 0, 20)),
                                   Item(Square(30, 0, 5)), Item(Contour{{10, 10}, {12, 12}}, false),
                                   Item(Square(30, 0, 5)), Item(Square(3, 3, 1))};
    const NestLevel top = BuildNestTree(items);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->item, 1);  // the later container took the first one's place
    EXPECT_EQ(top[1]->item, 2);
    ASSERT_EQ(top[0]->children.size(), 2u);
    EXPECT_EQ(top[0]->children[0]->item, 0);
    EXPECT_EQ(top[0]->children[1]->item, 3);
    EXPECT_EQ(top[0]->children[0]->parent, top[0].get());
    ASSERT_EQ(top[0]->children[0]->children.size(), 1u);
    EXPECT_EQ(top[0]->children[0]->children[0]->item, 5);
    ASSERT_EQ(top[1]->children.size(), 1u);  // the identical copy nests under the first
    EXPECT_EQ(top[1]->children[0]->item, 4);

    // An open outline around others never contains them; a container adopts every later
    // node it surrounds.
    std::vector<NestItem> b = {Item(Square(1, 1, 1)), Item(Square(5, 5, 1)), Item(Square(50, 50, 1)),
                               Item(Square(0, 0, 10), false), Item(Square(0, 0, 10))};
    const NestLevel t2 = BuildNestTree(b);
    ASSERT_EQ(t2.size(), 2u);
    EXPECT_EQ(t2[0]->item, 4);
    ASSERT_EQ(t2[0]->children.size(), 3u);
    EXPECT_EQ(t2[0]->children[0]->item, 0);
    EXPECT_EQ(t2[0]->children[1]->item, 1);
    EXPECT_EQ(t2[0]->children[2]->item, 3);
    EXPECT_EQ(t2[1]->item, 2);
}

namespace {

// The tree as text: "item" ("o" when open) and its children in brackets; a node whose parent
// pointer is not the node above it is marked "!".
std::string TreeText(const NestLevel& level, const NestNode* parent = nullptr) {
    std::string s;
    for (const auto& n : level) {
        if (!s.empty()) s += ' ';
        s += std::to_string(n->item) + (n->closed ? "" : "o") + (n->parent == parent ? "" : "!");
        if (!n->children.empty()) s += "[" + TreeText(n->children, n.get()) + "]";
    }
    return s;
}

// An outline with a hole, both run together as one item.
NestItem Ring(double x, double y, double side, double wall) {
    Contour c = Square(x, y, side);
    const Contour hole = Square(x + wall, y + wall, side - 2 * wall);
    c.insert(c.end(), hole.begin(), hole.end());
    return Item(c);
}

// Drawings that exercise every rule of the tree, each in a few orders: grids of equal squares
// (some holding a figure, some a ring) inside frames drawn before or after them, shapes inside
// several overlapping frames, concentric outlines, identical copies, open paths, squares just
// beyond a frame's edge (within the bounds allowance) and squares on a coarse lattice.
std::vector<NestItem> NestScene(int kind, std::mt19937& rng) {
    std::vector<NestItem> v;
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (kind) {
        case 0: {  // a grid in a frame, cells holding figures and rings
            const int cols = 4 + pick(12), rows = 4 + pick(8);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    v.push_back(Item(Square(c * 10.0, r * 10.0, 8)));
                    if (pick(3) == 0) v.push_back(Item(Square(c * 10.0 + 2, r * 10.0 + 2, 3)));
                    if (pick(4) == 0) v.push_back(Ring(c * 10.0 + 1, r * 10.0 + 1, 6, 1));
                    if (pick(5) == 0)
                        v.push_back(
                            Item(Contour{{c * 10.0 + 1, r * 10.0 + 1}, {c * 10.0 + 7, r * 10.0 + 6}}, false));
                    if (pick(6) == 0) v.push_back(Item(Square(c * 10.0, r * 10.0, 8)));  // an identical copy
                }
            v.push_back(Item(Square(-5, -5, cols * 10.0 + 10)));
            if (pick(2)) v.push_back(Item(Square(-10, -10, cols * 10.0 + 20), pick(2) == 0));
            v.push_back(Item(Square(-5, -5, cols * 10.0 + 10.05)));  // 0.05 mm beyond the first frame
            break;
        }
        case 1: {  // concentric outlines, some open, some rings
            const int n = 16 + pick(30);
            for (int i = 0; i < n; ++i) {
                const double d = i * 1.0;
                if (pick(5) == 0)
                    v.push_back(Ring(d, d, 200 - 2 * d, 0.5));
                else
                    v.push_back(Item(Square(d, d, 200 - 2 * d), pick(6) != 0));
            }
            break;
        }
        case 2: {  // overlapping frames over a field of small squares
            for (int i = 0; i < 60; ++i)
                v.push_back(Item(Square(pick(40) * 2.5, pick(40) * 2.5, 1 + pick(3))));
            for (int f = 0; f < 6; ++f) {
                const double x = pick(8) * 10.0, y = pick(8) * 10.0;
                v.push_back(Item(Square(x, y, 20 + pick(4) * 10.0), pick(4) != 0));
            }
            break;
        }
        default: {  // a coarse lattice: many containments, equal bounds and touching edges
            const int n = 30 + pick(200);
            for (int i = 0; i < n; ++i) {
                const double x = pick(20) * 0.5, y = pick(20) * 0.5, side = 0.05 * (1 + pick(120));
                switch (pick(6)) {
                    case 0:
                        v.push_back(Item(Contour{{x, y}, {x + side, y + side}, {x, y + side}}, false));
                        break;
                    case 1:
                        v.push_back(Ring(x, y, side, side / 4));
                        break;
                    case 2:
                        v.push_back(Item(Contour{{x, y}, {x + side, y}, {x + side / 2, y + side}}));
                        break;
                    default:
                        v.push_back(Item(Square(x, y, side)));
                        break;
                }
                // Bounds a little beyond or inside the points, as a curve's may be.
                if (pick(4) == 0) {
                    RectD& b = v.back().bounds;
                    const double by = 0.01 * (pick(12) - 2);
                    b = {b.x - by, b.y - (pick(2) ? by : 0), b.w + 2 * by, b.h + by};
                }
            }
            break;
        }
    }
    // Copies bit for bit of a few items, or many of one; now and then the whole drawing shrunk
    // to a few micrometres, well within the bounds allowance.
    const size_t made = v.size();
    for (int k = pick(3) == 0 ? 1 + pick(6) : 0; k > 0; --k) {
        const NestItem copied = v[static_cast<size_t>(pick(static_cast<int>(made)))];
        for (int c = 1 + (k == 1 ? pick(40) : pick(3)); c > 0; --c) v.push_back(copied);
    }
    if (pick(5) == 0)
        for (NestItem& it : v) {
            for (Pt& q : it.pts) q = {q.x * 1e-4, q.y * 1e-4};
            it.bounds = {it.bounds.x * 1e-4, it.bounds.y * 1e-4, it.bounds.w * 1e-4, it.bounds.h * 1e-4};
        }
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

// n copies of an item.
std::vector<NestItem> NestCopies(int n, const NestItem& it) {
    return std::vector<NestItem>(static_cast<size_t>(n), it);
}

}  // namespace

TEST(Containment, CoincidingItemsCostNoMoreThanThePlainWalk) {
    // Items whose bounds all meet: an index search that takes in every node of a level and sorts
    // them into level order costs more than the plain walk's test of each; such a level is walked
    // in its order instead, and an open item looks only for closed nodes that may hold it. The
    // work allows the look at the index that finds a level better walked.
    const int n = 400;
    std::vector<NestItem> tiny, clusters;
    for (int i = 0; i < n; ++i) {
        tiny.push_back(Item(Square((i % 20) * 2e-3, (i / 20) * 2e-3, 1e-3)));  // 1 um squares
        clusters.push_back(Item(Square((i % 20) * 10.0, 0, 4)));               // copies at 20 points
    }
    const NestItem line = Item(Contour{{10, 10}, {20, 15}}, false);
    NestItem closedLine = line;
    closedLine.closed = true;
    const struct {
        const char* name;
        std::vector<NestItem> items;
    } kCases[] = {
        {"identical open lines", NestCopies(n, line)},
        {"identical lines taken as closed", NestCopies(n, closedLine)},
        {"identical squares", NestCopies(n, Item(Square(10, 10, 4)))},
        {"squares of a micrometre", tiny},
        {"clusters of copies", clusters},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t before = vl::work::Charged();
        const std::string want = TreeText(BuildNestTreeByScan(c.items));
        const size_t plain = vl::work::Charged() - before;
        before = vl::work::Charged();
        ASSERT_EQ(TreeText(BuildNestTree(c.items)), want);
        const size_t indexed = vl::work::Charged() - before;
        EXPECT_LE(indexed, plain + plain / 50) << "indexed " << indexed << ", plain " << plain;
    }
}

TEST(Containment, OpenItemsCostNoMoreThanClosedOnes) {
    // An open item holds nothing, so its search looks only for closed nodes that may hold it, and
    // a closed item's search finds both kinds in one look at the index: a fifth of the items open
    // costs no more than the same items all closed. Looking in an index of each kind costs every
    // closed item two searches. Squares 1-5 mm wide and lines of 2 or 3 points, ten per 100 mm2.
    std::mt19937 rng(3);
    const auto at = [&](double most) { return most * (rng() % 100000) / 100000.0; };
    const int n = 2000;
    const double side = std::sqrt(n * 10.0);
    std::vector<NestItem> mixed, closed;
    for (int i = 0; i < n; ++i) {
        const double x = at(side), y = at(side);
        if (i % 5 == 4) {
            Contour line = {{x, y}, {x + at(3), y + at(3)}};
            if (rng() % 2) line.push_back({x + at(3), y + at(3)});
            mixed.push_back(Item(line, false));
        } else {
            mixed.push_back(Item(Square(x, y, 1 + at(4))));
        }
        closed.push_back(mixed.back());
        closed.back().closed = true;
    }
    size_t work[2];
    for (int k = 0; k < 2; ++k) {
        const std::vector<NestItem>& items = k == 0 ? mixed : closed;
        const size_t before = vl::work::Charged();
        const std::string tree = TreeText(BuildNestTree(items));
        work[k] = vl::work::Charged() - before;
        ASSERT_EQ(tree, TreeText(BuildNestTreeByScan(items)));
    }
    EXPECT_LE(work[0], work[1] + work[1] / 20) << "open lines " << work[0] << ", closed " << work[1];
}

TEST(Containment, NestTreeEqualsThePlainWalk) {
    for (int kind = 0; kind < 4; ++kind)
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            std::mt19937 rng(seed * 7919 + static_cast<unsigned>(kind));
            const std::vector<NestItem> items = NestScene(kind, rng);
            const std::string want = TreeText(BuildNestTreeByScan(items));
            ASSERT_EQ(TreeText(BuildNestTree(items)), want);
            ASSERT_EQ(want.find('!'), std::string::npos);
        }
}

TEST(Containment, NestTreeOfFramesAroundAGrid) {
    // 0-15 a 4 x 4 grid of squares (5 holds 16, a ring, and 17 in the ring's hole), 18 an
    // open line in cell 0, 19 a frame around the grid drawn after it, 20 a frame around the
    // lower two rows and 21 an identical copy of cell 3.
    std::vector<NestItem> items;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) items.push_back(Item(Square(c * 10.0, r * 10.0, 8)));
    items.push_back(Ring(11, 11, 6, 2));
    items.push_back(Item(Square(14, 14, 0.5)));
    items.push_back(Item(Contour{{1, 1}, {7, 7}}, false));
    items.push_back(Item(Square(-1, -1, 40)));
    items.push_back(Item(Contour{{-0.5, -0.5}, {38.5, -0.5}, {38.5, 19}, {-0.5, 19}}));
    items.push_back(Item(Square(30, 0, 8)));
    // The frame took cell 0's place and holds the cells in their order; the half frame took
    // the place of cell 0 in it and holds the cells of its rows; the copy nests under cell 3;
    // the square in the ring's hole lies outside the ring and beside it.
    EXPECT_EQ(TreeText(BuildNestTree(items)),
              "19[20[0[18o] 1 2 3[21] 4 5[16 17] 6 7] 8 9 10 11 12 13 14 15]");
}

namespace {

JoinItem J(Pt a, Pt b, uint32_t colour = 0, bool joinable = true) {
    return {a, b, colour, joinable};
}

// A chain as the tests write it down.
struct Chain {
    std::vector<ChainPart> parts;
    bool closed = false;
};

}  // namespace

TEST(Join, TableOfPlans) {
    struct Case {
        const char* name;
        std::vector<JoinItem> items;
        double tol;
        std::vector<Chain> expect;
    };
    const Case cases[] = {
        // Three segments end to end, shuffled: 0:(1-2) 1:(2-3) 2:(0-1). The chain 1-2-3 then
        // meets 2's last point with its first: both turn round, 3-2-1-0.
        {"shuffled line",
         {J({1, 0}, {2, 0}), J({2, 0}, {3, 0}), J({0, 0}, {1, 0})},
         0.01,
         {{{{1, true}, {0, true}, {2, true}}, false}}},
        // Two arcs of a circle meeting at both ends close the figure.
        {"two arcs close", {J({0, 0}, {10, 0}), J({10, 0}, {0, 0})}, 0.01, {{{{0, true}, {1, true}}, true}}},
        // Head to head (first ends meet): the chain turns round.
        {"head to head",
         {J({0, 0}, {5, 0}), J({0, 0.005}, {0, 5})},
         0.01,
         {{{{0, true}, {1, false}}, false}}},
        // Tail to tail: the candidate turns round.
        {"tail to tail", {J({0, 0}, {5, 0}), J({0, 5}, {5, 0})}, 0.01, {{{{0, false}, {1, true}}, false}}},
        {"colours differ",
         {J({0, 0}, {5, 0}, 1), J({5, 0}, {9, 0}, 2)},
         1.0,
         {{{{0, false}}, false}, {{{1, false}}, false}}},
        {"negative tolerance",
         {J({0, 0}, {5, 0}), J({5, 0}, {9, 0})},
         -1,
         {{{{0, false}}, false}, {{{1, false}}, false}}},
        {"gap beyond tolerance",
         {J({0, 0}, {5, 0}), J({5.2, 0}, {9, 0})},
         0.1,
         {{{{0, false}}, false}, {{{1, false}}, false}}},
        {"single point never joins",
         {J({0, 0}, {0, 0}, 0, false), J({0, 0}, {9, 0})},
         0.1,
         {{{{0, false}}, false}, {{{1, false}}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = PlanJoins(c.items, c.tol);
        ASSERT_EQ(plan.size(), c.expect.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].closed, c.expect[i].closed);
            ASSERT_EQ(plan[i].parts.size(), c.expect[i].parts.size());
            for (size_t k = 0; k < plan[i].parts.size(); ++k) {
                EXPECT_EQ(plan[i].parts[k].item, c.expect[i].parts[k].item);
                EXPECT_EQ(plan[i].parts[k].reversed, c.expect[i].parts[k].reversed);
            }
        }
    }
}

TEST(Join, ManyShuffledSegmentsMakeOneContinuousChain) {
    const int n = 500;
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), std::mt19937(7));
    std::vector<JoinItem> items;
    for (int k : perm) {
        // Every other segment drawn backwards.
        Pt a{double(k), 0}, b{double(k + 1), 0};
        items.push_back(k % 2 ? J(b, a) : J(a, b));
    }
    const auto plan = PlanJoins(items, 0.001);
    ASSERT_EQ(plan.size(), 1u);
    ASSERT_EQ(plan[0].parts.size(), size_t(n));
    Pt prevEnd{};
    for (size_t i = 0; i < plan[0].parts.size(); ++i) {
        const ChainPart& p = plan[0].parts[i];
        const Pt s = p.reversed ? items[p.item].last : items[p.item].first;
        const Pt e = p.reversed ? items[p.item].first : items[p.item].last;
        if (i) {
            EXPECT_TRUE(SamePoint(s, prevEnd)) << i;
        }
        prevEnd = e;
    }
}

namespace {

// The joining rule taken literally, pair by pair: the first remaining item starts a chain; then,
// again and again, the first remaining item in input order (same colour, more than one point)
// with an end within the tolerance of one of the chain's ends joins it, until the chain closes
// or none does.
std::vector<Chain> JoinPairByPair(const std::vector<JoinItem>& items, double t) {
    std::vector<Chain> out;
    std::vector<bool> live(items.size(), true);
    auto meets = [t](Pt a, Pt b) { return Distance(a, b) <= t; };
    for (size_t c0 = 0; c0 < items.size(); ++c0) {
        if (!live[c0]) continue;
        live[c0] = false;
        Chain chain{{{int(c0), false}}, false};
        Pt first = items[c0].first, last = items[c0].last;
        auto turn = [&] {
            std::reverse(chain.parts.begin(), chain.parts.end());
            for (ChainPart& p : chain.parts) p.reversed = !p.reversed;
            std::swap(first, last);
        };
        while (items[c0].joinable && t >= 0 && !chain.closed) {
            size_t p = 0;
            for (; p < items.size(); ++p) {
                const JoinItem& b = items[p];
                if (live[p] && b.joinable && b.colour == items[c0].colour &&
                    (meets(first, b.first) || meets(first, b.last) || meets(last, b.first) ||
                     meets(last, b.last)))
                    break;
            }
            if (p == items.size()) break;
            live[p] = false;
            const Pt b0 = items[p].first, b1 = items[p].last;
            if (meets(first, b0)) {
                const bool closes = meets(last, b1);
                turn();
                chain.parts.push_back({int(p), false});
                last = b1;
                chain.closed = closes;
            } else if (meets(last, b1)) {
                chain.parts.push_back({int(p), true});
                last = b0;
            } else if (meets(first, b1)) {
                const bool closes = meets(last, b0);
                turn();
                chain.parts.push_back({int(p), true});
                last = b0;
                chain.closed = closes;
            } else {
                chain.parts.push_back({int(p), false});
                last = b1;
            }
        }
        out.push_back(chain);
    }
    return out;
}

// Drawings whose ends crowd onto a few nodes: several candidates within the tolerance at once,
// paths drawn either way, closed figures, chains running through many paths, a few colours,
// single points, ends at exactly the tolerance and on cell edges.
std::vector<JoinItem> CrowdedDrawing(std::mt19937& rng, int count, int nodes, double pitch, double jitter,
                                     int colours) {
    std::uniform_int_distribution<int> node(0, nodes - 1), colour(0, colours - 1), kind(0, 19);
    std::uniform_real_distribution<double> wobble(-jitter, jitter);
    auto at = [&](int k) { return Pt{(k % 7) * pitch + wobble(rng), (k / 7) * pitch + wobble(rng)}; };
    std::vector<JoinItem> items;
    for (int i = 0; i < count; ++i) {
        const int a = node(rng), b = node(rng);
        const uint32_t c = static_cast<uint32_t>(colour(rng));
        switch (kind(rng)) {
            case 0:  // a single point
                items.push_back({at(a), at(a), c, false});
                break;
            case 1: {  // a figure ending where it starts
                const Pt p = at(a);
                items.push_back({p, p, c, true});
                break;
            }
            default:
                items.push_back({at(a), at(b), c, true});
                break;
        }
    }
    return items;
}

void ExpectSamePlans(const JoinPlan& got, const std::vector<Chain>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].closed, want[i].closed) << what << " chain " << i;
        ASSERT_EQ(got[i].parts.size(), want[i].parts.size()) << what << " chain " << i;
        for (size_t k = 0; k < got[i].parts.size(); ++k) {
            ASSERT_EQ(got[i].parts[k].item, want[i].parts[k].item) << what << " chain " << i << " part " << k;
            ASSERT_EQ(got[i].parts[k].reversed, want[i].parts[k].reversed)
                << what << " chain " << i << " part " << k;
        }
    }
}

// A generated drawing of CrowdedDrawing and the tolerance it is joined with.
struct SCrowdedCase {
    const char* name;
    int count, nodes;
    double pitch, jitter, tol;
    int colours;
};

// Each drawing of the cases, generated from seeds 1 .. seeds, handed to check with its name.
template <size_t N, typename Check>
void ForEachCrowdedDrawing(const SCrowdedCase (&cases)[N], unsigned seeds, Check check) {
    for (const SCrowdedCase& d : cases)
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            std::mt19937 rng(seed);
            check(d, CrowdedDrawing(rng, d.count, d.nodes, d.pitch, d.jitter, d.colours),
                  std::string(d.name) + " seed " + std::to_string(seed));
        }
}

}  // namespace

// The plan equals the pair-by-pair rule's on generated drawings: ties, reversed paths, closed
// figures, long chains, colours, tolerances from none to wide.
TEST(Join, PlansEqualThePairByPairRule) {
    const SCrowdedCase kDrawings[] = {
        {"crowded nodes, ties everywhere", 600, 35, 1.0, 0.004, 0.01, 1},
        {"crowded nodes, three colours", 600, 35, 1.0, 0.004, 0.01, 3},
        {"ends straddling the tolerance", 500, 28, 0.5, 0.008, 0.01, 2},
        {"exact ends only", 400, 21, 1.0, 0.0, 0.0, 1},
        {"wide tolerance over near nodes", 400, 49, 0.03, 0.01, 0.05, 2},
        {"sparse nodes, few joins", 300, 49, 10.0, 0.02, 0.01, 1},
    };
    ForEachCrowdedDrawing(
        kDrawings, 4, [](const SCrowdedCase& d, const std::vector<JoinItem>& items, const std::string& name) {
            ExpectSamePlans(PlanJoins(items, d.tol), JoinPairByPair(items, d.tol), name);
        });

    // Polylines cut into pieces, the pieces shuffled and every third one drawn backwards: each
    // polyline comes back whole, as the rule takes it.
    std::mt19937 rng(11);
    std::vector<JoinItem> pieces;
    for (int line = 0; line < 40; ++line) {
        const double y = line * 0.7;
        for (int k = 0; k < 30; ++k) {
            Pt a{k * 0.3, y + 0.02 * (k % 3)}, b{(k + 1) * 0.3, y + 0.02 * ((k + 1) % 3)};
            if (pieces.size() % 3 == 0) std::swap(a, b);
            pieces.push_back({a, b, uint32_t(line % 2), true});
        }
        // Every fourth polyline closes back to its start.
        if (line % 4 == 0) pieces.push_back({{30 * 0.3, y}, {0, y}, uint32_t(line % 2), true});
    }
    std::shuffle(pieces.begin(), pieces.end(), rng);
    ExpectSamePlans(PlanJoins(pieces, 0.001), JoinPairByPair(pieces, 0.001), "cut polylines");

    // Ends exactly the tolerance apart (0.25 is exact in binary), and a star of paths from one point.
    std::vector<JoinItem> edge;
    for (int k = 0; k < 200; ++k) {
        const double x = k * 0.25;
        edge.push_back({{x, 0}, {x + 0.25, 0.25}, 0, true});
        edge.push_back({{0, 0}, {std::cos(k * 0.1) * 5, std::sin(k * 0.1) * 5}, 0, true});
    }
    for (double tol : {0.25, 0.2499999, 0.0})
        ExpectSamePlans(PlanJoins(edge, tol), JoinPairByPair(edge, tol),
                        "tolerance edge " + std::to_string(tol));
}

// Float ends plan as the same ends in doubles: crowded nodes with ties, ends at the tolerance
// (0.25 and its float neighbours), a wide tolerance, colours and single points.
TEST(Join, FloatEndsPlanAsTheirDoubles) {
    const SCrowdedCase kDrawings[] = {
        {"crowded nodes, three colours", 600, 35, 1.0, 0.004, 0.01, 3},
        {"ends straddling the tolerance", 500, 28, 0.5, 0.008, 0.01, 2},
        {"exact ends only", 400, 21, 1.0, 0.0, 0.0, 1},
        {"wide tolerance over near nodes", 400, 49, 0.03, 0.01, 0.05, 2},
        {"ends a quarter apart", 400, 21, 0.25, 0.0, 0.25, 1},
    };
    ForEachCrowdedDrawing(kDrawings, 3,
                          [](const SCrowdedCase& d, std::vector<JoinItem> doubles, const std::string& name) {
                              std::vector<JoinItemF> floats;
                              for (JoinItem& it : doubles) {
                                  const JoinItemF f{float(it.first.x), float(it.first.y), float(it.last.x),
                                                    float(it.last.y),  it.colour,         it.joinable};
                                  it.first = {f.firstX, f.firstY};
                                  it.last = {f.lastX, f.lastY};
                                  floats.push_back(f);
                              }
                              ExpectSamePlans(PlanJoins(floats, d.tol), JoinPairByPair(doubles, d.tol), name);
                          });
}

TEST(Trim, TableOfCases) {
    const Figure square{Square(0, 0, 10), true};
    // A line crossing the square: its two end parts.
    auto r = TrimFigures({{Contour{{-5, 5}, {15, 5}}, false}}, {square});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].closed);
    ExpectBounds(r[0].pts, -5, 5, 5, 0);
    ExpectBounds(r[1].pts, 10, 5, 5, 0);
    // A closed octagon around (10, 5) overlapping the square's right edge: one open arc,
    // running from crossing to crossing through the figure's start.
    Contour oct;
    for (int k = 0; k < 8; ++k)
        oct.push_back({10 + 3 * std::cos(k * M_PI / 4), 5 + 3 * std::sin(k * M_PI / 4)});
    r = TrimFigures({{oct, true}}, {square});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].closed);
    for (const Pt& p : r[0].pts) EXPECT_GE(p.x, 10 - 1e-9);
    EXPECT_NEAR(r[0].pts.front().x, 10, 1e-9);
    EXPECT_NEAR(r[0].pts.back().x, 10, 1e-9);
    // Wholly outside, no crossing: nothing.
    EXPECT_TRUE(TrimFigures({{Square(20, 0, 2), true}}, {square}).empty());
    // Wholly inside: nothing either.
    EXPECT_TRUE(TrimFigures({{Contour{{2, 2}, {3, 3}}, false}}, {square}).empty());
}

TEST(Trim, FiguresAreSplitSeparately) {
    // Two figures of one shape: a line crossing the square and a separate line outside it.
    // Run together, a bogus segment would join them and cross the square as well.
    const Figure square{Square(0, 0, 10), true};
    const auto r =
        TrimFigures({{Contour{{-5, 2}, {15, 2}}, false}, {Contour{{-5, 20}, {-5, 30}}, false}}, {square});
    ASSERT_EQ(r.size(), 3u);
    ExpectBounds(r[2].pts, -5, 20, 0, 10);
    for (const TrimPiece& p : r)
        for (const Pt& q : p.pts) {
            EXPECT_FALSE(q.x > 0 && q.x < 10 && q.y > 0 && q.y < 10);
        }
}

namespace {

OrderRecord Rec(const Contour& c, bool closed) {
    return {c, BoundsOf(c), closed};
}

}  // namespace

TEST(Order, NearestNeighbour) {
    // An open path is entered at its nearer end and left at the other; a closed one at the foot.
    std::vector<OrderRecord> recs = {Rec(Square(50, 0, 10), true), Rec(Contour{{30, 0}, {10, 0}}, false),
                                     Rec(Square(100, 0, 1), true)};
    Pt end;
    EXPECT_EQ(NearestOrder(recs, {0, 0}, &end), (std::vector<int>{1, 0, 2}));
    EXPECT_NEAR(end.x, 100, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);
    EXPECT_TRUE(NearestOrder({}, {0, 0}).empty());
}

TEST(Order, TiesGoToTheVerticallyNearerBox) {
    // Both 5 mm from (0, 0); the second box's centre lies at the point's height.
    std::vector<OrderRecord> recs = {Rec(Square(-2, 5, 4), true), Rec(Square(5, -2, 4), true)};
    EXPECT_EQ(NearestOrder(recs, {0, 0})[0], 1);
    // Equal vertical distances: the first in list order stays.
    std::vector<OrderRecord> same = {Rec(Square(5, -2, 4), true), Rec(Square(-9, -2, 4), true)};
    EXPECT_EQ(NearestOrder(same, {0, 0})[0], 0);
}

TEST(Order, ClosingEdgeAndTrueBoxDistanceCount) {
    // The square's nearest edge is its closing edge (last point back to the first).
    const Contour sq = {{10, 10}, {10, 0}, {20, 0}, {20, 10}};  // closing edge (20,10)->(10,10)
    Pt exit;
    EXPECT_NEAR(DistanceToRecord(Rec(sq, true), {15, 12}, &exit), 2, 1e-9);
    EXPECT_NEAR(exit.x, 15, 1e-9);
    // A record whose box corner on the point's side is far but whose box edge is near must
    // not be skipped: the long bar below is 1 mm away, the small square 3 mm.
    std::vector<OrderRecord> recs = {Rec(Square(3, 0, 1), true),
                                     Rec(Contour{{-100, -1}, {100, -1}, {100, -2}, {-100, -2}}, true)};
    EXPECT_EQ(NearestOrder(recs, {0, 0})[0], 1);
    EXPECT_DOUBLE_EQ(DistanceToBox({0, 0, 10, 10}, {5, 5}), 0);
    EXPECT_DOUBLE_EQ(DistanceToBox({0, 0, 10, 10}, {13, 14}), 5);
}

namespace {

// Records that exercise every rule of the pick: a grid of equal squares (many exactly equal
// distances), some moved by less than the tie distance, open paths, single points, records
// without points, records whose curve control points lie outside their bounds or whose bounds
// reach beyond their points, records of many points, all in a shuffled order.
std::vector<OrderRecord> OrderScene(std::mt19937& rng) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int cols = 3 + pick(14), rows = 3 + pick(14);
    const double pitch = 5 + pick(3), side = 1 + pick(4);
    std::vector<OrderRecord> v;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double x = c * pitch, y = r * pitch;
            if (pick(4) == 0) (pick(2) ? x : y) += (pick(9) - 4) * 2.5e-7;  // within the tie distance
            OrderRecord rec = Rec(Square(x, y, side), true);
            switch (pick(12)) {
                case 0:
                    rec = Rec(Contour{{x, y}, {x + side, y + side}, {x + side, y}}, false);
                    break;
                case 1:
                    rec = Rec(Contour{{x + side / 2, y + side / 2}}, pick(2) == 0);
                    break;
                case 2:
                    rec.pts.clear();
                    if (pick(2)) rec.bounds = {};
                    break;
                case 3:  // a curve: control points beyond the bounds of the curve
                    rec.pts = {{x, y},
                               {x - side, y + side / 2},
                               {x - side, y + side},
                               {x, y + side},
                               {x + side, y + side}};
                    break;
                case 4:
                    rec.bounds = {x - 1, y - 2, side + 2, side + 3};
                    break;
                case 5:
                    if (pick(3) == 0)
                        rec.pts = Square(x + 2 * pitch, y, side);  // points away from the bounds
                    break;
                default:
                    break;
            }
            v.push_back(rec);
        }
    // Now and then records of many points: each of their edges cut into pieces.
    if (pick(3) == 0)
        for (OrderRecord& r : v) {
            if (r.pts.size() < 2 || pick(3) != 0) continue;
            const int pieces = 2 + pick(30);
            Contour many;
            for (size_t i = 0; i < r.pts.size(); ++i) {
                const Pt a = r.pts[i], b = r.pts[(i + 1) % r.pts.size()];
                const int upTo = i + 1 < r.pts.size() || r.closed ? pieces : 1;
                for (int k = 0; k < upTo; ++k)
                    many.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
            }
            r.pts = many;
        }
    // Copies bit for bit: of a few records a few times, or of one many times (a heap of them at
    // one point); now and then the whole drawing shrunk to a few tie distances or less.
    const size_t made = v.size();
    switch (pick(3)) {
        case 1:
            for (int k = 1 + pick(8); k > 0; --k) {
                const OrderRecord copied = v[static_cast<size_t>(pick(static_cast<int>(made)))];
                for (int c = 1 + pick(4); c > 0; --c) v.push_back(copied);
            }
            break;
        case 2: {
            const OrderRecord copied = v[static_cast<size_t>(pick(static_cast<int>(made)))];
            for (int c = 10 + pick(40); c > 0; --c) v.push_back(copied);
            break;
        }
        default:
            break;
    }
    if (pick(5) == 0) {
        const double scale = pick(2) ? 1e-7 : 3e-7;
        for (OrderRecord& r : v) {
            for (Pt& q : r.pts) q = {q.x * scale, q.y * scale};
            r.bounds = {r.bounds.x * scale, r.bounds.y * scale, r.bounds.w * scale, r.bounds.h * scale};
        }
    }
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

// n records: squares `side` wide on a pitch of twice that, in rows of 20.
std::vector<OrderRecord> SquareGrid(int n, double side) {
    std::vector<OrderRecord> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Rec(Square((i % 20) * 2 * side, (i / 20) * 2 * side, side), true));
    return v;
}

// n records at `points` points 10 mm apart, the points taken in turn: copies of one square, or
// lines that all start at the point and leave it in directions of their own.
std::vector<OrderRecord> Clusters(int n, int points, bool copies) {
    std::vector<OrderRecord> v;
    for (int i = 0; i < n; ++i) {
        const double x = (i % points) * 10.0, a = 0.1 * (i / points);
        v.push_back(copies ? Rec(Square(x, 0, 4), true)
                           : Rec(Contour{{x, 0}, {x + 3 * std::cos(a), 3 * std::sin(a)}}, false));
    }
    return v;
}

// n circles of `points` points, 8 mm across, on a 10 mm pitch in rows of 20.
std::vector<OrderRecord> Circles(int n, int points) {
    std::vector<OrderRecord> v;
    for (int i = 0; i < n; ++i) {
        Contour c;
        for (int k = 0; k < points; ++k) {
            const double a = 2 * M_PI * k / points;
            c.push_back({(i % 20) * 10.0 + 4 * std::cos(a), (i / 20) * 10.0 + 4 * std::sin(a)});
        }
        v.push_back(Rec(c, true));
    }
    return v;
}

// The work the indexed nearest order counts for recs from (-5, -5), and the plain walk's, once
// both gave the same order and exit.
std::pair<size_t, size_t> IndexedAndPlainWork(const std::vector<OrderRecord>& recs) {
    Pt want, got;
    size_t before = vl::work::Charged();
    const std::vector<int> order = NearestOrderByScan(recs, {-5, -5}, &want);
    const size_t plain = vl::work::Charged() - before;
    before = vl::work::Charged();
    EXPECT_EQ(NearestOrder(recs, {-5, -5}, &got), order);
    const size_t indexed = vl::work::Charged() - before;
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    return {indexed, plain};
}

}  // namespace

TEST(Order, CoincidingRecordsCostNoMoreThanThePlainWalk) {
    // Records at one point tie at every pick. A pick that takes every tied record in through the
    // index (and sorts them into list order) costs more than the plain scan of all the records;
    // copies are taken in list order without that, and a pick the index cannot make cheaper
    // scans. The work allows the index's few tries on a drawing where it cannot help.
    const int n = 400;
    const struct {
        const char* name;
        std::vector<OrderRecord> recs;
    } kCases[] = {
        {"identical squares", std::vector<OrderRecord>(n, Rec(Square(10, 10, 4), true))},
        {"identical open lines", std::vector<OrderRecord>(n, Rec(Contour{{10, 10}, {20, 15}}, false))},
        {"a drawing smaller than the tie distance", SquareGrid(n, 1e-7)},
        {"clusters of copies", Clusters(n, 5, true)},
        {"clusters of lines from a point", Clusters(n, 5, false)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto [indexed, plain] = IndexedAndPlainWork(c.recs);
        EXPECT_LE(indexed, plain + plain / 50) << "indexed " << indexed << ", plain " << plain;
    }
}

TEST(Order, ManyPointRecordsCostNoMoreThanThePlainWalk) {
    // The work counts the points each distance reads. The plain scan passes over a record whose
    // box lies farther than the best distance so far, so a record of many points costs it its
    // points only where it lies near; the index must measure no more of them, whatever the order
    // of the list: measuring every live record of each leaf the search opens costs several times
    // the plain walk's work. Listed in cut order, the plain scan measures least.
    const std::vector<OrderRecord> grid = Circles(200, 256);
    std::vector<OrderRecord> cutOrder;
    for (int i : NearestOrderByScan(grid, {-5, -5})) cutOrder.push_back(grid[static_cast<size_t>(i)]);
    std::vector<OrderRecord> shuffled = grid;
    std::mt19937 rng(5);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    const struct {
        const char* name;
        const std::vector<OrderRecord>& recs;
    } kCases[] = {{"listed in cut order", cutOrder}, {"listed by rows", grid}, {"shuffled", shuffled}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto [indexed, plain] = IndexedAndPlainWork(c.recs);
        EXPECT_LE(indexed, plain) << "indexed " << indexed << ", plain " << plain;
    }
}

TEST(Order, NearestOrderEqualsThePlainWalk) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        const std::vector<OrderRecord> recs = OrderScene(rng);
        const Pt starts[] = {
            {0, 0}, {-30, 17}, {static_cast<double>(rng() % 60), static_cast<double>(rng() % 60)}};
        for (const Pt& start : starts) {
            Pt want, got;
            const std::vector<int> order = NearestOrderByScan(recs, start, &want);
            ASSERT_EQ(NearestOrder(recs, start, &got), order);
            ASSERT_EQ(got.x, want.x);
            ASSERT_EQ(got.y, want.y);
        }
    }
}

TEST(Order, TableOfOrders) {
    // The records a case describes, then unit squares along y = 100 at x = 0, 10, 20, ... up to
    // 16 records.
    const auto filled = [](std::vector<OrderRecord> first) {
        for (int x = 0; first.size() < 16; x += 10) first.push_back(Rec(Square(x, 100, 1), true));
        return first;
    };
    // A record without points, then 15 records 1000 m away, the farthest first.
    std::vector<OrderRecord> far = {OrderRecord{}};
    for (int i = 1; i < 16; ++i) far.push_back(Rec(Square(1e6 + 10 * (15 - i), 0, 1), true));
    const struct {
        const char* name;
        std::vector<OrderRecord> recs;
        Pt start;
        std::vector<int> order;
    } kCases[] = {
        // Equal distances to four squares around the start: the ones level with it win, the
        // first of them in the list.
        {"equal distances",
         filled({Rec(Square(-1, 4, 2), true), Rec(Square(4, -1, 2), true), Rec(Square(-6, -1, 2), true),
                 Rec(Square(-1, -6, 2), true)}),
         {0, 0},
         {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Within the tie distance but not equal: the vertically nearer one still wins.
        {"near ties",
         filled({Rec(Square(0, 5, 2), true), Rec(Square(5.0000005, 0, 2), true)}),
         {0, 0},
         {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // A curve whose control point reaches towards the start beyond its bounds: nearer by
        // its points, but its bounds lie beyond the square found before it.
        {"control points",
         filled({Rec(Square(5, 0, 2), true), {Contour{{8, 0}, {3, 1}, {8, 2}}, RectD{7, 0, 1, 2}, true}}),
         {0, 1},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Records without points come after all the others, in list order.
        {"without points",
         filled({OrderRecord{}, Rec(Square(5, 0, 1), true), OrderRecord{}}),
         {0, 0},
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 2}},
        // Nothing nearer than the distance of a record without points: the first in the list,
        // whatever it is.
        {"all far", far, {0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Pt end;
        EXPECT_EQ(NearestOrder(c.recs, c.start, &end), c.order);
    }
}

namespace {

TypeList Lines(size_t n) {
    TypeList t(n, 1);
    if (n) t[0] = 0;
    return t;
}

}  // namespace

TEST(StartPoint, MinSpaceAndCross) {
    const Contour rect = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // (5, -5) is equally near the first two corners: the later one wins.
    StartChoice s = PickStartMinSpace(rect, Lines(4), true, {5, -5});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.start.y, 0, 1e-9);
    // Open path: the nearer end is the start, the other the exit.
    const Contour line = {{0, 0}, {10, 0}};
    s = PickStartMinSpace(line, Lines(2), false, {12, 0});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.exit.x, 0, 1e-9);
    // Cross: from (-10, -5) the approach to (10, 10) is 36.9 degrees off the x axis, the
    // nearest to a diagonal of the four corners.
    s = PickStartCross(rect, Lines(4), true, {-10, -5});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.start.y, 10, 1e-9);
    // On the diagonal through two corners both deviate by 0: the later one wins.
    s = PickStartCross(rect, Lines(4), true, {-10, -10});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_DOUBLE_EQ(DiagonalDeviation(M_PI / 4), 0);
    EXPECT_DOUBLE_EQ(DiagonalDeviation(M_PI), 45);
    EXPECT_DOUBLE_EQ(DiagonalDeviation(-M_PI / 2), 45);
}

TEST(StartPoint, CandidatesSkipRepeatsAndBezierControls) {
    const Contour pts = {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}};
    const TypeList types = {0, 1, 1, 3, 3, 3};
    EXPECT_EQ(CandidateVertices(pts, types), (std::vector<int>{0, 1, 5}));
}

TEST(StartPoint, CutEntersAlongTheStraightApproach) {
    // Square running counterclockwise (y up); approached from the left along y = 0: the cut
    // continues straight into the bottom edge at (0, 0), forward.
    const Contour sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    StartChoice s = PickStartCut(sq, true, {-20, 0}, {-10, 0});
    EXPECT_NEAR(s.start.x, 0, 1e-9);
    EXPECT_NEAR(s.start.y, 0, 1e-9);
    EXPECT_FALSE(s.reverse);
    EXPECT_NEAR(s.previous.x, 0, 1e-9);  // P[n-1]: the cut comes back down the left edge
    EXPECT_NEAR(s.previous.y, 10, 1e-9);
    // Approached along y = 10 from the right: straight into the top edge at (10, 10), which
    // runs forward to (0, 10).
    s = PickStartCut(sq, true, {30, 10}, {20, 10});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.start.y, 10, 1e-9);
    EXPECT_FALSE(s.reverse);
    // Approached down along x = 10 from above: the right edge run backwards from (10, 10);
    // the cut then comes back to it from (0, 10).
    s = PickStartCut(sq, true, {10, 30}, {10, 20});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.start.y, 10, 1e-9);
    EXPECT_TRUE(s.reverse);
    EXPECT_NEAR(s.previous.x, 0, 1e-9);
    EXPECT_NEAR(s.previous.y, 10, 1e-9);
    // Open path: the nearer end is entered.
    s = PickStartCut({{0, 0}, {5, 0}, {10, 0}}, false, {20, 1}, {12, 0});
    EXPECT_NEAR(s.start.x, 10, 1e-9);
    EXPECT_NEAR(s.exit.x, 0, 1e-9);
    EXPECT_NEAR(s.previous.x, 5, 1e-9);
}

TEST(StartPoint, LocateProjectsOntoTheEdge) {
    // A diamond; the click lies 1 mm beside the edge (0,-20)->(20,0) at a quarter of its
    // length. The fraction is the projection (0.25), not the x ratio of the click.
    const Contour diamond = {{0, -20}, {20, 0}, {0, 20}, {-20, 0}};
    const double h = 1 / std::sqrt(2.0);
    int index = -1;
    double t = -1;
    ASSERT_TRUE(LocatePointOnPath(diamond, Lines(4), true, {5 + h, -15 - h}, &index, &t));
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(t, 0.25, 1e-9);
    // Closing edge (-20,0)->(0,-20).
    ASSERT_TRUE(LocatePointOnPath(diamond, Lines(4), true, {-10, -10}, &index, &t));
    EXPECT_EQ(index, 3);
    EXPECT_NEAR(t, 0.5, 1e-9);
    // Near a vertex: that vertex with t = 0; far from everything: not found.
    ASSERT_TRUE(LocatePointOnPath(diamond, Lines(4), true, {20.05, 0}, &index, &t));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(t, 0);
    EXPECT_FALSE(LocatePointOnPath(diamond, Lines(4), true, {0, 0}, &index, &t));
    EXPECT_FALSE(LocatePointOnPath(diamond, Lines(4), false, {5, -15}, &index, &t));
}

TEST(StartPoint, LocateOnACurveGivesTheNearestParameter) {
    // A closed figure: quarter-circle-like Bezier from (10,0) to (0,10), then lines back.
    const Contour pts = {{0, 0}, {10, 0}, {10, 5.5228}, {5.5228, 10}, {0, 10}};
    const TypeList types = {0, 1, 3, 3, 3};
    const Pt on = BezierPoint(pts[1], pts[2], pts[3], pts[4], 0.5);
    int index = -1;
    double t = -1;
    ASSERT_TRUE(LocatePointOnPath(pts, types, true, {on.x + 0.5, on.y + 0.5}, &index, &t));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(t, 0.5, 1e-3);
}
