// The connect tool on a live document (10 pixels per mm) with the build's layer and project
// plug-ins: which ends are offered, the joined or closed path, one undo step each, and a pick
// that never outlives the document list it was taken from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolConnect.h"
#include "canvas/tools/PathShapes.h"
#include "canvas/tools/ToolFixture.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"

namespace {

using canvas::CToolConnect;
using canvastest::ToolFixture;

using canvastest::PointsOf;
using canvastest::Pts;
using canvastest::SamePoints;

constexpr COLORREF kRed = 0x0000FF;

const PointF A(10, 10), B(30, 10), C(40, 20), D(60, 20);
const PointF E(10, 50), F(30, 50);

CShape* MakePoly(const Pts& pts, bool closed = false, bool locked = false, COLORREF colour = 0) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(pts.data(), static_cast<int>(pts.size()));
    if (closed) path.CloseFigure();
    s->SetPath(&path);
    s->Lock(locked ? TRUE : FALSE);
    s->SetColor(colour);
    return s;
}

class ConnectTool : public ToolFixture {
protected:
    ConnectTool() : ToolFixture(std::vector<std::string>{"PassBook", "JobForge"}) {}
    void SetUp() override { UseTool(TOOL_TYPE_CONNECT); }
    CToolConnect* Connect() { return dynamic_cast<CToolConnect*>(Tool()); }
    // A click as the mouse gives it: the move there, the press and the release.
    void ClickAt(PointF p) {
        Mouse(MOUSE_MOVE, p.X, p.Y);
        Click(p.X, p.Y);
    }
    // Near an end point: 0.2 mm (2 pixels) off it.
    static PointF Near(PointF p) { return PointF(p.X + 0.2f, p.Y - 0.1f); }
    // The history's position: the undo steps behind the current list.
    int Position() { return Doc().Document().GetHistory()->Position(); }
    std::vector<Pts> AllPoints() {
        std::vector<Pts> out;
        for (int i = 0; i < Shapes()->GetCount(); ++i) out.push_back(PointsOf(At(i)));
        return out;
    }
};

TEST_F(ConnectTool, IsTheToolOfTheLinePanelsConnectChoice) {
    ASSERT_NE(Connect(), nullptr);
    EXPECT_EQ(Tool()->GetToolType(), TOOL_TYPE_CONNECT);
    EXPECT_EQ(Tool()->GetCursor(), CANVAS_CURSOR_CONNECT);
    // Over an end point the snapped cursor, elsewhere the tool's own.
    LoadShapes({MakePoly({A, B})});
    Mouse(MOUSE_MOVE, Near(B).X, Near(B).Y);
    EXPECT_EQ(view_.cursor, CANVAS_CURSOR_SNAPPED);
    Mouse(MOUSE_MOVE, 20, 10);
    EXPECT_EQ(view_.cursor, CANVAS_CURSOR_CONNECT);
}

struct SJoinCase {
    const char* name;
    std::vector<Pts> shapes;
    PointF first, second;
    Pts want;  // the one path left
    bool closed;
};

