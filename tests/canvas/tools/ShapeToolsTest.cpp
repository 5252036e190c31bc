// The shape, line, measuring, start-point and gallery drag tools on a live document.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/CanvasModule.h"
#include "canvas/core/GalleryOwner.h"
#include "canvas/core/tools/ToolDrag.h"
#include "canvas/core/tools/ToolMeasure.h"
#include "canvas/core/tools/ToolPolyline.h"
#include "canvas/tools/ToolFixture.h"
#include "interfaces/AlgorithmApi.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::kCtrl;
using canvastest::MakeLine;
using canvastest::RectNear;
using canvastest::ToolFixture;

class ShapeTools : public ToolFixture {};

struct SRectCase {
    const char* name;
    int tool;
    UINT flags;
    RectF want;
};

// Each case reloads the document and draws one shape, so the shape under test is always at index
// 1. The drag runs from (50,40) back to (10,20), so the expected box is normalised to X 10, Y 20,
// width 40, height 20.
TEST_F(ShapeTools, RectangleKindsFromADrag) {
    // The drawing colour is set to red so every rectangle kind can be checked for it; the polygon
    // test below expects the opposite.
    canvas::Module().ChangeSettings([](canvas::SSharedSettings& s) { s.drawColor = RGB(255, 0, 0); });
    const SRectCase cases[] = {
        {"Rectangle", TOOL_TYPE_RECT, 0, {10, 20, 40, 20}},
        {"SquareWithCtrl", TOOL_TYPE_RECT, kCtrl, {10, 20, 20, 20}},
        {"Ellipse", TOOL_TYPE_ELLIPSE, 0, {10, 20, 40, 20}},
        {"RoundRect", TOOL_TYPE_ROUND_RECT, 0, {10, 20, 40, 20}},
    };
    for (const SRectCase& c : cases) {
        // One selected shape is loaded first, so the new shape must take the selection from it:
        // the expected pattern is {false, true}.
        Load({{300, 300, 10, 10, true}});
        UseTool(c.tool);
        Drag(50, 40, 10, 20, c.flags);
        ASSERT_EQ(Shapes()->GetCount(), 2) << c.name;
        EXPECT_TRUE(RectNear(RectAt(1), c.want)) << c.name;
        EXPECT_EQ(Selection(), (std::vector<bool>{false, true})) << c.name;
        EXPECT_EQ(At(1)->GetColor(), RGB(255, 0, 0)) << c.name;
        EXPECT_EQ(Made(), 1) << c.name;
    }
    // The last case run is the round rectangle, so index 1 still holds it here.
    auto* round = static_cast<const CShapeVector*>(At(1));
    EXPECT_NEAR(round->GetCornerRadio(), 5.0, 1e-4);
    // A drag that ends on its start pixel, or a flat one, makes nothing.
    Load({});
    UseTool(TOOL_TYPE_RECT);
    // This drag moves only 0.02 in each direction; the next one, from (50,40) to (90,40), has zero
    // height. Neither may add a shape or a step.
    Drag(50, 40, 50.02f, 40.02f);
    Drag(50, 40, 90, 40);
    EXPECT_EQ(Shapes()->GetCount(), 0);
    EXPECT_EQ(Made(), 0);
}

TEST_F(ShapeTools, RectangleCornerSnapsToAnEdge) {
    Load({{100, 100, 20, 20}});
    UseTool(TOOL_TYPE_RECT);
    Drag(50, 50, 99.7f, 80);  // 3 pixels short of the other shape's left edge
    // The expected width of 50 puts the corner at x 100, the other shape's left edge, and not at
    // 99.7. The height of 30 is left as dragged.
    EXPECT_TRUE(RectNear(RectAt(1), RectF(50, 50, 50, 30)));
}

TEST_F(ShapeTools, PolygonFromCentreToVertex) {
    canvas::Module().ChangeSettings([](canvas::SSharedSettings& s) { s.drawColor = RGB(255, 0, 0); });
    Load({});
    int sides = 5;
    // The side count is sent as a command before the tool is chosen, and the tool reads it when
    // the drag ends.
    Exec(CANVAS_CMD_SET_POLYGON_SIDES, &sides);
    UseTool(TOOL_TYPE_ISOGON);
    // The drag runs from the centre (0,0) to the vertex (10,0), so every point must lie at radius
    // 10 and one of them must be (10,0).
    Drag(0, 0, 10, 0);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    PathData d;
    At(0)->GetPath()->GetPathData(&d);
    bool vertex = false;
    for (int i = 0; i < d.Count; ++i) {
        EXPECT_NEAR(std::hypot(d.Points[i].X, d.Points[i].Y), 10.0, 1e-3);
        vertex = vertex || (std::fabs(d.Points[i].X - 10) < 1e-3 && std::fabs(d.Points[i].Y) < 1e-3);
    }
    EXPECT_TRUE(vertex);
    // Five sides give exactly five path points, with no repeated closing point.
    EXPECT_EQ(d.Count, 5);
    EXPECT_NE(At(0)->GetColor(), RGB(255, 0, 0));  // the factory's colour, not the drawing colour
}

