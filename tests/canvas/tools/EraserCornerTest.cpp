// The eraser and the corner rounding tool on a live document (10 pixels per mm): the segment or
// corner under the mouse, the edit of its one figure, the undo step, selection by click, rubber
// band and handles, and the state dropped when the document's list changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "canvas/core/CanvasModule.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolEraser.h"
#include "canvas/core/tools/ToolRoundCorner.h"
#include "canvas/tools/PathShapes.h"
#include "canvas/tools/ToolFixture.h"
#include "outside/shape/Shape.h"
#include "support/FigureChecks.h"

namespace {

using namespace canvastest;

const PointF A(10, 10), B(30, 10), C(30, 30), D(50, 30);

class Eraser : public ToolFixture {
protected:
    void SetUp() override { UseTool(TOOL_TYPE_ERASER); }
    // The double click of a real mouse: press, release, double click, release.
    void DoubleClick(float x, float y, UINT flags = 0) {
        Click(x, y, flags);
        Mouse(MOUSE_LBUTTON_DBLCLK, x, y, flags);
        Mouse(MOUSE_LBUTTON_UP, x, y, flags);
    }
    canvas::CToolEraser* Eraser_() { return static_cast<canvas::CToolEraser*>(Tool()); }
};

struct SEraseCase {
    const char* name;
    Pts points;
    bool closed;
    PointF at;
    std::vector<Pts> want;  // the shapes after the erase, in list order
};

TEST_F(Eraser, RemovesTheNearestSegmentInOneUndoStep) {
    ASSERT_EQ(Tool()->GetToolType(), TOOL_TYPE_ERASER);
    const PointF D2(10, 30);
    const SEraseCase cases[] = {
        {"MiddleSplits", {A, B, C, D}, false, {30.1f, 20}, {{A, B}, {C, D}}},
        {"FirstSegment", {A, B, C}, false, {20, 10.1f}, {{B, C}}},
        {"LastSegment", {A, B, C}, false, {29.9f, 25}, {{A, B}}},
        {"ClosedOpensThere", {A, B, C, D2}, true, {30.1f, 20}, {{C, D2, A, B}}},
        {"ClosingSegment", {A, B, C, D2}, true, {9.9f, 20}, {{A, B, C, D2}}},
        // A closed figure whose last point repeats its first gets no second copy of it.
        {"RepeatedStart", {A, B, C, D2, A}, true, {9.9f, 20}, {{A, B, C, D2}}},
    };
    for (const SEraseCase& c : cases) {
        LoadShapes({MakePoly(c.points, c.closed)});
        DoubleClick(c.at.X, c.at.Y);
        ASSERT_EQ(Shapes()->GetCount(), static_cast<int>(c.want.size())) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_TRUE(SamePoints(PointsOf(At(static_cast<int>(i))), c.want[i])) << c.name << " shape " << i;
            EXPECT_TRUE(AllFiguresOpen(*At(static_cast<int>(i))->GetPath())) << c.name;
            EXPECT_TRUE(At(static_cast<int>(i))->IsSelect()) << c.name;
        }
        EXPECT_EQ(Made(), 1) << c.name;
        EXPECT_EQ(Eraser_()->HotSegment(), nullptr) << c.name;
        Exec(CANVAS_CMD_UNDO);
        ASSERT_EQ(Shapes()->GetCount(), 1) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), c.points)) << c.name;
    }
}

TEST(EraseSegment, EquallyNearSegmentsTheEarlierGoes) {
    // On the bisector of the corner at B, as near to A-B as to B-C.
    GraphicsPath path;
    Pts pts = {A, B, C, D};
    path.AddLines(pts.data(), 4);
    canvas::SEraseResult r;
    ASSERT_TRUE(canvas::EraseSegment(path, PointF(29.75f, 10.25f), &r));
    EXPECT_TRUE(SamePoints(PointsOf(r.path), {B, C, D}));
    EXPECT_FALSE(r.hasSplit);
}

