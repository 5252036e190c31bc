/*
 * Checks the Matrix conventions: positive angles turn clockwise with y downward, a prepended step
 * acts before the existing ones, Invert round-trips or refuses a singular matrix, and a rectangle
 * maps onto a parallelogram.
 */
#include <gtest/gtest.h>

#include "platform/geometry/Matrix.h"

TEST(Matrix, PositiveRotationTurnsClockwiseOnThePage) {
    Matrix m;
    m.Rotate(90);
    PointF p = m.Map(PointF(10, 0));
    EXPECT_FLOAT_EQ(p.X, 0);
    EXPECT_FLOAT_EQ(p.Y, 10);  // y grows downwards: the right end goes to the bottom
    Matrix at;
    at.RotateAt(-90, PointF(5, 5));
    // (10, 5) lies 5 right of the centre; -90 turns it to 5 above, (5, 0).
    p = at.Map(PointF(10, 5));
    EXPECT_FLOAT_EQ(p.X, 5);
    EXPECT_FLOAT_EQ(p.Y, 0);
}

TEST(Matrix, PrependAppliesFirstAndAppendLast) {
    Matrix a;
    a.Translate(10, 0);
    a.Scale(2, 2);  // prepend: scale, then move
    // Prepend by default: (1, 1) is scaled to (2, 2), then moved to (12, 2).
    PointF p = a.Map(PointF(1, 1));
    EXPECT_FLOAT_EQ(p.X, 12);
    EXPECT_FLOAT_EQ(p.Y, 2);
    Matrix b;
    b.Translate(10, 0);
    b.Scale(2, 2, MatrixOrderAppend);  // move, then scale
    // Moved to (11, 1), then scaled to (22, 2).
    p = b.Map(PointF(1, 1));
    EXPECT_FLOAT_EQ(p.X, 22);
    EXPECT_FLOAT_EQ(p.Y, 2);
}

TEST(Matrix, InvertUndoesAndRefusesSingular) {
    Matrix m(2, 1, -1, 3, 5, 7);
    Matrix inv(m);
    ASSERT_EQ(inv.Invert(), Ok);
    PointF p = inv.Map(m.Map(PointF(3, -4)));
    EXPECT_NEAR(p.X, 3, 1e-5);
    EXPECT_NEAR(p.Y, -4, 1e-5);
    // Determinant 1 * 4 - 2 * 2 = 0.
    Matrix s(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(s.Invert(), InvalidParameter);
    float e[6];
    s.GetElements(e);
    // The refused Invert leaves the elements as they were.
    EXPECT_EQ(e[1], 2);
    // Rectangle onto parallelogram.
    PointF plg[3] = {{10, 10}, {30, 10}, {10, 50}};
    Matrix r(RectF(0, 0, 2, 4), plg);
    // The far corner goes to (30, 10) + (10, 50) - (10, 10) = (30, 50).
    p = r.Map(PointF(2, 4));
    EXPECT_FLOAT_EQ(p.X, 30);
    EXPECT_FLOAT_EQ(p.Y, 50);
}
