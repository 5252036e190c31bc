// The node editing tool on a live document (10 pixels per mm): which points a drag moves, one undo
// step per drag and none without a move, the dots following the document list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas/core/tools/ToolEditNode.h"
#include "canvas/tools/ToolFixture.h"
#include "platform/geometry/PathChecks.h"

namespace {

using canvas::CToolEditNode;
using canvastest::ToolFixture;

using namespace pathcheck::types;

CShape* VectorOf(const GraphicsPath& path, bool selected, bool locked = false) {
    auto* s = new CShapeVector();
    s->SetPath(&path);
    s->Select(selected ? TRUE : FALSE);
    s->Lock(locked ? TRUE : FALSE);
    return s;
}

GraphicsPath Literal(const std::vector<PointF>& pts, const std::vector<BYTE>& types) {
    return GraphicsPath(pts.data(), types.data(), static_cast<int>(pts.size()));
}

// Anchor (0, 10), a curve to the smooth anchor (10, 10) with handles (8, 10) and (12, 10), and a
// curve on to (20, 10).
GraphicsPath SmoothCurve() {
    return Literal({{0, 10}, {4, 10}, {8, 10}, {10, 10}, {12, 10}, {16, 10}, {20, 10}},
                   {S, B, B, B, B, B, B});
}

GraphicsPath Ellipse(float x, float y, float w, float h) {
    GraphicsPath p;
    p.AddEllipse(RectF(x, y, w, h));
    return p;
}

GraphicsPath SquareThenEllipse() {
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 10));
    p.AddEllipse(RectF(30, 0, 20, 20));
    return p;
}

std::vector<PointF> PointsOf(const CShape* s) {
    const GraphicsPath* p = s->GetPath();
    return std::vector<PointF>(p->Points(), p->Points() + p->GetPointCount());
}

std::vector<BYTE> TypesOf(const CShape* s) {
    const GraphicsPath* p = s->GetPath();
    return std::vector<BYTE>(p->Types(), p->Types() + p->GetPointCount());
}

::testing::AssertionResult Near(const PointF& got, const PointF& want) {
    if (std::fabs(got.X - want.X) <= 1e-3f && std::fabs(got.Y - want.Y) <= 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.X << ", " << got.Y << ") want (" << want.X << ", " << want.Y << ")";
}

class EditNodeTool : public ToolFixture {
protected:
    CToolEditNode* Edit() { return dynamic_cast<CToolEditNode*>(Tool()); }
    void Start(const std::vector<CShape*>& shapes) {
        LoadShapes(shapes);
        UseTool(TOOL_TYPE_EDIT_NODE);
        ASSERT_NE(Edit(), nullptr);
    }
};

TEST(EditNodeRules, HandlesPairWithinTheirOwnFigure) {
    struct SCase {
        const char* name;
        GraphicsPath path;
        std::vector<int> handles;
    };
    const SCase cases[] = {
        {"TwoCurves", SmoothCurve(), {0, 1, 1, 0, 1, 1, 0}},
        {"Polyline", Literal({{0, 0}, {1, 0}, {1, 1}}, {S, L, L}), {0, 0, 0}},
        {"Ellipse", Ellipse(0, 0, 10, 10), {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0}},
        // After the second control point the next point is the anchor whatever its type.
        {"AnchorAfterPairTakenAsIs",
         Literal({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}}, {S, B, B, B, B}),
         {0, 1, 1, 0, 1}},
        // A lone control point ending the first figure pairs with nothing in the second.
        {"LoneHandleEndsItsFigure",
         Literal({{0, 0}, {1, 0}, {2, 2}, {5, 5}, {6, 6}, {7, 6}, {8, 5}}, {S, L, B, S, B, B, B}),
         {0, 0, 1, 0, 1, 1, 0}},
    };
    for (const SCase& c : cases) {
        std::vector<int> got;
        for (const canvas::SEditNode& n : CToolEditNode::NodesOf(c.path)) got.push_back(n.handle);
        EXPECT_EQ(got, c.handles) << c.name;
    }
}