TEST_F(Eraser, LeavesWhatItMayNotErase) {
    // A single segment, a locked shape, an unselected one, and a double click beside the shape.
    LoadShapes({MakeLine(10, 10, 30, 10, true)});
    DoubleClick(20, 10);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B}));
    LoadShapes({MakePoly({A, B, C, D}, false, true, true)});
    DoubleClick(30, 20);
    EXPECT_EQ(PointsOf(At(0)).size(), 4u);
    LoadShapes({MakePoly({A, B, C, D}, false, false), MakePoly({{100, 100}, {120, 100}, {120, 120}}, false)});
    Mouse(MOUSE_LBUTTON_DBLCLK, 30, 20);
    EXPECT_EQ(PointsOf(At(0)).size(), 4u);
    DoubleClick(70, 70);
    EXPECT_EQ(Shapes()->GetCount(), 2);
    EXPECT_EQ(Made(), 0);
}

// With an unlocked shape selected, a double click erases in a selected shape whether locked or
// not (the lock keeps a shape where it is, the eraser edits its outline).
TEST_F(Eraser, ErasesInASelectedLockedShapeBesideAnUnlockedOne) {
    LoadShapes({MakePoly({A, B, C, D}, false, true, true), MakeLine(100, 100, 120, 100, true)});
    Doc().Document().UpdateCounts();
    Mouse(MOUSE_LBUTTON_DBLCLK, 30, 20);
    EXPECT_EQ(Made(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B}));
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {C, D}));
    EXPECT_TRUE(At(0)->IsLock());
}

TEST_F(Eraser, AnUnselectedShapeIsSelectedByTheFirstClick) {
    LoadShapes({MakePoly({A, B, C}, false, false)});
    Doc().Document().UpdateCounts();
    DoubleClick(20, 10);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {B, C}));
    EXPECT_EQ(Made(), 1);
}

TEST_F(Eraser, AnEllipseBecomesStraightSegments) {
    ShapePtr e = NewEllipseShape(10, 10, 20, 10);
    e->Select(TRUE);
    LoadShapes({e.release()});
    DoubleClick(30, 15);
    const GraphicsPath* p = At(0)->GetPath();
    ASSERT_GT(p->GetPointCount(), 20);
    for (int i = 1; i < p->GetPointCount(); ++i) EXPECT_EQ(p->Types()[i] & 7, PathPointTypeLine) << i;
    EXPECT_TRUE(AllFiguresOpen(*p));
    EXPECT_EQ(static_cast<const CShapeVector*>(At(0))->GetVectorType(), VECTOR_TYPE_NONE);
}

TEST_F(Eraser, EditsOnlyTheFigureOfTheSegment) {
    const Pts first = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Pts second = {{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    LoadShapes({MakeFigures({first, second})});
    DoubleClick(30.1f, 5);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    const GraphicsPath* p = At(0)->GetPath();
    canvastest::ExpectOnlySecondFigureOpened(*p);
    Pts pts = PointsOf(*p);
    EXPECT_TRUE(SamePoints(Pts(pts.begin(), pts.begin() + 4), first, 0));
    EXPECT_TRUE(SamePoints(Pts(pts.begin() + 4, pts.end()), {{30, 10}, {20, 10}, {20, 0}, {30, 0}}));

    // An open figure split in the middle: its second piece becomes the next shape; the closed
    // figure stays with the first.
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(first.data(), 4);
    path.CloseFigure();
    path.StartFigure();
    Pts open = {{20, 0}, {30, 0}, {30, 10}, {40, 10}};
    path.AddLines(open.data(), 4);
    s->SetPath(&path);
    s->Select(TRUE);
    LoadShapes({s, MakeLine(100, 100, 110, 100, false)});
    DoubleClick(30.1f, 5);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    pts = PointsOf(At(0));
    EXPECT_TRUE(SamePoints(pts, {first[0], first[1], first[2], first[3], {20, 0}, {30, 0}}));
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {{30, 10}, {40, 10}}));
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Made(), 1);
}

