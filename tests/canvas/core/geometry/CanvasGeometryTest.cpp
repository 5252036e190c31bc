/*
 * Checks the shape factory functions, hit testing over a shape list and the small geometry
 * helpers. Each test builds its own shapes and owns them through ShapePtr or ShapeListPtr, so the
 * tests share no state. SignedArea gives a path's orientation: it flattens a copy and applies the
 * shoelace formula, and the tests then check the sign of the result. For example, the square
 * (0,0),(10,0),(10,10),(0,10) sums to 200, which gives an area of +100, and with y growing
 * downward that square runs clockwise on screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "canvas/core/geometry/CanvasGeometry.h"

namespace {

constexpr double kPi = std::numbers::pi;

double SignedArea(const GraphicsPath& p) {
    // Flattening a copy leaves the shape's own path untouched, and it makes the curved ellipse
    // count by its outline.
    GraphicsPath f(p);
    f.Flatten(nullptr, 0.01f);
    double a = 0;
    for (int i = 0, n = f.GetPointCount(); i < n; ++i) {
        const PointF& u = f.Points()[i];
        const PointF& v = f.Points()[(i + 1) % n];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a / 2;
}

}  // namespace

TEST(ShapeFactory, RectanglesEllipsesAndRoundedRectangles) {
    struct Case {
        float w, h;
        bool made;
    } sizes[] = {{0, 5, false}, {5, -1, false}, {1.1920929e-7f, 5, false}, {0.001f, 5, true}, {10, 4, true}};
    for (const Case& c : sizes) {
        ShapePtr r(NewRectShape(1, 2, c.w, c.h));
        ShapePtr e(NewEllipseShape(1, 2, c.w, c.h));
        ShapePtr rr(NewRoundRectShape(1, 2, c.w, c.h));
        // All three factories must agree on every size.
        EXPECT_EQ(r != nullptr, c.made) << c.w << " " << c.h;
        EXPECT_EQ(e != nullptr, c.made);
        EXPECT_EQ(rr != nullptr, c.made);
    }
    ShapePtr r(NewRectShape(1, 2, 10, 4));
    EXPECT_EQ(static_cast<CShapeVector*>(r.get())->GetVectorType(), VECTOR_TYPE_RECT);
    EXPECT_TRUE(r->GetRect(0).Equals(RectF(1, 2, 10, 4)));
    // Positive shoelace area with y growing downward means clockwise on screen.
    EXPECT_GT(SignedArea(*r->GetPath()), 0);  // clockwise on screen

    // The ellipse is mirrored about its centre: same outline, counterclockwise on screen, and it
    // starts at its left end.
    ShapePtr e(NewEllipseShape(1, 2, 10, 4));
    CShapeVector* ev = static_cast<CShapeVector*>(e.get());
    EXPECT_EQ(ev->GetVectorType(), VECTOR_TYPE_ELLIPSE);
    EXPECT_EQ(e->GetPath()->GetPointCount(), 13);
    RectF b = e->GetRect(0);
    EXPECT_NEAR(b.X, 1, 1e-5);
    EXPECT_NEAR(b.Width, 10, 1e-5);
    EXPECT_LT(SignedArea(*e->GetPath()), 0);
    // The first point sits at the ellipse's left end, x = 1.
    EXPECT_NEAR(e->GetPath()->Points()[0].X, 1, 1e-5);

    ShapePtr rr(NewRoundRectShape(0, 0, 20, 8));
    EXPECT_DOUBLE_EQ(static_cast<CShapeVector*>(rr.get())->GetCornerRadio(), 2.0);
    // Unlike the rectangle and the ellipse, the rounded rectangle carries no vector type.
    EXPECT_EQ(static_cast<CShapeVector*>(rr.get())->GetVectorType(), VECTOR_TYPE_NONE);
}

TEST(ShapeFactory, RegularPolygon) {
    // The second point is 0.005 from the centre, under the 0.01 limit, so no shape is made; two
    // sides are also refused.
    EXPECT_EQ(NewIsogonShape(0, 0, 0.005f, 0, 3), nullptr);  // closer than 0.01 mm
    EXPECT_EQ(NewIsogonShape(0, 0, 10, 0, 2), nullptr);
    // Second point straight above the centre: first vertex there, then 120-degree steps.
    ShapePtr t(NewIsogonShape(0, 0, 0, -10, 3));
    ASSERT_NE(t, nullptr);
    const GraphicsPath* p = t->GetPath();
    ASSERT_EQ(p->GetPointCount(), 3);
    EXPECT_TRUE(t->IsClose());
    for (int k = 0; k < 3; ++k) {
        // The angle 3π/2 gives (0, -10), straight above on screen, and steps of 2π/3 then give
        // (8.66, 5) and (-8.66, 5).
        double a = 3 * kPi / 2 + k * 2 * kPi / 3;
        EXPECT_NEAR(p->Points()[k].X, 10 * std::cos(a), 1e-4) << k;
        EXPECT_NEAR(p->Points()[k].Y, 10 * std::sin(a), 1e-4) << k;
    }
    // An oblique second point: the first vertex lies on it within the four-decimal sine rounding.
    struct Case {
        float px, py;
    } cases[] = {{7, 3}, {-4, 6}, {-5, -5}, {2, -9}, {10, 0}, {-10, 0}, {0, 10}};
    // The cases include points on both axes and in all four quadrants; the 0.01 tolerance covers
    // the rounded sine.
    for (const Case& c : cases) {
        ShapePtr s(NewIsogonShape(0, 0, c.px, c.py, 5));
        ASSERT_NE(s, nullptr);
        PointF v = s->GetPath()->Points()[0];
        EXPECT_NEAR(v.X, c.px, 0.01) << c.px << " " << c.py;
        EXPECT_NEAR(v.Y, c.py, 0.01) << c.px << " " << c.py;
    }
}

TEST(ShapeFactory, TextShapeStartsAtThePoint) {
    SText rec;
    std::strcpy(rec.szFaceName, "DejaVu Sans");
    rec.dHeight = 8;
    // A null record and empty text both give null; otherwise the text's rectangle starts at the
    // given point.
    EXPECT_EQ(NewTextShape(nullptr, 0, 0), nullptr);
    rec.pText = const_cast<char*>("");
    EXPECT_EQ(NewTextShape(&rec, 0, 0), nullptr);
    rec.pText = const_cast<char*>("Hi");
    ShapePtr s(NewTextShape(&rec, 30, 40));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetShapeType(), SHAPE_TYPE_TEXT);
    RectF r = s->GetRect(0);
    EXPECT_NEAR(r.X, 30, 1e-3);
    EXPECT_NEAR(r.Y, 40, 1e-3);
}

TEST(HitTest, OrderAndLayerOutput) {
    ShapeListPtr owned = NewShapeList();
    CShapeList* list = owned.get();
    // Two identical rectangles share one edge; b is added after a.
    CShape* a = NewRectShape(0, 0, 10, 10).release();
    list->Add(ShapePtr(a));
    CShape* b = NewRectShape(0, 0, 10, 10).release();
    list->Add(ShapePtr(b));
    b->SetColor(RGB(255, 0, 0));
    Point onEdge(50, 0);
    const double zoom = 0.1;
    // With FALSE the later shape b wins, with TRUE the earlier a wins.
    EXPECT_EQ(HitTest(list, FALSE, onEdge, zoom), list->FindShape(b));
    EXPECT_EQ(HitTest(list, TRUE, onEdge, zoom), list->FindShape(a));
    EXPECT_EQ(HitTest(list, FALSE, Point(500, 500), zoom), -1);
    // A null list is a miss, just like a point far from every shape.
    EXPECT_EQ(HitTest(nullptr, FALSE, onEdge, zoom), -1);
    // Red's layer has its output off: never hit; groups are tried whatever their colour.
    LayerOutputTest outputs = [](COLORREF c) { return c != RGB(255, 0, 0); };
    // Red b is skipped, so a is hit even with FALSE.
    EXPECT_EQ(HitTest(list, FALSE, onEdge, zoom, outputs), list->FindShape(a));
    CShapeGroup* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->Add(NewRectShape(0, 0, 10, 10));
    g->ResetPath();
    g->SetColor(RGB(255, 0, 0));
    list->Add(ShapePtr(g));
    // The red group is added last and is still returned, because groups skip the layer-output
    // test.
    EXPECT_EQ(HitTest(list, FALSE, onEdge, zoom, outputs), list->FindShape(g));
}

TEST(GeometryHelpers, PointInRectAndDegenerateRect) {
    RectF r(0, 0, 10, 5);
    EXPECT_TRUE(PointInRect(PointF(0, 0), r));
    // The left and top edges are inside, the right edge x = 10 and the bottom edge y = 5 are
    // outside.
    EXPECT_FALSE(PointInRect(PointF(10, 2), r));  // half open
    EXPECT_FALSE(PointInRect(PointF(2, 5), r));
    // The degenerate threshold lies between about 1.19e-7 and 1e-6.
    EXPECT_TRUE(IsDegenerateRect(RectF(0, 0, 1.1920929e-7f, 4)));
    EXPECT_FALSE(IsDegenerateRect(RectF(0, 0, 1e-6f, 4)));
}

TEST(GeometryHelpers, DistanceToSegment) {
    struct Case {
        PointF q;
        double dist;
        PointF foot;
    } cases[] = {
        {{5, 3}, 3, {5, 0}},  {{14, 0}, 4, {10, 0}},  // beyond S2 on the line
        {{-3, 4}, 5, {0, 0}}, {{0, 0}, 0, {0, 0}},   {{10, 0}, 0, {10, 0}},
    };
    for (const Case& c : cases) {
        PointF foot;
        EXPECT_NEAR(DistanceToSegment(PointF(0, 0), PointF(10, 0), c.q, &foot), c.dist, 1e-6);
        EXPECT_NEAR(foot.X, c.foot.X, 1e-5);
        EXPECT_NEAR(foot.Y, c.foot.Y, 1e-5);
    }
    PointF foot;
    // On a zero-length segment the distance is to that single point: dx 3 and dy 4 give 5, and
    // foot is the point itself.
    EXPECT_NEAR(DistanceToSegment(PointF(1, 1), PointF(1, 1), PointF(4, 5), &foot), 5, 1e-9);
    EXPECT_TRUE(foot.Equals(PointF(1, 1)));
    // Points on a long oblique segment: rounding may push the squares a hair negative; the result
    // must stay a number.
    for (int i = 0; i <= 100; ++i) {
        // q = (0.3i, 0.7i) lies on the segment for every i, and i = 100 is its end (30,70).
        PointF q(0.1f * i * 3, 0.1f * i * 7);
        double d = DistanceToSegment(PointF(0, 0), PointF(30, 70), q, &foot);
        EXPECT_FALSE(std::isnan(d));
        EXPECT_FALSE(std::isnan(foot.X));
        EXPECT_LT(d, 1e-3);
    }
}

TEST(GeometryHelpers, AnglesAndTurningDirection) {
    // The -1 start value shows the out value is written: the degenerate case below returns false
    // and sets it to 0.
    double a = -1;
    EXPECT_TRUE(GetAngleAtVertex(PointF(10, 0), PointF(0, 0), PointF(0, 10), &a));
    EXPECT_NEAR(a, kPi / 2, 1e-2);  // the sine is rounded to four decimals
    EXPECT_TRUE(GetAngleAtVertex(PointF(-5, 0), PointF(0, 0), PointF(5, 0), &a));
    EXPECT_DOUBLE_EQ(a, kPi);
    EXPECT_FALSE(GetAngleAtVertex(PointF(0, 0), PointF(0, 0), PointF(5, 0), &a));
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(GetAngleAtVertex(PointF(10, 0), PointF(0, 0), PointF(-10, 1), &a));
    EXPECT_GT(a, kPi / 2);  // obtuse
    // Nearly collinear (beyond the 1e-6 test): Heron's radicand may round below zero.
    EXPECT_TRUE(GetAngleAtVertex(PointF(0, 0), PointF(1e3f, 1e-3f), PointF(2e3f, 0), &a));
    EXPECT_FALSE(std::isnan(a));

    // Only the x part of V->P2 decides the turn.
    EXPECT_TRUE(GetDirectedAngle(PointF(5, 5), PointF(0, 0), PointF(10, 0), &a));
    EXPECT_NEAR(a, kPi / 4, 1e-3);
    // The unsigned angle between (5,5) and (-10,0) is 3π/4; because the x part is negative, the
    // result is 2π minus it, 5π/4.
    EXPECT_TRUE(GetDirectedAngle(PointF(5, 5), PointF(0, 0), PointF(-10, 0), &a));
    EXPECT_NEAR(a, 2 * kPi - 3 * kPi / 4, 1e-3);
    EXPECT_TRUE(GetDirectedAngle(PointF(10, 0), PointF(0, 0), PointF(0, -10), &a));
    EXPECT_NEAR(a, kPi / 2, 1e-2);
    // For (0,0), (10,0), (0,10) the cross product is 10·10 − 0·0 = 100 > 0; swapping the last two
    // points flips its sign.
    EXPECT_TRUE(IsCounterClockwise(PointF(0, 0), PointF(10, 0), PointF(0, 10)));
    EXPECT_FALSE(IsCounterClockwise(PointF(0, 0), PointF(0, 10), PointF(10, 0)));
    // (1,5) is not perpendicular to (0,1), yet the result is exactly -1, so this is not the sine
    // between the directions; parallel directions give 0 whatever their start points or lengths.
    EXPECT_DOUBLE_EQ(UnitCross(PointF(0, 0), PointF(0, 1), PointF(0, 0), PointF(1, 5)), -1.0);
    EXPECT_DOUBLE_EQ(UnitCross(PointF(0, 0), PointF(1, 0), PointF(0, 0), PointF(1, 0)), 0.0);
    EXPECT_DOUBLE_EQ(UnitCross(PointF(0, 0), PointF(0, 1), PointF(3, 0), PointF(3, 9)), 0.0);
}