TEST_F(ShapeTools, TextToolDoubleClicks) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    std::vector<PointF> newAt;
    int edits = 0;
    ui.newText = [&](canvas::CCanvas*, float x, float y) {
        newAt.emplace_back(x, y);
        return false;
    };
    ui.editText = [&](canvas::CCanvas* doc) {
        ++edits;
        EXPECT_EQ(doc->Document().GetShapes()->GetFirstSelectedShape()->GetShapeType(), SHAPE_TYPE_TEXT);
        return false;
    };
    SText t;
    std::string hello = "Hi";
    t.pText = hello.data();
    std::snprintf(t.szFaceName, sizeof t.szFaceName, "Arial");
    t.dHeight = 10;
    auto* text = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    text->SetText(t);
    // Moves the text so that the top-left of its box sits at (200,200), well away from the
    // rectangle.
    text->Offset(200 - text->GetRect(0).X, 200 - text->GetRect(0).Y);
    LoadShapes({canvastest::MakeRect({100, 100, 10, 10, true}), text});
    UseTool(TOOL_TYPE_TEXT);
    // An empty spot must reach newText with document coordinates near (50,60), and editText must
    // not be called.
    Mouse(MOUSE_LBUTTON_DBLCLK, 50, 60);
    ASSERT_EQ(newAt.size(), 1u);
    EXPECT_NEAR(newAt[0].X, 50, 0.1);
    EXPECT_NEAR(newAt[0].Y, 60, 0.1);
    RectF tb = At(1)->GetRect(0);
    // A double-click at the centre of the text's box must select the text and then call editText.
    Mouse(MOUSE_LBUTTON_DBLCLK, tb.X + tb.Width / 2, tb.Y + tb.Height / 2);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true}));
    Mouse(MOUSE_LBUTTON_DBLCLK, 100, 105);  // a rectangle: nothing
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(newAt.size(), 1u);
}

class Figures : public ToolFixture {
protected:
    // Sends a move before the press and the release, so the tool knows the pointer position before
    // the button goes down.
    void ClickAt(float x, float y, UINT flags = 0) {
        Mouse(MOUSE_MOVE, x, y, flags);
        Mouse(MOUSE_LBUTTON_DOWN, x, y, flags);
        Mouse(MOUSE_LBUTTON_UP, x, y, flags);
    }
    // The right button is pressed at (500,500), far from every figure. The figure must end without
    // that point.
    void Right(UINT flags = 0) {
        Mouse(MOUSE_RBUTTON_DOWN, 500, 500, flags);
        Mouse(MOUSE_RBUTTON_UP, 500, 500, flags);
    }
    // The cast is only valid while a click-by-click tool is current, which is the line or curve
    // tool in these tests.
    canvas::CToolFigure* Figure() { return static_cast<canvas::CToolFigure*>(Tool()); }
};

TEST_F(Figures, PolylineClosesNearItsStart) {
    Load({});
    UseTool(TOOL_TYPE_LINE);
    ClickAt(100, 100);
    ClickAt(110, 100);
    ClickAt(110, 110);
    ClickAt(100.2f, 100.2f);  // within 3 pixels of the first point
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(At(0)->IsClose());
    // Three points, not four: the click near the start closes the figure instead of adding a
    // point.
    EXPECT_EQ(At(0)->GetPath()->GetPointCount(), 3);
    EXPECT_TRUE(At(0)->IsSelect());
    EXPECT_EQ(Made(), 1);
    // Committing the figure must empty the tool's point list.
    EXPECT_TRUE(Figure()->Points().empty());
}