TEST_F(Eraser, HoverOutlinesTheNearestSegmentOfAnEditableShape) {
    LoadShapes({MakePoly({A, B, C, D}, false), MakePoly({{10, 50}, {30, 50}, {30, 70}}, false, true, true)});
    Doc().Document().UpdateCounts();
    int redraws = Doc().Viewport().GetRedrawCount();
    Mouse(MOUSE_MOVE, 30.1f, 20);
    ASSERT_NE(Eraser_()->HotSegment(), nullptr);
    EXPECT_TRUE(SamePoints(PointsOf(*Eraser_()->HotSegment()->GetPath()), {B, C}));
    Mouse(MOUSE_MOVE, 40, 30.1f);
    ASSERT_NE(Eraser_()->HotSegment(), nullptr);
    EXPECT_TRUE(SamePoints(PointsOf(*Eraser_()->HotSegment()->GetPath()), {C, D}));
    // Moving along the shape changes only the overlay, never repaints the document.
    EXPECT_EQ(Doc().Viewport().GetRedrawCount(), redraws);
    // The locked shape offers nothing; leaving the shape drops the segment with one repaint.
    Mouse(MOUSE_MOVE, 20, 50);
    EXPECT_EQ(Eraser_()->HotSegment(), nullptr);
    EXPECT_EQ(Doc().Viewport().GetRedrawCount(), redraws + 1);
    EXPECT_EQ(Made(), 0);
    // A change of the document's list drops the segment: nothing of the old list is kept.
    Mouse(MOUSE_MOVE, 30.1f, 20);
    ASSERT_NE(Eraser_()->HotSegment(), nullptr);
    Doc().Document().CommitShapeList(Shapes()->Clone(), FALSE);
    EXPECT_EQ(Eraser_()->HotSegment(), nullptr);
    // A shape moved in place (as a held arrow key moves it) is measured where it is now, and so is
    // one whose points changed in place.
    Mouse(MOUSE_MOVE, 30.1f, 20);
    Doc().Document().EditShapesInPlace()->EditShape(0)->Offset(5, 0);
    Mouse(MOUSE_MOVE, 35.1f, 20);
    ASSERT_NE(Eraser_()->HotSegment(), nullptr);
    EXPECT_TRUE(SamePoints(PointsOf(*Eraser_()->HotSegment()->GetPath()), {{B.X + 5, B.Y}, {C.X + 5, C.Y}}));
    GraphicsPath other;
    const PointF turned[] = {{A.X + 5, A.Y}, {B.X + 5, B.Y}, {C.X + 5, C.Y + 20}, {D.X + 5, D.Y}};
    other.AddLines(turned, 4);
    Doc().Document().EditShapesInPlace()->EditShape(0)->SetPath(&other);
    Mouse(MOUSE_MOVE, 35.1f, 20);
    ASSERT_NE(Eraser_()->HotSegment(), nullptr);
    EXPECT_TRUE(SamePoints(PointsOf(*Eraser_()->HotSegment()->GetPath()), {turned[1], turned[2]}));
}

TEST_F(Eraser, ClicksAndDragsOnlySelect) {
    LoadShapes(
        {MakePoly({A, B, C}, false, false), MakePoly({{100, 100}, {120, 100}, {120, 120}}, false, false)});
    Doc().Document().UpdateCounts();
    Click(20, 10);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    Drag(90, 90, 130, 130);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true}));
    // From the centre handle of the selection: neither a move nor a band.
    Drag(110, 110, 150, 150);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {{100, 100}, {120, 100}, {120, 120}}));
    // Empty canvas clears the selection.
    Click(300, 300);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false}));
    EXPECT_EQ(Made(), 0);
}

// ---- corner rounding ----

class RoundCorner : public ToolFixture {
protected:
    void SetUp() override {
        double r = 5.0;
        Exec(CANVAS_CMD_SET_CORNER_RADIUS, &r);
        UseTool(TOOL_TYPE_ROUND_CORNER);
    }
    canvas::CToolRoundCorner* Tool_() { return static_cast<canvas::CToolRoundCorner*>(Tool()); }
};

// The first and last point of the arc (the cubic run) of a path: its start is the point before
// the first curve point.
bool ArcEnds(const GraphicsPath& p, PointF* first, PointF* last) {
    int a = -1, b = -1;
    for (int i = 0; i < p.GetPointCount(); ++i)
        if ((p.Types()[i] & 7) == PathPointTypeBezier) {
            if (a < 0) a = i - 1;
            b = i;
        }
    if (a < 0) return false;
    *first = p.Points()[a];
    *last = p.Points()[b];
    return true;
}

struct SCornerCase {
    const char* name;
    Pts points;
    bool closed;
    PointF corner;
    PointF t1, t2;    // tangent points
    PointF centre;    // of the arc
    int pointsAfter;  // of the rounded figure
};

