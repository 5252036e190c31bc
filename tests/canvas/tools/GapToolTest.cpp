// The gap tool on a live document: the gap cut around the outline point nearest to the click,
// measured along the outline; open lines split or shortened, closed figures opened, figures and
// shapes too small for the gap removed; only the figure of the cut changes; one undo step per cut;
// the preview's size; and mouse events after the document's list changed under the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolGap.h"
#include "canvas/tools/PathShapes.h"
#include "canvas/tools/ToolFixture.h"
#include "outside/shape/Shape.h"
#include "support/FigureChecks.h"

namespace {

using namespace canvastest;

void SetGapWidth(double mm) {
    canvas::Module().StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &mm);
}

// At 100 pixels per mm no snap line lies within reach of the clicks below (6 pixels), so the
// gaps fall where the clicks are.
class GapTool : public canvastest::ToolFixture {
protected:
    GapTool() : ToolFixture({"JobForge"}) {}
    void SetUp() override {
        Doc().Viewport().SetZoom(0.01);
        SetGapWidth(1.0);
        UseTool(TOOL_TYPE_GAP);
    }
    canvas::CToolGap* Gap() { return dynamic_cast<canvas::CToolGap*>(Tool()); }
};

const Pts kLine = {{0, 0}, {10, 0}};
const Pts kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const PointF A(10, 10), B(30, 10), C(30, 30), D(50, 30);

struct SGapCase {
    const char* name;
    Pts points;  // one unselected polyline figure
    bool closed;
    PointF at;
    std::vector<Pts> want;  // the shapes after the cut, in list order, each one open figure
    int steps;              // undo steps made: 0 when nothing changes
};

TEST_F(GapTool, CutsAroundTheNearestPointInOneUndoStep) {
    ASSERT_NE(Gap(), nullptr);
    EXPECT_EQ(Tool()->GetToolType(), TOOL_TYPE_GAP);
    const SGapCase cases[] = {
        {"OpenLineSplits", kLine, false, {4, 0}, {{{0, 0}, {3.5f, 0}}, {{4.5f, 0}, {10, 0}}}, 1},
        {"ShortStartPieceVanishes", kLine, false, {0.3f, 0}, {{{0.8f, 0}, {10, 0}}}, 1},
        {"ShortEndPieceVanishes", kLine, false, {9.8f, 0}, {{{0, 0}, {9.3f, 0}}}, 1},
        {"LineShorterThanTheGapGoes", {{0, 0}, {0.8f, 0}}, false, {0.4f, 0}, {}, 1},
        {"LineAsLongAsTheGapGoes", {{0, 0}, {1, 0}}, false, {0.5f, 0}, {}, 1},
        {"PolylineSplits", {A, B, C, D}, false, {30.02f, 20}, {{A, B, {30, 19.5f}}, {{30, 20.5f}, C, D}}, 1},
        // At the corner B both sides are equally near: the earlier segment is cut at B, and the
        // gap runs half along each side.
        {"AtACorner", {A, B, C, D}, false, {30, 10}, {{A, {29.5f, 10}}, {{30, 10.5f}, C, D}}, 1},
        {"ClosedSquareOpens",
         kSquare,
         true,
         {10, 5},
         {{{10, 5.5f}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 4.5f}}},
         1},
        // A closed figure whose last point repeats its first gets no second copy of it.
        {"RepeatedStartPoint",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         true,
         {10, 5},
         {{{10, 5.5f}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 4.5f}}},
         1},
        // 0.2 mm before the start point along the closing side: the gap still reaches 0.5 mm to
        // either side of the click, round the start point onto the first side.
        {"AcrossTheStartPoint",
         kSquare,
         true,
         {0, 0.2f},
         {{{0.3f, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.7f}}},
         1},
        // A square of 0.8 mm round: the gap leaves no piece of it.
        {"SquareSmallerThanTheGapGoes",
         {{0, 0}, {0.2f, 0}, {0.2f, 0.2f}, {0, 0.2f}},
         true,
         {0.2f, 0.1f},
         {},
         1},
        // Two segments of 0.3 mm cut in the middle: both pieces are shorter than half the gap.
        {"BothPiecesTooShortStay",
         {{0, 0}, {0.3f, 0}, {0.6f, 0}},
         false,
         {0.3f, 0},
         {{{0, 0}, {0.3f, 0}, {0.6f, 0}}},
         0},
    };
    for (const SGapCase& c : cases) {
        LoadShapes({MakePoly(c.points, c.closed, false)});
        Click(c.at.X, c.at.Y);
        EXPECT_EQ(Made(), c.steps) << c.name;
        ASSERT_EQ(Shapes()->GetCount(), static_cast<int>(c.want.size())) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            const CShape* s = At(static_cast<int>(i));
            EXPECT_TRUE(SamePoints(PointsOf(s), c.want[i])) << c.name << " shape " << i;
            if (c.steps == 0) continue;
            EXPECT_TRUE(AllFiguresOpen(*s->GetPath())) << c.name;
            EXPECT_TRUE(s->IsSelect()) << c.name;
        }
        if (c.steps == 0) continue;
        Exec(CANVAS_CMD_UNDO);
        ASSERT_EQ(Shapes()->GetCount(), 1) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), c.points, 0)) << c.name;
        EXPECT_EQ(canvas::PathFigures(*At(0)->GetPath()).front().closed, c.closed) << c.name;
    }
}