TEST_F(Figures, TwoPointsDoNotCloseAndRepeatsAreDropped) {
    Load({});
    UseTool(TOOL_TYPE_LINE);
    ClickAt(100, 100);
    ClickAt(110, 100);
    // The repeat is dropped, leaving only two distinct points. The next click near the start is
    // then kept as a third point instead of closing, and nothing is committed.
    ClickAt(110, 100);  // the same spot again
    ClickAt(100.2f, 100.2f);
    EXPECT_EQ(Figure()->Points().size(), 3u);
    EXPECT_EQ(Shapes()->GetCount(), 0);
}

// A case for ending a figure with the right button. clicks is how many of the three fixed points
// are clicked, shapes is the shape count expected afterwards, and closed is whether the result
// must be closed.
struct SRightCase {
    const char* name;
    int tool;
    int clicks;
    UINT flags;
    int shapes;
    bool closed;
};

TEST_F(Figures, RightButtonEndsTheFigure) {
    const SRightCase cases[] = {
        {"OpenPolyline", TOOL_TYPE_LINE, 3, 0, 1, false},
        {"ClosedWithCtrl", TOOL_TYPE_LINE, 3, kCtrl, 1, true},
        {"OnePointIsDropped", TOOL_TYPE_LINE, 1, 0, 0, false},
        {"OpenCurve", TOOL_TYPE_BEZIER, 3, 0, 1, false},
        {"ClosedCurve", TOOL_TYPE_BEZIER, 3, kCtrl, 1, true},
    };
    for (const SRightCase& c : cases) {
        Load({});
        UseTool(c.tool);
        const PointF pts[] = {{100, 100}, {120, 100}, {120, 130}};
        for (int i = 0; i < c.clicks; ++i) ClickAt(pts[i].X, pts[i].Y);
        Mouse(MOUSE_MOVE, 300, 300);  // the rubber segment is never part of the figure
        Right(c.flags);
        ASSERT_EQ(Shapes()->GetCount(), c.shapes) << c.name;
        EXPECT_TRUE(Figure()->Points().empty()) << c.name;
        if (!c.shapes) continue;
        EXPECT_EQ(At(0)->IsClose() != 0, c.closed) << c.name;
        // The clicked points span (100,100) to (120,130), which gives the box 100,100,20,30. The
        // tolerance of 4 allows for the spline.
        EXPECT_TRUE(RectNear(RectAt(0), RectF(100, 100, 20, 30), 4.0f))
            << c.name;  // a spline bulges a little
        EXPECT_EQ(Made(), 1) << c.name;
        // The viewport's scroll must match its stored view state after the figure is committed.
        EXPECT_EQ(Doc().Viewport().GetScrollX(), Doc().Viewport().GetViewState().scrollX) << c.name;
    }
}

TEST_F(Figures, CurvePassesThroughItsPoints) {
    Load({});
    UseTool(TOOL_TYPE_BEZIER);
    const PointF pts[] = {{100, 100}, {120, 110}, {140, 100}};
    for (const PointF& p : pts) ClickAt(p.X, p.Y);
    Right();
    ASSERT_EQ(Shapes()->GetCount(), 1);
    PathData d;
    At(0)->GetPath()->GetPathData(&d);
    // Every clicked point must appear among the path's points to within 1e-3.
    for (const PointF& p : pts) {
        bool found = false;
        for (int i = 0; i < d.Count; ++i)
            found = found || (std::fabs(d.Points[i].X - p.X) < 1e-3 && std::fabs(d.Points[i].Y - p.Y) < 1e-3);
        EXPECT_TRUE(found) << p.X << "," << p.Y;
    }
}

TEST_F(Figures, BackspaceAndCtrlConstraint) {
    Load({});
    UseTool(TOOL_TYPE_LINE);
    ClickAt(100, 100);
    ClickAt(120, 100);
    // Key code 8 (Backspace) removes the last point, (120,100), leaving one.
    Doc().OnKeyDown(8, 1, 0);
    ASSERT_EQ(Figure()->Points().size(), 1u);
    // Ctrl makes the rubber segment horizontal or vertical from the last point.
    Mouse(MOUSE_MOVE, 130, 103, kCtrl);
    // Moving to (130,103) goes 30 across and 3 down, so the horizontal wins and Y stays at the
    // last point's 100. The move to (103,130) is vertical, so X stays at 100.
    EXPECT_NEAR(Figure()->Current().Y, 100, 1e-4);
    Mouse(MOUSE_MOVE, 103, 130, kCtrl);
    EXPECT_NEAR(Figure()->Current().X, 100, 1e-4);
    Doc().OnKeyDown(8, 1, 0);
    EXPECT_TRUE(Figure()->Points().empty());
    // Esc discards a half-drawn figure and leaves the selection tool.
    ClickAt(100, 100);
    // Key code 27 (Esc).
    Doc().OnKeyDown(27, 1, 0);
    EXPECT_EQ(Tool()->GetToolType(), TOOL_TYPE_SELECT);
    EXPECT_EQ(Shapes()->GetCount(), 0);
}

