// Points, segments and polygons: the distance to a segment against brute-force sampling, the
// angle at a vertex, crossings and inside tests.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/geometry/PlaneGeometry.h"

using namespace vl::geom;

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// The distance is the least distance to any point of the segment, the foot lies on the segment at
// its fraction t and is that nearest point; the ends are returned exactly.
TEST(PlaneGeometry, DistanceToSegmentIsTheLeastOverTheSegment) {
    std::mt19937 rng(38);
    std::uniform_real_distribution<double> coord(-50, 50);
    constexpr int kSamples = 2000;
    for (int i = 0; i < 300; ++i) {
        const PointD a{coord(rng), coord(rng)};
        const PointD b = i % 10 == 0 ? a : PointD{coord(rng), coord(rng)};  // some point segments
        const PointD p{coord(rng), coord(rng)};
        PointD foot;
        double t = -1;
        const double d = DistanceToSegment(a, b, p, &foot, &t);
        double sampled = Distance(a, p);
        for (int k = 1; k <= kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            sampled = std::min(sampled, Distance({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)}, p));
        }
        // Never more than the sampled least, and no less than it minus the gap between samples.
        const double step = Distance(a, b) / kSamples;
        EXPECT_LE(d, sampled + 1e-12);
        EXPECT_GE(d, sampled - step);
        ASSERT_GE(t, 0.0);
        ASSERT_LE(t, 1.0);
        EXPECT_NEAR(Distance(foot, p), d, 1e-12);
        EXPECT_NEAR(foot.x, a.x + t * (b.x - a.x), 1e-9);
        EXPECT_NEAR(foot.y, a.y + t * (b.y - a.y), 1e-9);
        if (t == 0) {
            EXPECT_TRUE(foot.x == a.x && foot.y == a.y);
        }
        if (t == 1) {
            EXPECT_TRUE(foot.x == b.x && foot.y == b.y);
        }
    }
}

TEST(PlaneGeometry, DistanceToSegmentCases) {
    struct Case {
        const char* name;
        PointD a, b, p;
        double distance;
        PointD foot;
    };
    const Case cases[] = {
        {"above the middle", {0, 0}, {10, 0}, {5, 3}, 3, {5, 0}},
        {"beyond b", {0, 0}, {10, 0}, {13, 4}, 5, {10, 0}},
        {"before a", {0, 0}, {10, 0}, {-3, -4}, 5, {0, 0}},
        {"a point segment", {1, 1}, {1, 1}, {4, 5}, 5, {1, 1}},
        {"on the segment", {0, 0}, {10, 0}, {4, 0}, 0, {4, 0}},
        {"slanted", {0, 0}, {30, 40}, {32, 1}, 25, {12, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointD foot;
        EXPECT_DOUBLE_EQ(DistanceToSegment(c.a, c.b, c.p, &foot), c.distance);
        EXPECT_NEAR(foot.x, c.foot.x, 1e-12);
        EXPECT_NEAR(foot.y, c.foot.y, 1e-12);
    }
}

TEST(PlaneGeometry, AngleAtVertex) {
    struct Case {
        const char* name;
        PointD p1, v, p2;
        std::optional<double> angle;
    };
    const Case cases[] = {
        {"right", {1, 0}, {0, 0}, {0, 1}, kPi / 2},
        {"straight through", {-1, 0}, {0, 0}, {1, 0}, kPi},
        {"arms the same", {1, 0}, {0, 0}, {1, 0}, std::nullopt},
        {"an arm of no length", {0, 0}, {0, 0}, {1, 1}, std::nullopt},
        {"obtuse", {1, 0}, {0, 0}, {-1, 1}, 3 * kPi / 4},
        {"acute", {1, 0}, {0, 0}, {1, 1}, kPi / 4},
        {"nearly straight, long arms", {0, 0}, {1000, 0.001}, {2000, 0}, kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> a = AngleAtVertex(c.p1, c.v, c.p2);
        ASSERT_EQ(a.has_value(), c.angle.has_value());
        // The sine is cut to four decimals, which costs up to 0.015 rad next to a right angle.
        if (a) {
            EXPECT_NEAR(*a, *c.angle, 0.015);
        }
    }
    // The angle does not depend on the order of the arms.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-20, 20);
    for (int i = 0; i < 100; ++i) {
        const PointD p1{coord(rng), coord(rng)}, v{coord(rng), coord(rng)}, p2{coord(rng), coord(rng)};
        const auto a = AngleAtVertex(p1, v, p2), b = AngleAtVertex(p2, v, p1);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(*a, *b, 1e-4);
        const double exact = std::fabs(
            std::remainder(std::atan2(p1.y - v.y, p1.x - v.x) - std::atan2(p2.y - v.y, p2.x - v.x), 2 * kPi));
        EXPECT_NEAR(*a, exact, 0.015);
    }
}

// Every reported crossing lies on both segments; parallel and apart segments give none.
TEST(PlaneGeometry, SegmentCrossingsLieOnBothSegments) {
    struct Case {
        const char* name;
        PointD a0, a1, b0, b1;
        bool cross;
    };
    const Case cases[] = {
        {"x", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 5}, true},
        {"short of each other", {0, 0}, {4, 4}, {0, 10}, {4, 6}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"a point segment", {5, 5}, {5, 5}, {0, 0}, {10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointD q;
        ASSERT_EQ(IntersectSegments(c.a0, c.a1, c.b0, c.b1, &q), c.cross);
        if (!c.cross) continue;
        EXPECT_LE(DistanceToSegment(c.a0, c.a1, q), 1e-9);
        EXPECT_LE(DistanceToSegment(c.b0, c.b1, q), 1e-9);
    }
}

TEST(PlaneGeometry, InsideTestsAndPolylineSegments) {
    // A square with a notch: even-odd inside, outside in the notch.
    const std::vector<PointD> notch = {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};
    EXPECT_TRUE(IsPointInPolygon(notch, {2, 5}));
    EXPECT_TRUE(IsPointInPolygon(notch, {5, 2}));
    EXPECT_FALSE(IsPointInPolygon(notch, {5, 8}));
    EXPECT_FALSE(IsPointInPolygon(notch, {12, 5}));
    EXPECT_FALSE(IsPointInPolygon({}, {0, 0}));

    const std::vector<PointD> open = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(PolylineSegments(open, false).size(), 2u);
    EXPECT_EQ(PolylineSegments(open, true).size(), 3u);
    std::vector<PointD> ring = open;
    ring.push_back({0, 0.0000005});  // ends the same point: no closing segment of no length
    EXPECT_EQ(PolylineSegments(ring, true).size(), 3u);
    EXPECT_TRUE(PolylineSegments({{1, 1}}, true).empty());
}