TEST_F(GapTool, CurvesBecomeStraightSegments) {
    // A circle narrower than the gap goes as a whole.
    LoadShapes({NewEllipseShape(5, 5, 0.3f, 0.3f).release()});
    Click(5.3f, 5.15f);
    EXPECT_EQ(Shapes()->GetCount(), 0);
    EXPECT_EQ(Made(), 1);

    LoadShapes({NewEllipseShape(20, 20, 10, 10).release()});
    Click(30, 25);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(static_cast<const CShapeVector*>(At(0))->GetVectorType(), VECTOR_TYPE_NONE);
    const GraphicsPath& p = *At(0)->GetPath();
    ASSERT_GT(p.GetPointCount(), 20);
    for (int i = 1; i < p.GetPointCount(); ++i) EXPECT_EQ(p.Types()[i] & 7, PathPointTypeLine) << i;
    EXPECT_TRUE(AllFiguresOpen(p));
    // The ends lie 0.5 mm along the circle from the click, one to either side.
    const PointF first = p.Points()[0], last = p.Points()[p.GetPointCount() - 1];
    const double chord = 2 * 5 * std::sin(0.5 / 5 / 2);
    EXPECT_NEAR(std::hypot(first.X - 30, first.Y - 25), chord, 2e-3);
    EXPECT_NEAR(std::hypot(last.X - 30, last.Y - 25), chord, 2e-3);
    EXPECT_LT((first.Y - 25) * (last.Y - 25), 0);
}

