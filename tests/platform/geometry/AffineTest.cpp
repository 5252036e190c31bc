// The double-precision affine map every matrix of the suite multiplies through.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/geometry/Affine.h"
#include "platform/geometry/Matrix.h"

using vl::geom::Affine;
using vl::geom::PointD;

namespace {

// Builds a map whose linear coefficients lie in [-5, 5) and whose translation lies in [-500, 500),
// so the translation dominates and stresses rounding.
Affine RandomMap(std::mt19937& rng) {
    std::uniform_real_distribution<double> v(-5, 5);
    return {v(rng), v(rng), v(rng), v(rng), 100 * v(rng), 100 * v(rng)};
}

// Compares each coordinate on its own against the same absolute tolerance.
void ExpectNear(PointD p, PointD q, double tol) {
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
}

}  // namespace

TEST(Affine, ProductAppliesTheRightFactorFirstAndInverseUndoes) {
    std::mt19937 rng(38);
    std::uniform_real_distribution<double> coord(-1000, 1000);
    for (int i = 0; i < 200; ++i) {
        const Affine m = RandomMap(rng), n = RandomMap(rng);
        const PointD p{coord(rng), coord(rng)};
        // The tolerance grows with the point's size, e.g. p = (1000, -1000) allows 2.001e-6, since
        // the absolute error of products grows with the size of their operands.
        const double scale = 1e-9 * (1 + std::fabs(p.x) + std::fabs(p.y));
        ExpectNear((m * n).Apply(p), m.Apply(n.Apply(p)), scale);
        const PointD lin = m.Linear(p), moved = m.Apply(p);
        // Apply must equal the linear part plus the translation (e, f).
        ExpectNear({lin.x + m.e, lin.y + m.f}, moved, scale);
        // Only clearly invertible maps are inverted; near-singular ones would amplify rounding
        // beyond any fixed tolerance.
        if (std::fabs(m.Det()) > 1e-3) {
            const auto inv = m.Inverse();
            ASSERT_TRUE(inv.has_value());
            ExpectNear(inv->Apply(moved), p, 1e-6 * (1 + std::fabs(p.x) + std::fabs(p.y)));
        }
    }
    // Here a*d - b*c is 1*4 - 2*2 = 0, so there is no inverse; a NaN coefficient must also yield
    // none.
    EXPECT_FALSE((Affine{1, 2, 2, 4, 0, 0}.Inverse().has_value()));
    EXPECT_FALSE((Affine{NAN, 0, 0, 1, 0, 0}.Inverse().has_value()));
}

TEST(Affine, SimilarMapsKeepCircles) {
    struct Case {
        const char* name;
        Affine m;
        bool similar;
        double scale;
    };
    const Case cases[] = {
        {"turn and move", Affine::Translate(3, 4) * Affine::Rotate(0.7), true, 1},
        {"uniform scale", Affine::Scale(2.5, 2.5), true, 2.5},
        {"mirror", Affine::Scale(-2, 2), true, 2},
        {"stretch", Affine::Scale(2, 1), false, 0},
        {"shear", Affine{1, 0, 0.5, 1, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double scale = 0;
        // IsSimilar reports its scale through the pointer; the scale is checked only for similar
        // maps.
        EXPECT_EQ(c.m.IsSimilar(&scale), c.similar);
        if (c.similar) {
            // The mirror case expects 2, not -2: the reported scale is the size factor, without
            // the flip.
            EXPECT_NEAR(scale, c.scale, 1e-12);
        }
    }
}

// The drawing Matrix keeps the same six values and multiplies through the affine product:
// prepend puts the new map first, append last, with the very same rounding.
TEST(Affine, DrawingMatrixMultipliesThroughIt) {
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) {
        const Affine a = RandomMap(rng), b = RandomMap(rng);
        const double ea[6] = {a.a, a.b, a.c, a.d, a.e, a.f}, eb[6] = {b.a, b.b, b.c, b.d, b.e, b.f};
        Matrix ma, mb;
        ma.SetElementsDouble(ea);
        mb.SetElementsDouble(eb);
        Matrix prepend = ma, append = ma;
        // Prepend must match a * b and append must match b * a. EXPECT_EQ demands bit-identical
        // results.
        prepend.Multiply(&mb, MatrixOrderPrepend);
        append.Multiply(&mb, MatrixOrderAppend);
        double got[6];
        const Affine first = a * b, last = b * a;
        prepend.GetElementsDouble(got);
        EXPECT_EQ(got[0], first.a);
        EXPECT_EQ(got[3], first.d);
        EXPECT_EQ(got[4], first.e);
        append.GetElementsDouble(got);
        EXPECT_EQ(got[1], last.b);
        EXPECT_EQ(got[2], last.c);
        EXPECT_EQ(got[5], last.f);
        double x = 0, y = 0;
        // Point mapping must also match Affine::Apply exactly.
        ma.MapDouble(1.5, -2.5, &x, &y);
        const PointD p = a.Apply({1.5, -2.5});
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
    }
}