TEST_F(Figures, ThreeThousandClicks) {
    Load({});
    UseTool(TOOL_TYPE_LINE);
    for (int i = 0; i < 3000; ++i)
        ClickAt(10.0f + (i % 100) * 2.0f, 10.0f + (i / 100) * 2.0f + (i % 2) * 0.5f);
    EXPECT_EQ(Figure()->Points().size(), 3000u);
    Right();
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(At(0)->GetPath()->GetPointCount(), 3000);
}

TEST_F(ShapeTools, MeasureShowsTheDistance) {
    Load({});
    UseTool(TOOL_TYPE_MEASURE);
    auto* m = static_cast<canvas::CToolMeasure*>(Tool());
    Mouse(MOUSE_LBUTTON_DOWN, 10, 10);
    Mouse(MOUSE_MOVE, 40, 50);
    // A 30 by 40 displacement from (10,10) gives a distance of 50. With Ctrl the end becomes
    // (40,10), which gives 30.
    EXPECT_NEAR(m->Distance(), 50.0, 0.01);
    Mouse(MOUSE_MOVE, 40, 20, kCtrl);  // horizontal: (40, 10)
    EXPECT_NEAR(m->Distance(), 30.0, 0.01);
    Mouse(MOUSE_LBUTTON_UP, 40, 20, kCtrl);
    // Measuring adds no shape and makes no step.
    EXPECT_EQ(Made(), 0);
}

// An Algorithm whose start-point answer the test chooses.
class StartPointAlgorithm final : public CAlgorithmApi {
public:
    // answer is both what SetStartPoint returns and whether it shifts the shape. calls counts the
    // calls, and at records the last requested point.
    int answer = 0;
    int calls = 0;
    PointF at;
    // The remaining overrides return fixed values and record nothing.
    int Init(HWND, UINT) override { return 0; }
    int Reserved2(UINT, UINT) override { return -1; }
    int OffsetList(CShapeList*, EOFFSET_TYPE, double) override { return -1; }
    int OffsetShape(const CShape*, EOFFSET_SIDE, double, EOFFSET_CAP, CShapeList*) override { return -1; }
    int OffsetInPlace(CShape*, double) override { return -1; }
    int JoinPaths(const CShapeList*, double, CShapeList*) override { return -1; }
    int Reserved7(UINT, UINT, UINT, UINT) override { return -1; }
    int CloseShapes(const CShapeList*, double, CShapeList*) override { return -1; }
    int Union(const CShape*, const CShape*, CShapeList*) override { return -1; }
    int Intersect(const CShape*, const CShape*, CShapeList*) override { return -1; }
    int Subtract(const CShape*, const CShape*, CShapeList*) override { return -1; }
    int Trim(const CShape*, const CShape*, CShapeList*) override { return -1; }
    int IsIntersect(const CShape*, const CShape*) override { return 0; }
    int ImageToDots(CShapeImage*, double) override { return 1; }
    int SortInnerFirst(CShapeList*, float, float) override { return -1; }
    int SortNearest(CShapeList*, float, float) override { return -1; }
    int SetStartPoints(CShapeList*, ESTART_POINT_TYPE) override { return -1; }
    int SetStartPoint(CShape* shape, float x, float y) override {
        ++calls;
        at = PointF(x, y);
        // Shifts the shape 1 unit to the right, which the test reads back as X 101.
        if (answer) shape->Offset(1, 0);  // the visible change
        return answer;
    }
    int JoinPathsInPlace(CShapeList*, double) override { return -1; }
};