// Each case drags one point by the mouse and names every point that moves with it.
TEST_F(EditNodeTool, PointsMovedByADrag) {
    struct SCase {
        std::string name;
        GraphicsPath path;
        int node;
        PointF by;
        std::vector<std::pair<int, PointF>> moved;  // index and its new place; the rest stay
    };
    const GraphicsPath ellipse = Ellipse(0, 0, 20, 20);  // starts at (20, 10), 13 points
    const GraphicsPath two = SquareThenEllipse();        // the ellipse is points 4-16, from (50, 10)
    const std::vector<PointF> e = {ellipse.Points(), ellipse.Points() + 13};
    const std::vector<PointF> t = {two.Points(), two.Points() + 17};
    auto plus = [](PointF p, float dx, float dy) { return PointF(p.X + dx, p.Y + dy); };
    const SCase cases[] = {
        {"SmoothHandleMirrored", SmoothCurve(), 4, {0, 2}, {{4, {12, 12}}, {2, {8, 8}}}},
        {"FirstHandleMirrored", SmoothCurve(), 2, {0, -1}, {{2, {8, 9}}, {4, {12, 11}}}},
        {"AnchorCarriesBothHandles", SmoothCurve(), 3, {1, 1}, {{3, {11, 11}}, {2, {9, 11}}, {4, {13, 11}}}},
        {"StartAnchorCarriesItsHandle", SmoothCurve(), 0, {0, -2}, {{0, {0, 8}}, {1, {4, 8}}}},
        {"EndAnchorCarriesItsHandle", SmoothCurve(), 6, {2, 0}, {{6, {22, 10}}, {5, {18, 10}}}},
        // An open curve's end handles have no partner.
        {"FirstHandleOfOpenCurveAlone", SmoothCurve(), 1, {0, 3}, {{1, {4, 13}}}},
        {"LastHandleOfOpenCurveAlone", SmoothCurve(), 5, {0, 3}, {{5, {16, 13}}}},
        {"AnchorBetweenLinesAlone",
         Literal({{0, 0}, {10, 0}, {20, 0}}, {S, L, L}),
         1,
         {0, 3},
         {{1, {10, 3}}}},
        // The ellipse's start: the repeated end point and both control points beside it go along.
        {"EllipseStartStaysClosedAndSmooth",
         ellipse,
         0,
         {2, 1},
         {{0, plus(e[0], 2, 1)}, {12, plus(e[12], 2, 1)}, {11, plus(e[11], 2, 1)}, {1, plus(e[1], 2, 1)}}},
        {"EllipseFirstHandleMirroredAcrossTheStart",
         ellipse,
         1,
         {0, 2},
         {{1, plus(e[1], 0, 2)}, {11, plus(e[11], 0, -2)}}},
        {"EllipseLastHandleMirroredAcrossTheStart",
         ellipse,
         11,
         {0, 2},
         {{11, plus(e[11], 0, 2)}, {1, plus(e[1], 0, -2)}}},
        // The second figure's own start and end: the square's points never move.
        {"SecondFigureStartStaysClosed",
         two,
         4,
         {1, 0},
         {{4, plus(t[4], 1, 0)}, {16, plus(t[16], 1, 0)}, {15, plus(t[15], 1, 0)}, {5, plus(t[5], 1, 0)}}},
        {"SecondFigureHandleMirroredAcrossItsStart",
         two,
         5,
         {0, 2},
         {{5, plus(t[5], 0, 2)}, {15, plus(t[15], 0, -2)}}},
        {"SquareCornerAlone", two, 0, {0, 2}, {{0, {0, 2}}}},
        // A closed polygon whose last point repeats its first: the two stay together.
        {"RepeatedPolygonStartStaysClosed",
         Literal({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {S, L, L, L | C}),
         0,
         {1, 1},
         {{0, {1, 1}}, {3, {1, 1}}}},
    };
    for (const SCase& c : cases) {
        Start({VectorOf(c.path, true)});
        const std::vector<PointF> before = PointsOf(At(0));
        const std::vector<BYTE> types = TypesOf(At(0));
        const PointF from = before[static_cast<size_t>(c.node)];
        Drag(from.X, from.Y, from.X + c.by.X, from.Y + c.by.Y);
        ASSERT_EQ(Made(), 1) << c.name;
        std::vector<PointF> want = before;
        for (const auto& [i, p] : c.moved) want[static_cast<size_t>(i)] = p;
        const std::vector<PointF> got = PointsOf(At(0));
        ASSERT_EQ(got.size(), want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(Near(got[i], want[i])) << c.name << " point " << i;
        EXPECT_EQ(TypesOf(At(0)), types) << c.name;
        EXPECT_EQ(At(0)->GetPath()->GetFillMode(), c.path.GetFillMode()) << c.name;
    }
}

TEST_F(EditNodeTool, PressWithoutAMoveMakesNoStep) {
    Start({VectorOf(SmoothCurve(), true)});
    const std::vector<PointF> before = PointsOf(At(0));
    Click(12, 10);
    EXPECT_EQ(Edit()->CurrentNode(), (canvas::SNodeRef{0, 4}));
    // Away and back to the press pixel before the release: still nothing.
    Mouse(MOUSE_LBUTTON_DOWN, 12, 10);
    Mouse(MOUSE_MOVE, 15, 14);
    Mouse(MOUSE_MOVE, 12, 10);
    Mouse(MOUSE_LBUTTON_UP, 12, 10);
    // Less than a pixel (0.1 mm) is no move either.
    Drag(12, 10, 12.04f, 10.03f);
    EXPECT_EQ(Made(), 0);
    const std::vector<PointF> after = PointsOf(At(0));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Near(after[i], before[i])) << i;
}

TEST_F(EditNodeTool, DragIsOneUndoStepAndTheDotsFollowUndoAndRedo) {
    Start({VectorOf(SmoothCurve(), true)});
    ASSERT_EQ(Edit()->Records().size(), 1u);
    Drag(12, 10, 12, 12);
    ASSERT_EQ(Made(), 1);
    // The nodes belong to the committed list's shape and show the new points.
    ASSERT_EQ(Edit()->Records().size(), 1u);
    EXPECT_EQ(Edit()->Records()[0].shape.Id(), At(0)->GetId());
    EXPECT_FLOAT_EQ(Edit()->Records()[0].nodes[4].y, 12);
    EXPECT_FALSE(Edit()->CurrentNode().IsSet());
    EXPECT_EQ(Edit()->PendingPath(), nullptr);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_EQ(Edit()->Records()[0].shape.Id(), At(0)->GetId());
    EXPECT_FLOAT_EQ(Edit()->Records()[0].nodes[4].y, 10);
    EXPECT_FLOAT_EQ(Edit()->Records()[0].nodes[2].y, 10);
    ASSERT_EQ(Doc().Document().Redo(), 1);
    EXPECT_EQ(Edit()->Records()[0].shape.Id(), At(0)->GetId());
    EXPECT_FLOAT_EQ(Edit()->Records()[0].nodes[2].y, 8);
    // A drag after the undo and redo works on the current list.
    Drag(10, 10, 10, 11);
    EXPECT_EQ(Made(), 2);
    EXPECT_TRUE(Near(PointsOf(At(0))[3], PointF(10, 11)));
}

TEST_F(EditNodeTool, PressTakesTheEarliestNodeWithinFourPixels) {
    // A closed figure whose last point repeats the first, and a second shape with a point 0.3 mm
    // (3 pixels) from the first one's start.
    GraphicsPath a = Literal({{10, 10}, {30, 10}, {30, 30}, {10, 10}}, {S, L, L, L | C});
    GraphicsPath b = Literal({{10.3f, 10}, {10.3f, 40}}, {S, L});
    Start({VectorOf(a, true), VectorOf(b, true)});
    Mouse(MOUSE_LBUTTON_DOWN, 10.2f, 10);
    EXPECT_EQ(Edit()->CurrentNode(), (canvas::SNodeRef{0, 0}));
    Mouse(MOUSE_LBUTTON_UP, 10.2f, 10);
    // 0.5 mm from it: outside the 4 pixels, inside the second shape's.
    Mouse(MOUSE_LBUTTON_DOWN, 10.7f, 10);
    EXPECT_EQ(Edit()->CurrentNode(), (canvas::SNodeRef{1, 0}));
    Mouse(MOUSE_LBUTTON_UP, 10.7f, 10);
    const CToolEditNode* tool = Edit();
    EXPECT_EQ(tool->HitTestNode(Px(30, 30).X - Px(0, 0).X + 4, Px(30, 30).Y - Px(0, 0).Y).node, 2);
    EXPECT_FALSE(tool->HitTestNode(Px(30, 30).X - Px(0, 0).X + 3, Px(30, 30).Y - Px(0, 0).Y + 3).IsSet());
}

TEST_F(EditNodeTool, PressOnAnotherShapeSelectsItAloneAndShowsItsNodes) {
    GraphicsPath line = Literal({{100, 100}, {150, 100}}, {S, L});
    Start({VectorOf(SmoothCurve(), true), VectorOf(line, false),
           VectorOf(Ellipse(200, 200, 10, 10), true, true)});
    // Selected shapes get nodes, a locked one too.
    ASSERT_EQ(Edit()->Records().size(), 2u);
    EXPECT_EQ(Edit()->Records()[1].shape.Id(), At(2)->GetId());
    Click(125, 100);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true, false}));
    ASSERT_EQ(Edit()->Records().size(), 1u);
    EXPECT_EQ(Edit()->Records()[0].shape.Id(), At(1)->GetId());
    EXPECT_EQ(Made(), 0);
    // The locked shape, selected again, can be reshaped.
    Click(205, 200);
    ASSERT_EQ(Edit()->Records().size(), 1u);
    EXPECT_EQ(Edit()->Records()[0].shape.Id(), At(2)->GetId());
    Drag(210, 205, 212, 205);
    EXPECT_EQ(Made(), 1);
    EXPECT_TRUE(Near(PointsOf(At(2))[0], PointF(212, 205)));
}