// The cut changes the figure of the nearest segment only: the other figures keep their points,
// types and closed flags, and nothing is joined across figures.
TEST_F(GapTool, CutsOnlyTheFigureOfTheNearestSegment) {
    const Pts second = {{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    LoadShapes({MakeFigures({kSquare, second})});
    const GraphicsPath before(*At(0)->GetPath());
    Click(30, 5);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    const GraphicsPath* p = At(0)->GetPath();
    canvastest::ExpectOnlySecondFigureOpened(*p);
    Pts pts = PointsOf(*p);
    EXPECT_TRUE(SamePoints(Pts(pts.begin(), pts.begin() + 4), kSquare, 0));
    EXPECT_TRUE(SamePoints(Pts(pts.begin() + 4, pts.end()),
                           {{30, 5.5f}, {30, 10}, {20, 10}, {20, 0}, {30, 0}, {30, 4.5f}}));
    EXPECT_EQ(p->Types()[4] & 7, PathPointTypeStart);
    EXPECT_EQ(Made(), 1);
    Exec(CANVAS_CMD_UNDO);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), PointsOf(before), 0));
    EXPECT_EQ(canvas::PathFigures(*At(0)->GetPath()).size(), 2u);

    // A curved figure beside the cut keeps its curve points and types exactly.
    auto* curved = new CShapeVector();
    GraphicsPath path;
    path.AddEllipse(40, 0, 10, 10);
    path.AddLines(second.data(), 4);
    path.CloseFigure();
    curved->SetPath(&path);
    LoadShapes({curved});
    const int ellipsePoints = canvas::PathFigures(path).front().Count();
    Click(30, 5);
    p = At(0)->GetPath();
    ASSERT_GE(p->GetPointCount(), ellipsePoints);
    for (int i = 0; i < ellipsePoints; ++i) {
        EXPECT_TRUE(p->Points()[i].Equals(path.Points()[i])) << i;
        EXPECT_EQ(p->Types()[i], path.Types()[i]) << i;
    }
    EXPECT_EQ(canvas::PathFigures(*p).size(), 2u);
}

TEST_F(GapTool, SplitOffPieceOfAFigureBecomesTheNextShape) {
    // A closed square and an open polyline in one shape, then a shape of its own.
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(kSquare.data(), 4);
    path.CloseFigure();
    path.StartFigure();
    const Pts open = {{20, 0}, {30, 0}, {30, 10}, {40, 10}};
    path.AddLines(open.data(), 4);
    s->SetPath(&path);
    LoadShapes({s, MakePoly({{100, 100}, {110, 100}}, false)});
    Click(30, 5);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)),
                           {kSquare[0], kSquare[1], kSquare[2], kSquare[3], {20, 0}, {30, 0}, {30, 4.5f}}));
    EXPECT_TRUE(canvas::PathFigures(*At(0)->GetPath()).front().closed);
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {{30, 5.5f}, {30, 10}, {40, 10}}));
    EXPECT_EQ(canvas::PathFigures(*At(1)->GetPath()).size(), 1u);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Made(), 1);
}

// A figure the gap leaves with fewer than two points goes; the shape goes only with its last
// figure, and is never kept with an empty path.
TEST_F(GapTool, FiguresTooSmallForTheGapGo) {
    struct SSmallCase {
        const char* name;
        std::function<void(GraphicsPath&)> small;  // the figure to cut, added after a square
        PointF at;
    };
    const SSmallCase cases[] = {
        {"ShortLine", [](GraphicsPath& p) { p.AddLine(20, 0, 20.8f, 0); }, {20.4f, 0}},
        {"SmallCircle", [](GraphicsPath& p) { p.AddEllipse(20, 0, 0.2f, 0.2f); }, {20.2f, 0.1f}},
        {"SmallSquare", [](GraphicsPath& p) { p.AddRectangle(RectF(20, 0, 0.2f, 0.2f)); }, {20.2f, 0.1f}},
    };
    for (const SSmallCase& c : cases) {
        auto* s = new CShapeVector();
        GraphicsPath path;
        path.AddLines(kSquare.data(), 4);
        path.CloseFigure();
        path.StartFigure();
        c.small(path);
        s->SetPath(&path);
        LoadShapes({s});
        Click(c.at.X, c.at.Y);
        ASSERT_EQ(Shapes()->GetCount(), 1) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), kSquare, 0)) << c.name;
        EXPECT_EQ(canvas::PathFigures(*At(0)->GetPath()).size(), 1u) << c.name;
        EXPECT_TRUE(canvas::PathFigures(*At(0)->GetPath()).front().closed) << c.name;
        EXPECT_EQ(Made(), 1) << c.name;
    }
    // The same figure as a shape of its own: the shape goes, the others stay.
    auto* small = new CShapeVector();
    GraphicsPath path;
    path.AddRectangle(RectF(20, 0, 0.2f, 0.2f));
    small->SetPath(&path);
    LoadShapes({MakePoly(kLine, false, false), small, MakePoly({{0, 20}, {10, 20}}, false)});
    Click(20.2f, 0.1f);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), kLine, 0));
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {{0, 20}, {10, 20}}, 0));
    EXPECT_EQ(Made(), 1);
    Exec(CANVAS_CMD_UNDO);
    EXPECT_EQ(Shapes()->GetCount(), 3);
}