TEST_F(ConnectTool, JoinsOrClosesInOneUndoStep) {
    const SJoinCase cases[] = {
        {"EndToStart", {{A, B}, {C, D}}, B, C, {A, B, C, D}, false},
        {"StartToEnd", {{A, B}, {C, D}}, A, D, {B, A, D, C}, false},
        {"StartToStart", {{A, B}, {C, D}}, A, C, {B, A, C, D}, false},
        {"EndToEnd", {{A, B}, {C, D}}, B, D, {A, B, D, C}, false},
        // The picked shape stays in its place and keeps running from its far end.
        {"LaterShapePickedFirst", {{A, B}, {C, D}}, C, B, {D, C, B, A}, false},
        {"BothEndsOfALine", {{A, B}}, A, B, {A, B}, true},
        {"BothEndsOfAPolyline", {{A, B, C}}, C, A, {A, B, C}, true},
    };
    for (const SJoinCase& c : cases) {
        std::vector<CShape*> shapes;
        for (const Pts& p : c.shapes) shapes.push_back(MakePoly(p));
        shapes.front()->Select(TRUE);
        LoadShapes(shapes);
        ClickAt(Near(c.first));
        ASSERT_NE(Connect()->PickedShape(), nullptr) << c.name;
        EXPECT_EQ(Made(), 0) << c.name;
        ClickAt(Near(c.second));
        EXPECT_EQ(Made(), 1) << c.name;
        EXPECT_EQ(Connect()->PickedShape(), nullptr) << c.name;
        ASSERT_EQ(Shapes()->GetCount(), 1) << c.name;
        EXPECT_TRUE(SamePoints(PointsOf(At(0)), c.want)) << c.name;
        std::vector<canvas::SPathFigure> figures = canvas::PathFigures(*At(0)->GetPath());
        ASSERT_EQ(figures.size(), 1u) << c.name;
        EXPECT_EQ(figures[0].closed, c.closed) << c.name;
        EXPECT_EQ(Selection(), std::vector<bool>{false}) << c.name;
        // One undo gives back every shape as it was.
        Exec(CANVAS_CMD_UNDO);
        std::vector<Pts> back = AllPoints();
        ASSERT_EQ(back.size(), c.shapes.size()) << c.name;
        for (size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(SamePoints(back[i], c.shapes[i])) << c.name;
        EXPECT_TRUE(At(0)->IsSelect()) << c.name;
    }
}

TEST_F(ConnectTool, TheJoinedShapeKeepsThePickedShapesAttributes) {
    LoadShapes({MakePoly({A, B}, false, false, kRed), MakePoly({C, D})});
    ClickAt(Near(C));
    ClickAt(Near(B));
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(At(0)->GetColor(), 0u);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {D, C, B, A}));
}

TEST_F(ConnectTool, ClicksBesideTheEndsOrOnThePickedEndChangeNothing) {
    LoadShapes({MakePoly({A, B}), MakePoly({C, D})});
    // Nothing picked: a click beside every end picks nothing.
    ClickAt(PointF(20, 10));
    EXPECT_EQ(Connect()->PickedShape(), nullptr);
    ClickAt(Near(B));
    ASSERT_EQ(Connect()->PickedShape(), At(0));
    EXPECT_EQ(Connect()->PickedEnd(), 0);
    // The same end again, and a click on no end: the pick stays.
    ClickAt(B);
    ClickAt(PointF(50, 20));
    EXPECT_EQ(Connect()->PickedShape(), At(0));
    EXPECT_EQ(Connect()->PickedEnd(), 0);
    // 0.5 mm (5 pixels) from C is out of reach.
    ClickAt(PointF(C.X - 0.5f, C.Y));
    EXPECT_EQ(Made(), 0);
    ClickAt(Near(C));
    EXPECT_EQ(Made(), 1);
}

TEST_F(ConnectTool, EarlierShapeAndStartPointWinWithinReach) {
    // A short line whose two ends lie 3 pixels apart, and a line starting 2 pixels from them.
    LoadShapes({MakePoly({{20, 20}, {20.3f, 20}}), MakePoly({{20.15f, 20.2f}, {40, 20}})});
    canvas::SEndPointHit hit = Connect()->HitTestEndPoint(20.15f, 20);
    EXPECT_EQ(hit.index, 0);
    EXPECT_EQ(hit.end, 1);
    hit = Connect()->HitTestEndPoint(20.6f, 20);
    EXPECT_EQ(hit.index, 0);
    EXPECT_EQ(hit.end, 0);
    hit = Connect()->HitTestEndPoint(40, 20.3f);
    EXPECT_EQ(hit.index, 1);
    EXPECT_EQ(hit.end, 0);
    hit = Connect()->HitTestEndPoint(30, 20);
    EXPECT_FALSE(hit.Found());
    EXPECT_EQ(hit.index, -1);
}