TEST_F(ShapeTools, StartPointThroughAlgorithm) {
    StartPointAlgorithm alg;
    // The plugin that was installed is saved here and put back at the end of the test.
    CAlgorithmApi* before = canvas::Module().Plugins().algorithm;
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.algorithm = &alg; });
    for (int answer : {1, 0}) {
        alg.answer = answer;
        Load({{100, 100, 20, 10}, {200, 200, 10, 10, true}});
        UseTool(TOOL_TYPE_ORDER);
        // (100,105) lies on the left edge of the first rectangle (100,100,20,10), so the recorded
        // X must be 100.
        Mouse(MOUSE_LBUTTON_DBLCLK, 100, 105);
        EXPECT_NEAR(alg.at.X, 100, 0.1);
        // A step is made only when the algorithm reports a change: 1 step for answer 1, none for
        // answer 0.
        EXPECT_EQ(Made(), answer) << answer;
        if (answer) {
            EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
            EXPECT_NEAR(RectAt(0).X, 101, 1e-4);
            Doc().Document().Undo();
        }
        EXPECT_NEAR(RectAt(0).X, 100, 1e-4) << answer;
    }
    // With no algorithm installed the double-click must not reach alg, so calls stays at 2, one
    // per loop pass.
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.algorithm = nullptr; });
    Mouse(MOUSE_LBUTTON_DBLCLK, 100, 105);
    EXPECT_EQ(alg.calls, 2);
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.algorithm = before; });
}

// A design of one vector shape with two figures.
CShapeList* TwoFigureDesign() {
    CShapeList* list = CShapeList::New();
    // One shape holds two rectangles as separate figures. The list takes the shape through
    // ShapePtr.
    auto* s = new CShapeVector();
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 10));
    p.AddRectangle(RectF(20, 0, 10, 10));
    s->SetPath(&p);
    list->Add(ShapePtr(s));
    return list;
}

TEST_F(ShapeTools, DroppedDesignIsOneUndoStepAndNamesTheDocument) {
    Load({{300, 300, 10, 10, true}});
    canvas::CToolDrag drag;
    drag.SetCanvas(&Doc());
    CShapeList* design = TwoFigureDesign();
    EXPECT_EQ(drag.SetDragDesign("star", design), 1);
    EXPECT_EQ(drag.SetDragDesign("box", design), 1);  // frees the first floating list
    // The caller's list is emptied and released straight away, yet the drop below still places the
    // design.
    design->DeleteAll();
    CShapeList::Release(design);
    // DragMoveTo takes screen coordinates, so the document point (100,100) is turned into pixels
    // and offset by the view's screen rect.
    Point p = Px(100, 100);
    RECT screen = view_.GetScreenRect();
    EXPECT_EQ(drag.DragMoveTo(screen.left + p.X, screen.top + p.Y), 1);
    EXPECT_EQ(drag.DropFloating(), 1);
    // The one-shape, two-figure design lands as two selected shapes beside the loaded one: 1 + 2 =
    // 3.
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, true}));
    RectF both = Shapes()->GetSelectedRect();
    EXPECT_NEAR(both.X + both.Width / 2, 100, 0.7);  // centred on the cursor, then snapped
    EXPECT_EQ(Made(), 1);
    // The unnamed document takes the name of the design last set, "box", and one name notice is
    // sent.
    EXPECT_EQ(Doc().GetName(), "box");
    EXPECT_EQ(view_.Count(NOTICE_NAME_CHANGED, false), 1);
    // A document with its own name keeps it.
    CShapeList* again = TwoFigureDesign();
    drag.SetDragDesign("other", again);
    again->DeleteAll();
    CShapeList::Release(again);
    drag.DropFloating();
    EXPECT_EQ(Doc().GetName(), "box");
    // The second drop brought the count to 5. One undo takes it back to 3, so that whole drop is a
    // single step.
    Doc().Document().Undo();
    EXPECT_EQ(Shapes()->GetCount(), 3);
}

TEST_F(ShapeTools, DocumentDestroyedDuringADrag) {
    canvas::CModuleGalleryOwner* owner = canvas::Module().GetGalleryOwner();
    ASSERT_NE(owner, nullptr);
    auto doc = std::make_unique<canvas::CCanvas>(canvas::Module());
    // The tool of the module-wide gallery owner is pointed at a document that is destroyed below,
    // while a design is still floating.
    owner->DragTool()->SetCanvas(doc.get());
    CShapeList* design = TwoFigureDesign();
    owner->DragTool()->SetDragDesign("box", design);
    design->DeleteAll();
    CShapeList::Release(design);
    doc.reset();
    // Destroying the document clears the tool's canvas. A move then returns 0 and leaves no
    // floating list, while the drop and the cancel still return 1.
    EXPECT_EQ(owner->DragTool()->GetCanvas(), nullptr);
    EXPECT_EQ(owner->DragMove(200, 200), 0);
    EXPECT_EQ(owner->DragTool()->Floating(), nullptr);
    EXPECT_EQ(owner->Drop(), 1);
    EXPECT_EQ(owner->CancelDrag(), 1);
}

}  // namespace
