/*
 * Tests single shapes: making each kind, lead line records, cloning and copying, closing figures,
 * reversing direction, moving the start point, transforms, hit testing, the flattened temporary
 * path, lead line points and rounded rectangles. Polyline builds an open or closed vector shape
 * from points, and SignedArea gives a path's area with its orientation as the sign. OutlineGap
 * measures how far one outline strays from another. Together they let the geometric checks compare
 * outlines without relying on exact point lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>

#include "outside/shape/Shape.h"
#include "platform/geometry/PathChecks.h"

namespace {

using namespace pathcheck::types;

// The points go in as one run of lines; close sets the close flag instead of repeating the first
// point.
ShapePtr Polyline(std::initializer_list<PointF> pts, bool close = false) {
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
    std::vector<PointF> v(pts);
    s->GetPath()->AddLines(v.data(), static_cast<int>(v.size()));
    if (close) s->GetPath()->CloseFigure();
    return s;
}

// Uses the shoelace formula on a flattened copy (flatness 0.01), so curves count too. With y
// growing downwards, a path that runs clockwise on screen is positive. For example, (0, 0), (10,
// 0), (10, 5), (0, 5) sums 0 + 50 + 50 + 0, giving 50.
double SignedArea(const GraphicsPath& p) {
    GraphicsPath f(p);
    f.Flatten(nullptr, 0.01f);
    double a = 0;
    int n = f.GetPointCount();
    for (int i = 0; i < n; ++i) {
        const PointF& u = f.Points()[i];
        const PointF& v = f.Points()[(i + 1) % n];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a / 2;
}

// Largest distance from any sample of a's outline to b's outline (curves included).
double OutlineGap(const GraphicsPath& a, const GraphicsPath& b) {
    // The gap is one-sided: a small value says only that a lies near b, so callers check both
    // directions when both matter.
    double worst = 0;
    for (const PointF& q : pathcheck::Sample(a, 50)) worst = std::max(worst, b.DistanceToOutline(q, 0.0005f));
    return worst;
}

}  // namespace

TEST(Shape, NewShapeMakesEachKindAndRefusesUnknownOnes) {
    // Kinds 0 to 3 are accepted; each new shape starts with colour 0, unselected and unlocked.
    for (int kind = 0; kind <= 3; ++kind) {
        ShapePtr s(CShape::NewShape(kind));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetShapeType(), kind);
        EXPECT_EQ(s->GetColor(), 0u);
        EXPECT_FALSE(s->IsSelect());
        EXPECT_FALSE(s->IsLock());
    }
    EXPECT_EQ(CShape::NewShape(4), nullptr);
    EXPECT_EQ(CShape::NewShape(-1), nullptr);
    // Releasing null must pass without effect.
    CShape::Release(nullptr);
}

// Lead lines are kept only when they differ from the defaults: every record, default or not,
// comes back the same from the shape, its clone, a copy into a shape that had other lead lines
// and a saved stream, and each of them keeps its own when another changes.
TEST(Shape, LeadLinesSurviveEveryWayOfCopying) {
    auto make = [](int side, int in, double inLen, int out, double outLen) {
        SGuideLine g;
        // The commas chain five assignments into one statement.
        g.nSide = side, g.bLeadIn = in, g.dLeadInLen = inLen, g.bLeadOut = out, g.dLeadOutLen = outLen;
        return g;
    };
    auto same = [](const SGuideLine& a, const SGuideLine& b) {
        // The comparison is exact, doubles included, so 5.0000001 must survive each copy
        // unrounded.
        return a.nSide == b.nSide && a.bLeadIn == b.bLeadIn && a.dLeadInLen == b.dLeadInLen &&
               a.bLeadOut == b.bLeadOut && a.dLeadOutLen == b.dLeadOutLen;
    };
    // The cases are the default record, records that change one field at a time, one that changes
    // several fields, and a length a hair above 5.
    const SGuideLine kCases[] = {
        SGuideLine(),          make(0, 0, 5, 0, 5), make(1, 1, 5, 0, 5),         make(1, 0, 2.5, 0, 5),
        make(1, 0, 5, 1, 0.5), make(0, 1, 3, 1, 4), make(1, 0, 5, 0, 5.0000001),
    };
    // This record differs from every case, so each case must overwrite it.
    const SGuideLine other = make(0, 1, 9, 1, 9);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const SGuideLine& g = kCases[i];
        CShapeVector v;
        v.GetPath()->AddLine(0, 0, 10, 0);
        // Setting other first checks that writing a default record clears a stored non-default one
        // instead of keeping it.
        v.SetGuideLine(other);
        v.SetGuideLine(g);
        EXPECT_TRUE(same(v.GetGuideLine(), g)) << i;
        ShapePtr clone = v.Clone();
        EXPECT_TRUE(same(clone->GetGuideLine(), g)) << i;
        CShapeVector into;
        into.SetGuideLine(other);
        ASSERT_TRUE(into.Copy(&v)) << i;
        EXPECT_TRUE(same(into.GetGuideLine(), g)) << i;
        vl::ByteWriter w;
        ASSERT_TRUE(v.Save(w)) << i;
        vl::ByteReader r(w.Bytes());
        ShapePtr read(CShape::ReadShape(r));
        ASSERT_NE(read, nullptr) << i;
        EXPECT_TRUE(same(read->GetGuideLine(), g)) << i;
        // Each keeps its own.
        v.SetGuideLine(other);
        EXPECT_TRUE(same(clone->GetGuideLine(), g)) << i;
        EXPECT_TRUE(same(into.GetGuideLine(), g)) << i;
        clone->SetGuideLine(SGuideLine());
        EXPECT_TRUE(same(v.GetGuideLine(), other)) << i;
    }
}

TEST(Shape, CloneIsDeepAndIndependent) {
    CShapeVector v;
    v.SetShapeRect(RectF(0, 0, 10, 5));
    v.SetColor(RGB(255, 0, 0));
    v.Select(TRUE);
    v.Lock(TRUE);
    SGuideLine g;
    g.bLeadIn = 1;
    g.dLeadInLen = 2.5;
    v.SetGuideLine(g);
    v.SetVectorType(VECTOR_TYPE_RECT);
    ShapePtr c = v.Clone();
    ASSERT_EQ(c->GetShapeType(), SHAPE_TYPE_VECTOR);
    EXPECT_EQ(c->GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(c->IsSelect());
    EXPECT_TRUE(c->IsLock());
    EXPECT_EQ(c->GetGuideLine().dLeadInLen, 2.5);
    EXPECT_EQ(static_cast<CShapeVector*>(c.get())->GetVectorType(), VECTOR_TYPE_RECT);
    // The clone has its own path object, so the edits that follow leave v's four rectangle points,
    // position and colour alone.
    EXPECT_NE(c->GetPath(), v.GetPath());
    c->Offset(100, 0);
    c->SetColor(0);
    c->GetPath()->AddLine(0, 0, 1, 1);
    EXPECT_EQ(v.GetRect(0).X, 0);
    EXPECT_EQ(v.GetPath()->GetPointCount(), 4);
    EXPECT_EQ(v.GetColor(), RGB(255, 0, 0));

    // Groups clone their members.
    ShapePtr group(CShape::NewShape(SHAPE_TYPE_GROUP));
    CShapeGroup* gr = static_cast<CShapeGroup*>(group.get());
    gr->GetShapeList()->Add(v.Clone());
    gr->ResetPath();
    ShapePtr gc = group->Clone();
    CShapeGroup* gcr = static_cast<CShapeGroup*>(gc.get());
    ASSERT_EQ(gcr->GetShapeList()->GetCount(), 1);
    // The group clone holds a new member. Moving the group moves that member and the group's own
    // bounds together.
    EXPECT_NE(gcr->GetShapeList()->GetShape(0), gr->GetShapeList()->GetShape(0));
    gc->Offset(0, 50);
    EXPECT_EQ(gr->GetShapeList()->GetShape(0)->GetRect(0).Y, 0);
    EXPECT_EQ(gcr->GetShapeList()->GetShape(0)->GetRect(0).Y, 50);
    EXPECT_EQ(gc->GetRect(0).Y, 50);

    // Copy takes every attribute of a shape of the same kind only.
    CShapeVector other;
    EXPECT_TRUE(other.Copy(&v));
    EXPECT_EQ(other.GetPath()->GetPointCount(), 4);
    // A group is another kind, so Copy into a vector refuses it.
    EXPECT_FALSE(other.Copy(group.get()));
}

TEST(Shape, CloseTable) {
    struct Case {
        const char* name;
        std::initializer_list<PointF> pts;
        bool closedBefore;
        double tolerance;
        bool closedAfter;
    } cases[] = {
        {"ends 0.5 apart, tolerance 0.1", {{0, 0}, {10, 0}, {10, 10}, {0.5f, 0}}, false, 0.1, false},
        {"ends 0.5 apart, tolerance 0.5", {{0, 0}, {10, 0}, {10, 10}, {0.5f, 0}}, false, 0.5, true},
        {"ends far apart, -1 always closes", {{0, 0}, {10, 0}, {10, 10}}, false, -1.0, true},
        {"a single line, -1", {{0, 0}, {10, 0}}, false, -1.0, true},
        {"already closed", {{0, 0}, {10, 0}, {10, 10}}, true, 0.0, true},
        {"ends meet exactly", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapePtr s = Polyline(c.pts, c.closedBefore);
        // Ends that coincide in a figure of three or more points already count as closed, before
        // any Close call.
        bool meet = c.pts.size() >= 3 && c.pts.begin()->Equals(*(c.pts.end() - 1));
        EXPECT_EQ(s->IsClose() != 0, c.closedBefore || meet);
        // A gap of 0.5 closes only at tolerance 0.5 or more, while -1 closes any figure, even a
        // single line.
        EXPECT_EQ(s->Close(c.tolerance) != 0, c.closedAfter);
        EXPECT_EQ(s->IsClose() != 0, c.closedAfter);
        // Closing sets the flag and never appends the start point, even when the ends meet
        // exactly.
        EXPECT_EQ(s->GetPath()->GetPointCount(), static_cast<int>(c.pts.size()));  // no point added
    }
    // Two figures: only the one within the tolerance closes.
    ShapePtr two = Polyline({{0, 0}, {10, 0}, {0, 0.01f}});
    two->GetPath()->StartFigure();
    two->GetPath()->AddLine(20, 0, 30, 0);
    // The first figure ends 0.01 from its start and closes at 0.1. The second is a 10-long line
    // that stays open, so Close reports false because not every figure closed.
    EXPECT_FALSE(two->Close(0.1));
    auto figs = two->GetPath()->GetFigures();
    EXPECT_TRUE(figs[0].closed);
    EXPECT_FALSE(figs[1].closed);
    // -1 closes the remaining figure, and Close then reports true.
    EXPECT_TRUE(two->Close(-1.0));
}

TEST(Shape, ReverseDirKeepsTheStartOfAClosedFigure) {
    ShapePtr rect = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    double area = SignedArea(*rect->GetPath());
    rect->ReverseDir();
    // The start stays first and the other points follow in reverse, so the close flag stays on the
    // last point and the signed area changes sign.
    EXPECT_EQ(pathcheck::Types(*rect->GetPath()), (std::vector<BYTE>{S, L, L, L | C}));
    std::vector<PointF> want{{0, 0}, {0, 5}, {10, 5}, {10, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rect->GetPath()->Points()[i].Equals(want[i])) << i;
    EXPECT_DOUBLE_EQ(SignedArea(*rect->GetPath()), -area);

    // A closed ellipse of Bezier quarters: same start, same outline, other way round.
    CShapeVector e;
    e.SetShapeEllipse(RectF(0, 0, 20, 10));
    GraphicsPath before(*e.GetPath());
    e.ReverseDir();
    EXPECT_TRUE(e.GetPath()->Points()[0].Equals(before.Points()[0]));
    EXPECT_LT(OutlineGap(before, *e.GetPath()), 1e-3);
    // Opposite signs show the direction flipped. Reversing twice then gives back exactly the
    // original points.
    EXPECT_LT(SignedArea(*e.GetPath()) * SignedArea(before), 0);
    pathcheck::ExpectWellFormed(*e.GetPath());
    e.ReverseDir();
    for (int i = 0; i < before.GetPointCount(); ++i)
        EXPECT_TRUE(e.GetPath()->Points()[i].Equals(before.Points()[i]));

    // Open: starts at the former end.
    ShapePtr open = Polyline({{0, 0}, {5, 0}, {5, 5}});
    open->ReverseDir();
    PointF in, out;
    // In an open figure the old end (5, 5) becomes the in point and the old start (0, 0) the out
    // point.
    open->GetInAndOutPoint(in, out);
    EXPECT_TRUE(in.Equals(PointF(5, 5)));
    EXPECT_TRUE(out.Equals(PointF(0, 0)));
}

TEST(Shape, SetInPointOnABezierKeepsTheGeometry) {
    CShapeVector e;
    e.SetShapeEllipse(RectF(0, 0, 20, 10));
    GraphicsPath before(*e.GetPath());
    // Index 3 starts the second Bezier quarter, points 3 to 6 of the 13. Splitting it at t = 0.3
    // adds three points, making 16, and puts the new start at the curve's point for 0.3.
    ASSERT_TRUE(e.SetInPoint(3, 0.3));
    const GraphicsPath& after = *e.GetPath();
    EXPECT_EQ(after.GetPointCount(), 16);  // one quarter split in two
    EXPECT_TRUE(e.IsClose());
    pathcheck::ExpectWellFormed(after);
    PointF expectStart = pathcheck::BezierAt(before.Points()[3], before.Points()[4], before.Points()[5],
                                             before.Points()[6], 0.3);
    EXPECT_NEAR(after.Points()[0].X, expectStart.X, 1e-4);
    EXPECT_NEAR(after.Points()[0].Y, expectStart.Y, 1e-4);
    EXPECT_LT(OutlineGap(before, after), 1e-3);
    EXPECT_LT(OutlineGap(after, before), 1e-3);
    // The areas are compared within a relative 1e-4 because each path is flattened separately.
    EXPECT_NEAR(SignedArea(after), SignedArea(before), 1e-4 * SignedArea(before));  // flattened apart
}

TEST(Shape, SetInPointOnLinesAndRefusals) {
    ShapePtr rect = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    // Half way along the top side the start becomes (5, 0). The old start (0, 0) is kept as the
    // last point, and the close flag moves onto it.
    ASSERT_TRUE(rect->SetInPoint(0, 0.5));
    std::vector<PointF> want{{5, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};
    ASSERT_EQ(rect->GetPath()->GetPointCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(rect->GetPath()->Points()[i].Equals(want[i])) << i;
    EXPECT_EQ(rect->GetPath()->Types()[4], L | C);
    // The closing side (from the last point back to the first) is a segment too.
    ShapePtr r2 = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    // Segment 3 is the closing side from (0, 5) back to (0, 0). Its middle (0, 2.5) becomes the
    // start, and the count again grows by one.
    ASSERT_TRUE(r2->SetInPoint(3, 0.5));
    EXPECT_TRUE(r2->GetPath()->Points()[0].Equals(PointF(0, 2.5f)));
    EXPECT_EQ(r2->GetPath()->GetPointCount(), 5);

    ShapePtr open = Polyline({{0, 0}, {10, 0}, {10, 5}});
    // Only a closed figure takes a new start.
    EXPECT_FALSE(open->SetInPoint(0, 0.5));
    CShapeVector e;
    e.SetShapeEllipse(RectF(0, 0, 20, 10));
    EXPECT_FALSE(e.SetInPoint(1, 0.5));  // a control point starts no segment
    // t must lie within the segment, and index 99 lies beyond the path. Each refusal leaves the 13
    // points unchanged.
    EXPECT_FALSE(e.SetInPoint(0, 1.5));
    EXPECT_FALSE(e.SetInPoint(99, 0.5));
    EXPECT_EQ(e.GetPath()->GetPointCount(), 13);
}

TEST(Shape, TransformsFollowTheScreenConventions) {
    ShapePtr s = Polyline({{10, 0}, {20, 0}});
    // About the origin, (10, 0) goes to (0, 10).
    s->Rotate(90, PointF(0, 0));  // clockwise on screen: +x goes to +y (down)
    EXPECT_NEAR(s->GetPath()->Points()[0].X, 0, 1e-5);
    EXPECT_NEAR(s->GetPath()->Points()[0].Y, 10, 1e-5);
    s->RotateLeft(PointF(0, 0));  // back
    EXPECT_NEAR(s->GetPath()->Points()[1].X, 20, 1e-5);
    s->RotateLeft(PointF(0, 0));  // counterclockwise on screen: +x goes to -y (up)
    EXPECT_NEAR(s->GetPath()->Points()[1].Y, -20, 1e-5);
    s->RotateRight(PointF(0, 0));
    EXPECT_NEAR(s->GetPath()->Points()[1].X, 20, 1e-5);

    ShapePtr rect = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    double area = SignedArea(*rect->GetPath());
    // Mirrored about x = 5, the rectangle covers the same box. Its first point (0, 0) lands on
    // (10, 0) and the winding flips.
    rect->MirrorX(5);
    EXPECT_TRUE(rect->GetRect(0).Equals(RectF(0, 0, 10, 5)));
    EXPECT_TRUE(rect->GetPath()->Points()[0].Equals(PointF(10, 0)));
    EXPECT_DOUBLE_EQ(SignedArea(*rect->GetPath()), -area);  // the direction reverses
    // Mirrored about y = 0, the box moves to y -5..0, and this second mirror restores the original
    // winding.
    rect->MirrorY(0);
    EXPECT_TRUE(rect->GetRect(0).Equals(RectF(0, -5, 10, 5)));
    EXPECT_DOUBLE_EQ(SignedArea(*rect->GetPath()), area);

    rect->Resize(RectF(100, 200, 20, 50));
    RectF r = rect->GetRect(0);
    EXPECT_FLOAT_EQ(r.X, 100);
    EXPECT_FLOAT_EQ(r.Y, 200);
    EXPECT_FLOAT_EQ(r.Width, 20);
    EXPECT_FLOAT_EQ(r.Height, 50);
    // A flat line keeps its zero height and takes the new top.
    ShapePtr line = Polyline({{0, 3}, {10, 3}});
    // The width scales from 10 to 30. A zero height can't scale, so it stays zero at the new top y
    // = 7.
    line->Resize(RectF(5, 7, 30, 99));
    EXPECT_TRUE(line->GetRect(0).Equals(RectF(5, 7, 30, 0)));
}

TEST(Shape, HitPathUiAndTemporaryFlatList) {
    ShapePtr rect = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const double zoom = 0.1;                       // mm per pixel
    // At zoom 0.1, (50, 3) pixels is (5, 0.3) mm, 3 pixels from the top side. The hit range
    // therefore covers 3 pixels but not 6.
    EXPECT_TRUE(rect->Hit(Point(50, 3), zoom));    // 0.3 mm from the top side
    EXPECT_TRUE(rect->Hit(Point(-3, 50), zoom));   // near the closing side
    EXPECT_FALSE(rect->Hit(Point(50, 6), zoom));   // 6 pixels away
    // Hit tests only the outline, while Contains, used below, tests the inside.
    EXPECT_FALSE(rect->Hit(Point(50, 50), zoom));  // the middle of an outline shape
    // At zoom 0 nothing is hit.
    EXPECT_FALSE(rect->Hit(Point(50, 3), 0.0));
    EXPECT_TRUE(rect->Contains(PointF(5, 5)));

    // The screen path divides millimetres by zoom, so the corner (10, 10) mm becomes (100, 100)
    // pixels.
    std::unique_ptr<GraphicsPath> ui(rect->GetPathUI(zoom));
    EXPECT_NEAR(ui->Points()[2].X, 100, 1e-3);
    RectF rui = rect->GetRectUI(zoom);
    EXPECT_NEAR(rui.Width, 100, 1e-3);

    CShapeVector e;
    e.SetShapeEllipse(RectF(0, 0, 20, 20));
    // The temporary path exists only between InitPathTmp and ExitPathTmp.
    EXPECT_EQ(e.GetPathDataTmp(), nullptr);
    e.InitPathTmp();
    PathData* d = e.GetPathDataTmp();
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->Count, 13);
    EXPECT_TRUE(CShape::IsClose(*d));
    // The temporary copy is flattened: it has more points than the ellipse's 13 and no Bezier
    // point left, yet it is still closed.
    for (int i = 0; i < d->Count; ++i) EXPECT_NE(d->Types[i] & PathPointTypePathTypeMask, B);
    ShapePtr c = e.Clone();
    EXPECT_EQ(c->GetPathDataTmp(), nullptr);  // not part of a clone
    e.ExitPathTmp();
    EXPECT_EQ(e.GetPathDataTmp(), nullptr);
    int spare = 0;
    // The test only stores the pointer and reads it back; nothing here dereferences it.
    e.SetShapeTmp(reinterpret_cast<CShape*>(&spare));
    EXPECT_EQ(e.GetShapeTmp(), reinterpret_cast<CShape*>(&spare));
}

TEST(Shape, GuideLinePointsLeaveTheContourOnTheChosenSide) {
    CShapeVector v;
    v.SetShapeRect(RectF(0, 0, 20, 10));  // clockwise on screen from (0, 0)
    PointF g[4];
    // With leads off the call returns false, but it still fills g[1] with the start. GetRect(1),
    // the bounds including lead lines, then equals the plain bounds.
    EXPECT_FALSE(v.GetGuideLinePoints(g));  // lead lines off
    EXPECT_TRUE(g[1].Equals(PointF(0, 0)));
    EXPECT_TRUE(v.GetRect(1).Equals(v.GetRect(0)));
    SGuideLine line;
    line.nSide = 1;  // outer
    line.bLeadIn = 1;
    line.dLeadInLen = 3;
    line.bLeadOut = 1;
    line.dLeadOutLen = 2;
    v.SetGuideLine(line);
    // Each lead stands at right angles to its side. The 3-long lead-in meets the first side (0,
    // 0)-(20, 0), and the 2-long lead-out meets the closing side (0, 10)-(0, 0).
    ASSERT_TRUE(v.GetGuideLinePoints(g));
    EXPECT_NEAR(g[0].X, 0, 1e-5);
    EXPECT_NEAR(g[0].Y, -3, 1e-5);  // above the top side: outside
    EXPECT_TRUE(g[1].Equals(PointF(0, 0)));
    EXPECT_TRUE(g[2].Equals(PointF(0, 0)));  // a closed cut ends where it began
    EXPECT_NEAR(g[3].X, -2, 1e-5);           // left of the closing side: outside
    EXPECT_NEAR(g[3].Y, 0, 1e-5);
    line.nSide = 0;
    v.SetGuideLine(line);
    v.GetGuideLinePoints(g);
    // The inner side mirrors both leads into the rectangle, giving (0, 3) and (2, 0).
    EXPECT_NEAR(g[0].Y, 3, 1e-5);
    EXPECT_NEAR(g[3].X, 2, 1e-5);
    RectF withLeads = v.GetRect(1);
    EXPECT_TRUE(v.GetRect(0).Equals(RectF(0, 0, 20, 10)));
    EXPECT_TRUE(withLeads.Equals(RectF(0, 0, 20, 10)));  // inner leads stay inside
    line.nSide = 1;
    v.SetGuideLine(line);
    // Outer leads widen the bounds: the lead-in reaches y = -3.
    EXPECT_FLOAT_EQ(v.GetRect(1).Y, -3);
}

TEST(Shape, VectorRectangleEllipseAndRoundedCorners) {
    CShapeVector v;
    v.SetShapeRect(RectF(0, 0, 20, 10));
    EXPECT_EQ(pathcheck::Types(*v.GetPath()), (std::vector<BYTE>{S, L, L, L | C}));
    v.SetCornerRadio(2);
    EXPECT_TRUE(v.IsClose());
    EXPECT_EQ(v.GetPath()->GetPointCount(), 17);  // start, four quarter arcs, three side ends
    RectF r = v.GetRect(0);
    EXPECT_NEAR(r.Width, 20, 1e-4);
    EXPECT_NEAR(r.Height, 10, 1e-4);
    // With radius 2, the point (0.2, 0.2) falls outside the rounded corner.
    EXPECT_FALSE(v.Contains(PointF(0.2f, 0.2f)));  // the corner is cut away
    // Half of the shorter side, 10, is 5.
    v.SetCornerRadio(100);                         // clamped to half the shorter side
    EXPECT_DOUBLE_EQ(v.GetCornerRadio(), 5);
    v.SetCornerRadio(0);
    // A radius of zero gives back the plain four-point rectangle.
    EXPECT_EQ(v.GetPath()->GetPointCount(), 4);
}