// A shape put where C-D would be, and whether it offers its end points.
struct SEndsCase {
    const char* name;
    CShape* (*make)();
    bool offers;
};

CShape* Locked() {
    return MakePoly({C, D}, false, true);
}
CShape* OnHiddenLayer() {
    return MakePoly({C, D}, false, false, kRed);
}
CShape* TwoFigures() {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLine(C, D);
    path.StartFigure();
    path.AddLine(PointF(C.X, C.Y + 10), PointF(D.X, D.Y + 10));
    s->SetPath(&path);
    return s;
}
CShape* Closed() {
    return MakePoly({C, D, {60, 40}}, true);
}
// An open figure whose ends meet counts as closed.
CShape* EndsMeet() {
    return MakePoly({C, D, {60, 40}, C});
}
CShape* Ellipse() {
    return NewEllipseShape(C.X, C.Y - 5, 20, 10).release();
}

// Every vector shape that is not closed offers its ends, locked or not, on any layer, of one
// figure or several; closed figures (an ellipse, ends that meet) offer none.
TEST_F(ConnectTool, OpenVectorPathsOfferTheirEndsWhateverTheirLockAndLayer) {
    const SEndsCase cases[] = {
        {"Locked", Locked, true},  {"HiddenLayer", OnHiddenLayer, true}, {"TwoFigures", TwoFigures, true},
        {"Closed", Closed, false}, {"EndsMeet", EndsMeet, false},        {"Ellipse", Ellipse, false},
    };
    for (const SEndsCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadShapes({MakePoly({A, B}), c.make()});
        ASSERT_NE(Doc().Document().GetLayers(), nullptr);
        if (SLayerParam* red = Doc().Document().GetLayers()->FindByColor(kRed)) {
            red->OUTPUT = 0;
            Doc().LayersChanged();
        }
        const PointF end = c.make == Ellipse ? PointF(60, 20) : C;
        EXPECT_EQ(Connect()->HitTestEndPoint(end.X, end.Y).Found(), c.offers);
        ClickAt(Near(B));
        ClickAt(end);
        if (!c.offers) {
            // As the partner it joins nothing; the pick stays.
            EXPECT_EQ(Connect()->PickedShape(), At(0));
            EXPECT_EQ(Made(), 0);
            EXPECT_EQ(Shapes()->GetCount(), 2);
            continue;
        }
        // A-B runs on through C into the other path, which goes.
        EXPECT_EQ(Made(), 1);
        ASSERT_EQ(Shapes()->GetCount(), 1);
        const Pts joined = PointsOf(At(0));
        ASSERT_GE(joined.size(), 4u);
        EXPECT_TRUE(SamePoints({joined[0], joined[1], joined[2]}, {A, B, C}));
    }
}