// No selection needed, locked shapes cut too; the cut shapes become the selection.
TEST_F(GapTool, CutsAnyShapeAndSelectsThePieces) {
    LoadShapes({canvastest::MakeRect({100, 100, 10, 10, true}), MakePoly(kLine, false, false, true),
                MakePoly({{0, 20}, {10, 20}}, false, true)});
    Doc().Document().UpdateCounts();
    Click(4, 0);
    ASSERT_EQ(Shapes()->GetCount(), 4);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(At(1)->IsLock());
    EXPECT_TRUE(At(2)->IsLock());
    EXPECT_EQ(Doc().Document().GetStats().selected, 2);
    EXPECT_EQ(Made(), 1);
    // Beside every shape nothing changes and no step is made.
    Click(50, 50);
    EXPECT_EQ(Shapes()->GetCount(), 4);
    EXPECT_EQ(Made(), 1);
}

// The width comes from the panel's command at every cut; a width that is no length cuts nothing.
TEST_F(GapTool, WidthOfTheLatestCommand) {
    SetGapWidth(2.0);
    LoadShapes({MakePoly(kLine, false, false)});
    Click(4, 0);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {{0, 0}, {3, 0}}));
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {{5, 0}, {10, 0}}));
    for (double bad : {-1.0, std::nan(""), HUGE_VAL}) {
        SetGapWidth(bad);
        LoadShapes({MakePoly(kLine, false, false)});
        Mouse(MOUSE_MOVE, 4, 0);
        Click(4, 0);
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), kLine, 0)) << bad;
        EXPECT_EQ(Gap()->GapCursorRadius(), 0) << bad;
        EXPECT_EQ(Made(), 0) << bad;
    }
}

// The cut and the preview take the snapped mouse position.
TEST_F(GapTool, CutsAtTheSnappedPoint) {
    Doc().Viewport().SetZoom(0.1);
    LoadShapes({MakePoly(kLine, false, false)});
    // 3 pixels from the line's start: the cut lies on it.
    Click(0.3f, 0);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {{0.5f, 0}, {10, 0}}));
}

TEST_F(GapTool, PreviewIsACircleOfTheGapWidth) {
    Doc().Viewport().SetZoom(0.1);
    struct SRadiusCase {
        double width;
        int radius;  // pixels at 10 pixels per mm
    };
    // The diameter is the width in pixels, rounded, made even by halving.
    for (const SRadiusCase& c : {SRadiusCase{1.0, 5}, {1.05, 5}, {1.1, 5}, {0.25, 1}, {2.0, 10}, {0.0, 0}}) {
        SetGapWidth(c.width);
        EXPECT_EQ(Gap()->GapCursorRadius(), c.radius) << c.width;
    }
    const GraphicsPath mark = canvas::GapCursorPath(100, 50, 5);
    RectF box;
    mark.GetBounds(&box);
    EXPECT_TRUE(canvastest::RectNear(box, RectF(95, 45, 10, 10), 1e-3f));
    EXPECT_EQ(canvas::PathFigures(mark).size(), 3u);
    // Moving shows the preview without a repaint of the document and changes nothing.
    LoadShapes({MakePoly(kLine, false, false)});
    const int redraws = Doc().Viewport().GetRedrawCount();
    Mouse(MOUSE_MOVE, 4, 0);
    Mouse(MOUSE_MOVE, 5, 2);
    EXPECT_EQ(Doc().Viewport().GetRedrawCount(), redraws);
    EXPECT_EQ(Made(), 0);
}