TEST_F(RoundCorner, RoundsTheCornerUnderTheMouse) {
    ASSERT_EQ(Tool()->GetToolType(), TOOL_TYPE_ROUND_CORNER);
    const Pts square = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const SCornerCase cases[] = {
        {"SquareCorner", square, true, {30, 10}, {25, 10}, {30, 15}, {25, 15}, 4 - 1 + 1 + 3},
        // A 4 mm side limits the tangent to 3.2 mm, so the radius shrinks to 3.2.
        {"ShortSide",
         {{10, 10}, {30, 10}, {30, 14}, {10, 14}},
         true,
         {30, 10},
         {26.8f, 10},
         {30, 13.2f},
         {26.8f, 13.2f},
         7},
        // The start point of a closed polygon: its sides run to the last and the second point.
        {"StartPoint", square, true, {10, 10}, {10, 15}, {15, 10}, {15, 15}, 7},
        {"LastPoint", square, true, {10, 30}, {15, 30}, {10, 25}, {15, 25}, 7},
        {"OpenPolyline", {{10, 10}, {30, 10}, {30, 30}}, false, {30, 10}, {25, 10}, {30, 15}, {25, 15}, 6},
    };
    for (const SCornerCase& c : cases) {
        LoadShapes({MakePoly(c.points, c.closed)});
        Mouse(MOUSE_MOVE, c.corner.X + 0.2f, c.corner.Y - 0.2f);
        ASSERT_NE(Tool_()->Preview(), nullptr) << c.name;
        EXPECT_EQ(Tool_()->CornerShape(), At(0)) << c.name;
        Pts before = PointsOf(At(0));
        Click(c.corner.X + 0.2f, c.corner.Y - 0.2f);
        EXPECT_EQ(Made(), 1) << c.name;
        EXPECT_EQ(Tool_()->Preview(), nullptr) << c.name;
        const GraphicsPath& p = *At(0)->GetPath();
        EXPECT_EQ(p.GetPointCount(), c.pointsAfter) << c.name;
        EXPECT_EQ(canvas::PathFigures(p).size(), 1u) << c.name;
        EXPECT_EQ(canvas::PathFigures(p)[0].closed, c.closed) << c.name;
        PointF t1, t2;
        ASSERT_TRUE(ArcEnds(p, &t1, &t2)) << c.name;
        EXPECT_TRUE(SamePoints({t1, t2}, {c.t1, c.t2})) << c.name;
        // The cubic's middle lies on the circle (within the cubic's own deviation).
        double r = std::hypot(c.t1.X - c.centre.X, c.t1.Y - c.centre.Y);
        int a = 0;
        while ((p.Types()[a + 1] & 7) != PathPointTypeBezier) ++a;
        const PointF* q = p.Points() + a;
        PointF mid((q[0].X + 3 * q[1].X + 3 * q[2].X + q[3].X) / 8,
                   (q[0].Y + 3 * q[1].Y + 3 * q[2].Y + q[3].Y) / 8);
        EXPECT_NEAR(std::hypot(mid.X - c.centre.X, mid.Y - c.centre.Y), r, 2e-3 * r) << c.name;
        EXPECT_NEAR(std::hypot(t2.X - c.centre.X, t2.Y - c.centre.Y), r, 1e-4) << c.name;
        Exec(CANVAS_CMD_UNDO);
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), before)) << c.name;
    }
}

