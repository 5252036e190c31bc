// The path-editing tools keep nothing of a document list that is no longer the current one. Each
// tool holds its state on the current list (the node tool in the middle of a drag, the corner tool
// with a preview, the eraser with a hot segment, the connect tool with a picked end); then an undo or a
// command replaces the list, and a save that clears the history frees the lists the state was taken from. The
// repaints and the mouse events that would have finished the held gesture then see the current list only: no
// use of a freed shape (the sanitizer stops the test), no undo step, no changed point. Afterwards the same
// gesture from its start works on the current list as usual.
//
// The document paints through the Qt painter with the real InkPanel, so every repaint runs the
// tool's overlay; the save goes through the real JobForge.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/tools/ToolConnect.h"
#include "canvas/core/tools/ToolEditNode.h"
#include "canvas/core/tools/ToolEraser.h"
#include "canvas/core/tools/ToolRoundCorner.h"
#include "canvas/tools/PathShapes.h"
#include "canvas/tools/ToolFixture.h"
#include "canvas/view/QtCanvasPainter.h"

namespace {

using canvastest::PointsOf;
using canvastest::Pts;
using canvastest::SamePoints;

// An open polyline whose corners B and C lie away from the selection's handles, and an open line
// E-F (unselected) for the connect tool to join it to.
const PointF A(10, 10), B(40, 10), C(40, 30), D(60, 30);
const PointF E(70, 50), F(90, 50);

CShape* Polyline(const Pts& pts, bool selected) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(pts.data(), static_cast<int>(pts.size()));
    s->SetPath(&path);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

class StaleTool : public canvastest::ToolFixture {
protected:
    StaleTool() : ToolFixture({"JobForge", "PassBook", "InkPanel"}) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    }
    ~StaleTool() override { canvas::SetCanvasPainter(nullptr); }

    canvas::CToolEditNode* Node() { return dynamic_cast<canvas::CToolEditNode*>(Tool()); }
    canvas::CToolRoundCorner* Corner() { return dynamic_cast<canvas::CToolRoundCorner*>(Tool()); }
    canvas::CToolEraser* Eraser() { return dynamic_cast<canvas::CToolEraser*>(Tool()); }
    canvas::CToolConnect* Connect() { return dynamic_cast<canvas::CToolConnect*>(Tool()); }
    void DoubleClick(float x, float y) {
        Click(x, y);
        Mouse(MOUSE_LBUTTON_DBLCLK, x, y);
        Mouse(MOUSE_LBUTTON_UP, x, y);
    }
};

// What replaces the document's list under the tool, and whether a save then clears the history.
struct SEvent {
    const char* name;
    bool undo;  // else a colour change of the selection (a command committing a clone)
    bool save;
};

// One tool: its id, the state it holds on the current list, the check that nothing of the old
// list is kept, the events that would finish the held gesture, and the gesture from its start
// (one undo step, checked on the current list).
struct STool {
    const char* name;
    int id;
    std::function<void()> hold, dropped, finish, fresh;
};

