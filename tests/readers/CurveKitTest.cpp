/*
 * Tests that curvekit turns B-splines into chains of cubic Bezier control points. ExpectAgrees
 * compares each returned cubic with EvaluateSpline at 51 parameters over the nonempty knot
 * intervals. Degrees 1 to 3 must match to 1e-9; degrees 4 to 6 are fitted with 16 cubics per
 * interval and must match to 0.01. Fixed cases check point counts, joins, jumps and that invalid
 * splines give an empty result. The last test goes through the plugin interface, where
 * ConvertSpline hands out an SPath that FreePath releases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/CurveKitApi.h"
#include "readers/curvekit/BezierSplit.h"
#include "support/TestSupport.h"

using curvekit::Pt;

namespace {

// Bernstein form of a cubic: weights s^3, 3s^2t, 3st^2 and t^3 on the four control points b[0..3].
Pt CubicAt(const Pt* b, double t) {
    const double s = 1 - t;
    return {s * s * s * b[0].x + 3 * s * s * t * b[1].x + 3 * s * t * t * b[2].x + t * t * t * b[3].x,
            s * s * s * b[0].y + 3 * s * s * t * b[1].y + 3 * s * t * t * b[2].y + t * t * t * b[3].y};
}

// The distinct knot intervals of the valid range, in order: the pieces the cubics stand for.
std::vector<std::pair<double, double>> Intervals(int p, const std::vector<double>& U, size_t n) {
    std::vector<std::pair<double, double>> v;
    // The valid range is U[p]..U[n], so intervals start at index p; zero-length intervals from
    // repeated knots are skipped.
    for (size_t i = p; i < n; ++i)
        if (U[i + 1] > U[i]) v.push_back({U[i], U[i + 1]});
    return v;
}

// Every cubic agrees with the spline on its interval at many parameters.
void ExpectAgrees(int p, const std::vector<Pt>& pts, const std::vector<double>& U, double tol) {
    std::vector<Pt> c = curvekit::SplineToCubics(p, pts, U);
    auto iv = Intervals(p, U, pts.size());
    // Degrees above 3 are expected to come back as 16 cubics per interval; lower degrees as one.
    const int parts = p > 3 ? 16 : 1;
    // Adjacent cubics share their end point, so k cubics give 1 + 3k points; e.g. degree 3 with
    // two intervals gives 7.
    ASSERT_EQ(c.size(), 1 + 3 * iv.size() * parts) << "degree " << p;
    for (size_t k = 0; k < iv.size(); ++k) {
        for (int part = 0; part < parts; ++part) {
            // Cubic j starts at index 3j; its first point is the last point of cubic j - 1.
            const Pt* b = &c[3 * (k * parts + part)];
            for (int s = 0; s <= 50; ++s) {
                const double t = s / 50.0;
                // Maps the sub-piece and its local t onto the interval; e.g. part 3 at t 0.5 of 16
                // parts is 3.5 / 16 of the way along.
                const double lt = (part + t) / parts;
                const double u = iv[k].first + (iv[k].second - iv[k].first) * lt;
                Pt want = curvekit::EvaluateSpline(p, pts, U, u);
                Pt got = CubicAt(b, t);
                ASSERT_NEAR(got.x, want.x, tol) << "degree " << p << " piece " << k << " u " << u;
                ASSERT_NEAR(got.y, want.y, tol) << "degree " << p << " piece " << k << " u " << u;
            }
        }
    }
}

std::vector<Pt> RandomPoints(std::mt19937& rng, size_t n) {
    std::uniform_real_distribution<double> d(-100, 100);
    std::vector<Pt> v(n);
    for (Pt& q : v) q = {d(rng), d(rng)};
    return v;
}

// Knots: clamped or not, with interior knots repeated up to the degree.
std::vector<double> RandomKnots(std::mt19937& rng, int p, size_t n, bool clamped) {
    std::vector<double> U;
    std::uniform_real_distribution<double> d(0.0, 10.0);
    std::uniform_int_distribution<int> mult(1, p);
    // A spline of degree p with n points needs n + p + 1 knots.
    const size_t count = n + p + 1;
    if (clamped) U.assign(p + 1, 0.0);
    // When clamped, room is left for the p + 1 end knots at 10 appended below.
    while (U.size() + (clamped ? p + 1 : 0) < count) {
        double v = d(rng);
        // Clips the multiplicity so the knot vector never grows past count.
        int m = std::min<int>(mult(rng), count - U.size() - (clamped ? p + 1 : 0));
        for (int i = 0; i < m; ++i) U.push_back(v);
    }
    if (clamped) {
        // Only the interior is sorted; its values lie in [0, 10), so they stay between the clamped
        // ends 0 and 10.
        std::sort(U.begin() + p + 1, U.end());
        U.insert(U.end(), p + 1, 10.0);
    } else {
        std::sort(U.begin(), U.end());
    }
    return U;
}

}  // namespace

TEST(CurveKit, CubicsMatchTheSplineEverywhere) {
    std::mt19937 rng(1234);
    for (int p = 1; p <= 3; ++p) {
        for (int round = 0; round < 40; ++round) {
            // n runs from p + 1 to p + 7 points.
            const size_t n = p + 1 + round % 7;
            std::vector<Pt> pts = RandomPoints(rng, n);
            std::vector<double> U = RandomKnots(rng, p, n, round % 2 == 0);
            // Skips knot vectors whose valid range has zero length, which the converter refuses.
            if (!(U[n] > U[p])) continue;
            ExpectAgrees(p, pts, U, 1e-9);
        }
    }
}

TEST(CurveKit, HigherDegreesAreFittedClosely) {
    std::mt19937 rng(99);
    for (int p = 4; p <= 6; ++p) {
        const size_t n = p + 3;
        std::vector<Pt> pts = RandomPoints(rng, n);
        ExpectAgrees(p, pts, RandomKnots(rng, p, n, true), 0.01);
    }
}

TEST(CurveKit, PiecesAndLegs) {
    const std::vector<Pt> p4 = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    // One cubic piece: the control polygon itself.
    auto c = curvekit::SplineToCubics(3, p4, {0, 0, 0, 0, 1, 1, 1, 1});
    // A single clamped cubic interval returns its four control points as they are.
    ASSERT_EQ(c.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c[i].x, p4[i].x);

    // Two pieces; the join is the curve point at the interior knot.
    const std::vector<Pt> p5 = {{0, 0}, {1, 3}, {2, -1}, {4, 2}, {5, 0}};
    const std::vector<double> U5 = {2, 2, 2, 2, 4, 6, 6, 6, 6};
    c = curvekit::SplineToCubics(3, p5, U5);
    ASSERT_EQ(c.size(), 7u);
    Pt mid = curvekit::EvaluateSpline(3, p5, U5, 4);
    EXPECT_NEAR(c[3].x, mid.x, 1e-12);
    EXPECT_NEAR(c[3].y, mid.y, 1e-12);

    // Already Bezier pieces (interior knot of multiplicity 3): the points come back unchanged.
    const std::vector<Pt> p7 = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}};
    c = curvekit::SplineToCubics(3, p7, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
    ASSERT_EQ(c.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(c[i].x, p7[i].x, 1e-12);
        EXPECT_NEAR(c[i].y, p7[i].y, 1e-12);
    }

    // A quadratic of two pieces becomes two cubics (six legs), raised exactly.
    c = curvekit::SplineToCubics(2, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 0, 0, 1, 2, 2, 2});
    EXPECT_EQ(c.size(), 7u);

    // A jump at a knot of multiplicity p + 1 is bridged by a straight cubic.
    c = curvekit::SplineToCubics(1, {{0, 0}, {1, 0}, {5, 5}, {6, 5}}, {0, 0, 1, 1, 2, 2});
    // Degree 1 with knots 0,0,1,1,2,2 has pieces [0,1] and [1,2] and a jump from (1,0) to (5,5);
    // the straight bridge makes three cubics, 10 points, with the second piece starting at index
    // 6.
    ASSERT_EQ(c.size(), 10u);
    EXPECT_DOUBLE_EQ(c[6].x, 5);
    EXPECT_DOUBLE_EQ(c[9].x, 6);
}

TEST(CurveKit, RefusesInvalidSplines) {
    const std::vector<Pt> p4 = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    struct Case {
        const char* name;
        int degree;
        std::vector<Pt> points;
        std::vector<double> knots;
    } cases[] = {
        {"knot count", 3, p4, {0, 0, 0, 0, 1, 1, 1}},
        {"decreasing knots", 3, p4, {0, 0, 0, 1, 0, 1, 1, 1}},
        {"not finite", 3, p4, {0, 0, 0, 0, NAN, 1, 1, 1}},
        {"infinite point", 1, {{0, 0}, {INFINITY, 0}}, {0, 0, 1, 1}},
        {"all knots equal", 3, p4, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"degree 0", 0, p4, {0, 1, 2, 3}},
        {"too few points", 3, {{0, 0}, {1, 1}}, {0, 0, 0, 0, 1, 1}},
        {"huge degree", 40, p4, std::vector<double>(45, 0.0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(curvekit::SplineToCubics(c.degree, c.points, c.knots).empty()) << c.name;
}

TEST(CurveKit, PluginReturnsOneBezierPathAndFreesIt) {
    auto* kit = LoadInterfaceAs<CCurveKitApi>(vltest::BinDir() + "CurveKit.so", false);
    ASSERT_NE(kit, nullptr);
    // Four doubles per control point; the first two are the x and y of the p5 points above.
    double ctrl[] = {0, 0, 0, 1, 1, 3, 0, 1, 2, -1, 0, 1, 4, 2, 0, 1, 5, 0, 0, 1};
    double knots[] = {2, 2, 2, 2, 4, 6, 6, 6, 6};
    SSpline s;
    s.controlPoints = ctrl;
    s.controlCount = 5;
    s.knots = knots;
    s.knotCount = 9;
    SPath* out = nullptr;
    EXPECT_EQ(kit->ConvertSpline(&s, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->kind, PATH_BEZIER);
    // A single path links back to itself.
    EXPECT_EQ(out->next, out);
    // Two cubic pieces of three legs each give 6 segments; the head's prev is the last segment.
    EXPECT_EQ(CountSegments(out->segments), 6);
    EXPECT_DOUBLE_EQ(out->segments->x0, 0);
    EXPECT_DOUBLE_EQ(out->segments->prev->x1, 5);
    EXPECT_EQ(kit->FreePath(out), 0);
    EXPECT_EQ(kit->FreePath(nullptr), 0);

    s.knotCount = 8;  // wrong count
    // Preset to a non-null value so the test shows the failed conversion still returns 0 and
    // writes nullptr.
    out = reinterpret_cast<SPath*>(1);
    EXPECT_EQ(kit->ConvertSpline(&s, &out), 0);
    EXPECT_EQ(out, nullptr);
    UnloadInterface(kit);
}