TEST_F(RoundCorner, ArcEndsOnTheTangentPointsAtALargeRadius) {
    double r = 1000.0;
    Exec(CANVAS_CMD_SET_CORNER_RADIUS, &r);
    // A corner of 60 degrees far from the origin.
    const PointF v(2000, 1500);
    const PointF a(v.X - 3000, v.Y), b(v.X - 1500, static_cast<float>(v.Y + 1500 * std::sqrt(3.0)));
    GraphicsPath path;
    Pts pts = {a, v, b};
    path.AddLines(pts.data(), 3);
    ASSERT_TRUE(canvas::BuildFilletPath(1, path, r));
    canvas::SFillet f;
    ASSERT_TRUE(canvas::ComputeFillet(a, v, b, r, &f));
    // Tangent length r / tan(30 deg) = 1732.05 mm along each side.
    EXPECT_NEAR(std::hypot(f.t1.X - v.X, f.t1.Y - v.Y), 1000 * std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(f.radius, 1000, 1e-3);
    PointF t1, t2;
    ASSERT_TRUE(ArcEnds(path, &t1, &t2));
    EXPECT_TRUE(SamePoints({t1, t2}, {f.t1, f.t2}, 1e-4f));
    // The arc's own start and sweep reach T2 from T1 in full precision.
    double s = 0, w = 0;
    canvas::ArcAngles(f.cx, f.cy, f.t1, f.t2, &s, &w);
    EXPECT_NEAR(f.cx + f.radius * std::cos(s + w), f.t2.X, 1e-4);
    EXPECT_NEAR(f.cy + f.radius * std::sin(s + w), f.t2.Y, 1e-4);
    EXPECT_NEAR(std::fabs(w) * 180 / 3.14159265358979, 120, 1e-5);
}

TEST_F(RoundCorner, CornersThatAreNotOffered) {
    struct SNoCase {
        const char* name;
        Pts points;
        bool closed;
        PointF at;
    };
    const SNoCase cases[] = {
        {"OpenEnd", {{10, 10}, {30, 10}, {30, 30}}, false, {10, 10}},
        {"Collinear", {{10, 10}, {20, 10}, {30, 10}, {30, 30}}, false, {20, 10}},
        {"ShortSide", {{10, 10}, {30, 10}, {30, 11}, {10, 11}}, true, {30, 10}},
        // The start corner of a figure whose last point repeats the first has a side of no length.
        {"RepeatedStart", {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}, true, {10, 10}},
        {"TwoPoints", {{10, 10}, {30, 10}}, false, {30, 10}},
        {"FarFromTheCorner", {{10, 10}, {30, 10}, {30, 30}}, false, {29, 11}},
    };
    for (const SNoCase& c : cases) {
        LoadShapes({MakePoly(c.points, c.closed)});
        Mouse(MOUSE_MOVE, c.at.X, c.at.Y);
        EXPECT_EQ(Tool_()->Preview(), nullptr) << c.name;
    }
    // Beside a curve: the corner where a line meets a cubic is not offered.
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLine(10, 10, 30, 10);
    path.AddBezier(30, 10, 35, 15, 35, 25, 30, 30);
    path.AddLine(30, 30, 10, 30);
    s->SetPath(&path);
    s->Select(TRUE);
    LoadShapes({s});
    Mouse(MOUSE_MOVE, 30, 10);
    EXPECT_EQ(Tool_()->Preview(), nullptr);
    Mouse(MOUSE_MOVE, 30, 30);
    EXPECT_EQ(Tool_()->Preview(), nullptr);
    // A locked or unselected shape offers nothing.
    LoadShapes({MakePoly({{10, 10}, {30, 10}, {30, 30}}, false, true, true)});
    Mouse(MOUSE_MOVE, 30, 10);
    EXPECT_EQ(Tool_()->Preview(), nullptr);
    // No radius, or none that is a number: no arc to offer.
    LoadShapes({MakePoly({{10, 10}, {30, 10}, {30, 30}}, false)});
    for (double r : {0.0, -5.0, std::nan("")}) {
        Exec(CANVAS_CMD_SET_CORNER_RADIUS, &r);
        Mouse(MOUSE_MOVE, 30, 10);
        EXPECT_EQ(Tool_()->Preview(), nullptr) << r;
    }
    EXPECT_EQ(Made(), 0);
}

TEST_F(RoundCorner, ThePreviewFollowsTheCornerOfTheSameShape) {
    LoadShapes({MakePoly({{10, 10}, {30, 10}, {30, 12}, {40, 12}}, false)});
    // Two corners 2 mm apart; moving from one to the other previews the second.
    Mouse(MOUSE_MOVE, 30, 10);
    EXPECT_EQ(Tool_()->CornerPoint(), 1);
    Mouse(MOUSE_MOVE, 30, 12);
    EXPECT_EQ(Tool_()->CornerPoint(), 2);
    Click(30, 12);
    Pts pts = PointsOf(At(0));
    EXPECT_TRUE(SamePoints({pts[0], pts[1]}, {{10, 10}, {30, 10}}));
    EXPECT_EQ(Made(), 1);
}

TEST_F(RoundCorner, RoundsOnlyTheFigureOfTheCorner) {
    const Pts first = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Pts second = {{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    LoadShapes({MakeFigures({first, second})});
    // The second square's start corner: the end of the first figure plays no part.
    Mouse(MOUSE_MOVE, 20, 0);
    EXPECT_EQ(Tool_()->CornerPoint(), 4);
    Click(20, 0);
    const GraphicsPath& p = *At(0)->GetPath();
    std::vector<canvas::SPathFigure> figs = canvas::PathFigures(p);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_TRUE(figs[0].closed && figs[1].closed);
    Pts pts = PointsOf(p);
    EXPECT_TRUE(SamePoints(Pts(pts.begin(), pts.begin() + 4), first, 0));
    PointF t1, t2;
    ASSERT_TRUE(ArcEnds(p, &t1, &t2));
    EXPECT_TRUE(SamePoints({t1, t2}, {{20, 5}, {25, 0}}));
    EXPECT_EQ(Made(), 1);
}

TEST_F(RoundCorner, AStalePreviewCommitsNothing) {
    LoadShapes({MakePoly({{10, 10}, {30, 10}, {30, 30}}, false)});
    Mouse(MOUSE_MOVE, 30, 10);
    ASSERT_NE(Tool_()->Preview(), nullptr);
    // Another command replaces the list: the preview and its shape are dropped.
    Doc().Document().CommitShapeList(Shapes()->Clone(), FALSE);
    EXPECT_EQ(Tool_()->Preview(), nullptr);
    EXPECT_EQ(Tool_()->CornerShape(), nullptr);
    int made = Made();
    Mouse(MOUSE_LBUTTON_DOWN, 30, 10);
    EXPECT_EQ(Made(), made);
    Mouse(MOUSE_LBUTTON_UP, 30, 10);
    EXPECT_EQ(PointsOf(At(0)).size(), 3u);
}

TEST_F(RoundCorner, DragsSelectMoveAndResize) {
    Load({{100, 100, 20, 10, false}, {200, 200, 10, 10, false}});
    Doc().Document().UpdateCounts();
    // A band around the first shape selects it.
    Drag(90, 90, 130, 120);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Made(), 0);
    // The centre handle moves the selection.
    Drag(110, 105, 130, 105);
    EXPECT_TRUE(canvastest::RectNear(RectAt(0), RectF(120, 100, 20, 10), 0.02f));
    EXPECT_EQ(Made(), 1);
    // The bottom-right handle resizes it in proportion.
    Point br = Px(140, 110);
    MouseAtPixel(MOUSE_LBUTTON_DOWN, br.X + 2, br.Y + 2);
    MouseAtPixel(MOUSE_MOVE, br.X + 52, br.Y + 2);
    MouseAtPixel(MOUSE_LBUTTON_UP, br.X + 102, br.Y + 2);
    EXPECT_TRUE(canvastest::RectNear(RectAt(0), RectF(120, 100, 30, 15), 0.02f));
    EXPECT_EQ(Made(), 2);
    // A press and release on one pixel changes nothing.
    Click(130, 105);
    EXPECT_EQ(Made(), 2);
}

TEST_F(RoundCorner, DoubleClickSelectsATextAlone) {
    SText rec;
    std::strcpy(rec.szFaceName, "DejaVu Sans");
    rec.dHeight = 8;
    rec.pText = const_cast<char*>("Hi");
    ShapePtr text = NewTextShape(&rec, 30, 40);
    ASSERT_NE(text, nullptr);
    LoadShapes({MakePoly({{100, 100}, {120, 100}, {120, 120}}, false), text.release()});
    RectF box = RectAt(1);
    // On the polygon nothing changes; on the text only the text stays selected.
    Mouse(MOUSE_LBUTTON_DBLCLK, 110, 100);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    Mouse(MOUSE_LBUTTON_DBLCLK, box.X + box.Width / 2, box.Y + box.Height / 2);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Made(), 0);
}

TEST_F(RoundCorner, SelectionHandleNeedsAnUnlockedSelection) {
    Load({{100, 100, 20, 10, true, true}});
    Doc().Document().UpdateCounts();
    EXPECT_EQ(canvas::HitTestSelectionHandle(*Tool(), 110, 105), -1);
    Load({{100, 100, 20, 10, true}});
    Doc().Document().UpdateCounts();
    EXPECT_EQ(canvas::HitTestSelectionHandle(*Tool(), 110, 105), 4);
    EXPECT_EQ(canvas::HitTestSelectionHandle(*Tool(), 99.7f, 99.7f), 0);
    EXPECT_EQ(canvas::HitTestSelectionHandle(*Tool(), 120.3f, 110.3f), 8);
    EXPECT_EQ(canvas::HitTestSelectionHandle(*Tool(), 105, 105), -1);
}

}  // namespace