TEST_F(StaleTool, ReplacedListsLeaveNothingBehindInTheTools) {
    double radius = 5.0;
    Exec(CANVAS_CMD_SET_CORNER_RADIUS, &radius);
    const SEvent events[] = {
        {"Undo", true, false},
        {"Command", false, false},
        {"UndoThenSave", true, true},
        {"CommandThenSave", false, true},
    };
    const STool tools[] = {
        {"Node", TOOL_TYPE_EDIT_NODE,
         [&] {
             Mouse(MOUSE_LBUTTON_DOWN, B.X, B.Y);
             Mouse(MOUSE_MOVE, B.X, B.Y + 2);
             ASSERT_EQ(Node()->CurrentNode(), (canvas::SNodeRef{0, 1}));
             ASSERT_NE(Node()->PendingPath(), nullptr);
         },
         [&] {
             EXPECT_FALSE(Node()->CurrentNode().IsSet());
             EXPECT_FALSE(Node()->HotNode().IsSet());
             EXPECT_EQ(Node()->PendingPath(), nullptr);
             ASSERT_EQ(Node()->Records().size(), 1u);
             EXPECT_EQ(Node()->Records()[0].shape, At(0));
         },
         [&] {
             Mouse(MOUSE_MOVE, B.X, B.Y + 4);
             Mouse(MOUSE_LBUTTON_UP, B.X, B.Y + 4);
         },
         [&] {
             Drag(B.X, B.Y, B.X, B.Y + 4);
             EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, {B.X, B.Y + 4}, C, D}));
         }},
        {"Corner", TOOL_TYPE_ROUND_CORNER,
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f);
             ASSERT_NE(Corner()->Preview(), nullptr);
             ASSERT_EQ(Corner()->CornerShape(), At(0));
         },
         [&] {
             EXPECT_EQ(Corner()->Preview(), nullptr);
             EXPECT_EQ(Corner()->CornerShape(), nullptr);
             EXPECT_EQ(Corner()->CornerPoint(), -1);
         },
         // The click that would have rounded the previewed corner.
         [&] { Click(B.X + 0.2f, B.Y - 0.2f); },
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f);
             EXPECT_EQ(Corner()->CornerShape(), At(0));
             Click(B.X + 0.2f, B.Y - 0.2f);
             EXPECT_GT(At(0)->GetPath()->GetPointCount(), 4);
         }},
        {"Eraser", TOOL_TYPE_ERASER,
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.1f, 20);
             ASSERT_NE(Eraser()->HotSegment(), nullptr);
         },
         [&] { EXPECT_EQ(Eraser()->HotSegment(), nullptr); }, [&] { Click(B.X + 0.1f, 20); },
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.1f, 20);
             ASSERT_NE(Eraser()->HotSegment(), nullptr);
             EXPECT_TRUE(SamePoints(PointsOf(Eraser()->HotSegment()), {B, C}));
             DoubleClick(B.X + 0.1f, 20);
             ASSERT_EQ(Shapes()->GetCount(), 4);
             EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B}));
             EXPECT_TRUE(SamePoints(PointsOf(At(1)), {C, D}));
         }},
        {"Connect", TOOL_TYPE_CONNECT,
         [&] {
             Click(D.X, D.Y);
             ASSERT_EQ(Connect()->PickedShape(), At(0));
         },
         [&] { EXPECT_EQ(Connect()->PickedShape(), nullptr); },
         // The rubber line's move, then the click that would have joined: it picks E-F afresh.
         [&] {
             Mouse(MOUSE_MOVE, 65, 40);
             Click(E.X, E.Y);
             EXPECT_EQ(Connect()->PickedShape(), At(2));
         },
         [&] {
             Click(D.X, D.Y);
             // E-F, picked at its start, runs on through D to A; the polyline goes.
             ASSERT_EQ(Shapes()->GetCount(), 2);
             EXPECT_TRUE(SamePoints(PointsOf(At(1)), {F, E, D, C, B, A}));
         }},
    };
    const std::string saved = folder_ / "stale.vlp";
    for (const STool& tool : tools) {
        for (const SEvent& event : events) {
            SCOPED_TRACE(std::string(tool.name) + " x " + event.name);
            LoadShapes({Polyline({A, B, C, D}, true), canvastest::MakeRect({100, 100, 10, 10}),
                        Polyline({E, F}, false)});
            UseTool(tool.id);
            ASSERT_EQ(Tool()->GetToolType(), tool.id);
            // One step to undo; the shapes keep their points through every step here.
            int blue = RGB(0, 0, 255);
            Exec(CANVAS_CMD_SET_COLOR, &blue);
            ASSERT_EQ(Made(), 1);
            tool.hold();
            if (HasFatalFailure()) return;

            const CShapeList* held = Shapes();
            if (event.undo) {
                Exec(CANVAS_CMD_UNDO);
            } else {
                int red = RGB(255, 0, 0);
                Exec(CANVAS_CMD_SET_COLOR, &red);
            }
            ASSERT_NE(Shapes(), held);
            if (event.save) {
                // The list the state came from is freed here.
                ASSERT_TRUE(Doc().SaveProject(saved.c_str()));
                ASSERT_EQ(Steps(), 1);
            }
            tool.dropped();
            Doc().Viewport().Redraw();

            const int steps = Steps(), position = Doc().Document().GetHistory()->Position();
            tool.finish();
            Doc().Viewport().Redraw();
            EXPECT_EQ(Steps(), steps);
            EXPECT_EQ(Doc().Document().GetHistory()->Position(), position);
            ASSERT_EQ(Shapes()->GetCount(), 3);
            EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B, C, D}));

            // After an undo the new step replaces the one undone.
            tool.fresh();
            EXPECT_EQ(Doc().Document().GetHistory()->Position(), position + 1);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