// A list replaced in the middle of a drag (an undo, a command) ends the drag: the release commits
// nothing and no old shape is touched.
TEST_F(EditNodeTool, ListReplacedDuringADragCommitsNothing) {
    Start({VectorOf(SmoothCurve(), true), canvastest::MakeRect({50, 50, 10, 10, false})});
    Drag(12, 10, 12, 12);
    ASSERT_EQ(Made(), 1);
    Mouse(MOUSE_LBUTTON_DOWN, 10, 10);
    Mouse(MOUSE_MOVE, 10, 13);
    ASSERT_NE(Edit()->PendingPath(), nullptr);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_EQ(Edit()->PendingPath(), nullptr);
    EXPECT_FALSE(Edit()->CurrentNode().IsSet());
    const int steps = Steps();
    Mouse(MOUSE_MOVE, 10, 14);
    Mouse(MOUSE_LBUTTON_UP, 10, 14);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Near(PointsOf(At(0))[3], PointF(10, 10)));
    // A command that replaces the list while a press is held.
    Mouse(MOUSE_LBUTTON_DOWN, 10, 10);
    Mouse(MOUSE_MOVE, 10, 13);
    Exec(CANVAS_CMD_DELETE);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(Edit()->Records().empty());
    const int afterDelete = Steps();
    Mouse(MOUSE_MOVE, 10, 14);
    Mouse(MOUSE_LBUTTON_UP, 10, 14);
    EXPECT_EQ(Steps(), afterDelete);
}

TEST_F(EditNodeTool, HoverHighlightBelongsToTheTool) {
    Start({VectorOf(SmoothCurve(), true)});
    Mouse(MOUSE_MOVE, 8, 10);
    EXPECT_EQ(Edit()->HotNode(), (canvas::SNodeRef{0, 2}));
    Mouse(MOUSE_MOVE, 60, 60);
    EXPECT_FALSE(Edit()->HotNode().IsSet());
    Mouse(MOUSE_MOVE, 8, 10);
    // A new tool starts without one.
    UseTool(TOOL_TYPE_EDIT_NODE);
    EXPECT_FALSE(Edit()->HotNode().IsSet());
}

}  // namespace