TEST(TrimPolyline, WalksAlongThePolyline) {
    struct STrimCase {
        const char* name;
        Pts points;
        double distance;
        int start;  // TrimPolylineStart's index, and the point it leaves there
        PointF startPoint;
        int end;  // TrimPolylineEnd's index and point
        PointF endPoint;
    };
    const Pts corner = {{0, 0}, {1, 0}, {1, 1}};
    const STrimCase cases[] = {
        {"WithinTheFirstSegment", corner, 0.5, 0, {0.5f, 0}, 2, {1, 0.5f}},
        {"OntoTheVertex", corner, 1.0, 1, {1, 0}, 1, {1, 0}},
        {"PastTheVertex", corner, 1.5, 1, {1, 0.5f}, 1, {0.5f, 0}},
        {"LongerThanThePolyline", corner, 3.0, 2, {1, 1}, 0, {0, 0}},
        {"NoDistance", corner, 0.0, 0, {0, 0}, 2, {1, 1}},
        {"RepeatedPoint", {{0, 0}, {0, 0}, {1, 0}}, 0.5, 1, {0.5f, 0}, 2, {0.5f, 0}},
    };
    for (const STrimCase& c : cases) {
        Pts p = c.points;
        int s = canvas::TrimPolylineStart(p.data(), static_cast<int>(p.size()), c.distance);
        EXPECT_EQ(s, c.start) << c.name;
        EXPECT_TRUE(SamePoints({p[static_cast<size_t>(s)]}, {c.startPoint})) << c.name;
        p = c.points;
        int e = canvas::TrimPolylineEnd(p.data(), static_cast<int>(p.size()), c.distance);
        EXPECT_EQ(e, c.end) << c.name;
        EXPECT_TRUE(SamePoints({p[static_cast<size_t>(e)]}, {c.endPoint})) << c.name;
    }
}

// The tool keeps nothing of a list: after an undo, a command that replaces the list or a save
// that frees the history while the mouse is held, the next events commit nothing against the old
// list, and the next cut works on the current one.
TEST_F(GapTool, ListChangedUnderAHeldPress) {
    struct SChangeCase {
        const char* name;
        std::function<void()> change;
    };
    const std::string saved = folder_ / "gap.vlp";
    const SChangeCase cases[] = {
        {"Undo", [this] { ASSERT_EQ(Doc().Document().Undo(), 1); }},
        {"Delete", [this] { Exec(CANVAS_CMD_DELETE); }},
        {"SaveClearsHistory", [this, &saved] { ASSERT_TRUE(Doc().SaveProject(saved.c_str())); }},
    };
    for (const SChangeCase& c : cases) {
        LoadShapes({MakePoly(kLine, false, false), MakePoly({{0, 20}, {10, 20}}, false, false)});
        Mouse(MOUSE_MOVE, 4, 0);
        Mouse(MOUSE_LBUTTON_DOWN, 4, 0);
        ASSERT_EQ(Made(), 1) << c.name;
        ASSERT_TRUE(Tool()->IsCaptured()) << c.name;
        c.change();
        const canvas::CUndoHistory* history = Doc().Document().GetHistory();
        const int steps = Steps(), position = history->Position(), count = Shapes()->GetCount();
        Mouse(MOUSE_MOVE, 6, 0);
        Mouse(MOUSE_LBUTTON_UP, 6, 0);
        EXPECT_FALSE(Tool()->IsCaptured()) << c.name;
        EXPECT_EQ(Steps(), steps) << c.name;
        EXPECT_EQ(history->Position(), position) << c.name;
        EXPECT_EQ(Shapes()->GetCount(), count) << c.name;
        // The next cut is one step on the list as it stands.
        Click(4, 20);
        EXPECT_EQ(history->Position(), position + 1) << c.name;
        ASSERT_EQ(Shapes()->GetCount(), count + 1) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(count - 1)), {{0, 20}, {3.5f, 20}})) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(count)), {{4.5f, 20}, {10, 20}})) << c.name;
    }
}

}  // namespace
