/*
 * Converts a path holding a closed ellipse followed by a two-segment open line figure to a
 * QPainterPath and back, checking bounds, fill, figure count, closure flags and point count.
 */
#include <gtest/gtest.h>

#include "platform/geometry/qt/QtPath.h"

TEST(QtPath, RoundTripKeepsFiguresCurvesAndClosure) {
    GraphicsPath p;
    p.AddEllipse(0, 0, 10, 10);
    p.AddLine(20, 0, 30, 0);
    p.AddLine(30, 0, 30, 10);
    QPainterPath q = vl::ToQPainterPath(p);
    EXPECT_NEAR(q.boundingRect().right(), 30, 1e-6);
    EXPECT_TRUE(q.contains(QPointF(5, 5)));
    GraphicsPath back;
    vl::AppendQPainterPath(back, q);
    // The two lines join one open figure because the second starts where the first ends, so the
    // round trip must give exactly the ellipse plus that figure.
    ASSERT_EQ(back.GetFigures().size(), 2u);
    EXPECT_TRUE(back.GetFigures()[0].closed);
    EXPECT_FALSE(back.GetFigures()[1].closed);
    EXPECT_EQ(back.GetPointCount(), p.GetPointCount());
}