// A pick on a layer hidden since joins all the same (the shape is still the document's).
TEST_F(ConnectTool, APickWhoseLayerIsHiddenSinceStillJoins) {
    LoadShapes({MakePoly({A, B}, false, false, kRed), MakePoly({C, D})});
    ClickAt(Near(B));
    ASSERT_EQ(Connect()->PickedShape(), At(0));
    Doc().Document().GetLayers()->FindByColor(kRed)->OUTPUT = 0;
    Doc().LayersChanged();
    ClickAt(Near(C));
    EXPECT_EQ(Made(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(Connect()->PickedShape(), nullptr);
}

// A pick held while the document's list is replaced (an undo, a command) or its history cleared
// by a save: the pick goes with the old list, the next mouse events touch none of its shapes and
// commit nothing against it.
TEST_F(ConnectTool, APickNeverOutlivesItsList) {
    LoadShapes({MakePoly({A, B}), MakePoly({C, D}), MakePoly({E, F})});
    ClickAt(Near(B));
    ClickAt(Near(C));
    ASSERT_EQ(Position(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 2);

    // Undo: the joined shape picked is in the redo entry now.
    ClickAt(Near(D));
    ASSERT_EQ(Connect()->PickedShape(), At(0));
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_EQ(Connect()->PickedShape(), nullptr);
    Mouse(MOUSE_MOVE, 45, 25);
    // The click that would have joined takes a new pick from the current list.
    ClickAt(Near(E));
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Connect()->PickedShape(), At(2));

    // A save clears the history and frees the joined list; the pick went with the undo.
    ASSERT_EQ(Doc().Document().Redo(), 1);
    ClickAt(Near(D));
    ASSERT_EQ(Connect()->PickedShape(), At(0));
    ASSERT_EQ(Doc().Document().Undo(), 1);
    const std::string path = folder_ / "connect.vlp";
    ASSERT_TRUE(Doc().SaveProject(path.c_str()));
    EXPECT_EQ(Doc().Document().Redo(), 0);
    Mouse(MOUSE_MOVE, Near(D).X, Near(D).Y);
    ClickAt(Near(E));
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 3);

    // A save with the pick on the current list keeps it: the join works on that list.
    ASSERT_EQ(Connect()->PickedShape(), At(2));
    ASSERT_TRUE(Doc().SaveProject(path.c_str()));
    ClickAt(Near(A));
    EXPECT_EQ(Position(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_TRUE(SamePoints(PointsOf(At(1)), {F, E, A, B}));
    ASSERT_EQ(Doc().Document().Undo(), 1);

    // A command that replaces the list (the shapes it keeps become copies).
    Doc().Document().EditShapesInPlace()->EditShape(1)->Select(TRUE);
    Doc().Document().UpdateCounts();
    ClickAt(Near(B));
    ASSERT_EQ(Connect()->PickedShape(), At(0));
    Exec(CANVAS_CMD_DELETE);
    ASSERT_EQ(Position(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_EQ(Connect()->PickedShape(), nullptr);
    Mouse(MOUSE_MOVE, Near(B).X, Near(B).Y);
    ClickAt(Near(E));
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(Connect()->PickedShape(), At(1));
    // The next click joins within the current list.
    ClickAt(Near(B));
    EXPECT_EQ(Position(), 2);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(SamePoints(PointsOf(At(0)), {F, E, B, A}));
}

TEST_F(ConnectTool, TheJoinHoldsTheMouseUntilTheRelease) {
    LoadShapes({MakePoly({A, B}), MakePoly({C, D})});
    ClickAt(Near(B));
    const int captures = view_.captures;
    Mouse(MOUSE_LBUTTON_DOWN, Near(C).X, Near(C).Y);
    EXPECT_EQ(view_.captures, captures + 1);
    EXPECT_TRUE(Tool()->IsCaptured());
    // Moves while the button is down show nothing and pick nothing.
    Mouse(MOUSE_MOVE, A.X, A.Y);
    EXPECT_EQ(Connect()->PickedShape(), nullptr);
    Mouse(MOUSE_LBUTTON_UP, A.X, A.Y);
    EXPECT_FALSE(Tool()->IsCaptured());
    EXPECT_EQ(Made(), 1);
}

TEST(JoinPaths, AppendsTheSecondFigureThroughAStraightSegment) {
    GraphicsPath first, second;
    first.AddBezier(0, 0, 1, 1, 2, 1, 3, 0);
    second.AddLine(5, 0, 8, 0);
    second.SetMarker();
    GraphicsPath joined = canvas::JoinPaths(first, second);
    ASSERT_EQ(joined.GetPointCount(), 6);
    EXPECT_TRUE(SamePoints(Pts(joined.Points(), joined.Points() + 6),
                           {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 0}, {8, 0}}));
    const BYTE* t = joined.Types();
    EXPECT_EQ(t[3] & PathPointTypePathTypeMask, PathPointTypeBezier);
    EXPECT_EQ(t[4], PathPointTypeLine);
    EXPECT_EQ(t[5], PathPointTypeLine | PathPointTypePathMarker);
    EXPECT_EQ(canvas::PathFigures(joined).size(), 1u);
}

}  // namespace
