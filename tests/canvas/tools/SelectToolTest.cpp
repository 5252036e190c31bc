// The selection tool on a live document: picking, rubber band, moving with snapping, resizing,
// guide lines from the rulers, arrow keys, and the rotation tool.
#include <gtest/gtest.h>

#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/tools/ToolSelect.h"
#include "canvas/tools/ToolFixture.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::kCtrl;
using canvastest::kShift;
using canvastest::MakeLine;
using canvastest::RectNear;
using canvastest::SShapeRecipe;
using canvastest::ToolFixture;

class SelectTool : public ToolFixture {};

// A and B share their left edge (B lies over A), C stands apart.
std::vector<SShapeRecipe> Abc(bool a, bool b, bool c) {
    return {{100, 100, 20, 10, a}, {100, 100, 30, 10, b}, {200, 200, 10, 10, c}};
}

struct SClickCase {
    const char* name;
    std::vector<bool> before;
    float x, y;
    UINT flags;
    std::vector<bool> after;
};

TEST_F(SelectTool, ClicksPickAndKeepTheSelection) {
    const SClickCase cases[] = {
        {"ClickSelectsAlone", {true, false, false}, 200, 205, 0, {false, false, true}},
        {"CtrlClickAdds", {true, false, false}, 200, 205, kCtrl, {true, false, true}},
        {"CtrlClickToggles", {true, false, true}, 200, 205, kCtrl, {true, false, false}},
        {"ClickOnSelectedKeepsAll", {true, false, true}, 200, 205, 0, {true, false, true}},
        {"TopmostFirst", {false, false, false}, 100, 105, 0, {false, true, false}},
        {"ShiftPicksTheLowest", {false, false, false}, 100, 105, kShift, {true, false, false}},
        {"InsideTheBoundsOnNoShapeKeeps", {true, false, true}, 160, 160, 0, {true, false, true}},
        {"EmptyCanvasClears", {true, false, true}, 300, 300, 0, {false, false, false}},
    };
    for (const SClickCase& c : cases) {
        Load(Abc(c.before[0], c.before[1], c.before[2]));
        Doc().Document().UpdateCounts();
        Click(c.x, c.y, c.flags);
        EXPECT_EQ(Selection(), c.after) << c.name;
        EXPECT_EQ(Made(), 0) << c.name;
    }
}

TEST_F(SelectTool, RubberBandSelectsWhatLiesInside) {
    Load(Abc(false, false, true));
    Doc().Document().UpdateCounts();
    // The press on empty canvas has already cleared C, with or without Ctrl.
    Drag(90, 90, 135, 115, kCtrl);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
    // A flat band selects nothing.
    Drag(300, 300, 350, 300);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Made(), 0);
}

TEST_F(SelectTool, MoveSnapsToAnotherShapeNeverToItself) {
    Load({{100, 100, 20, 10, true}, {150, 100, 20, 20}});
    Doc().Document().UpdateCounts();
    // 0.3 mm from its own place: the selection does not snap back to itself.
    Drag(110, 105, 110.3f, 105);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(100.3f, 100, 20, 10), 0.02f));
    EXPECT_EQ(Made(), 1);
    // The right edge ends 0.2 mm short of B's left edge (2 pixels): it snaps onto it.
    Drag(110, 105, 139.5f, 105);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(130, 100, 20, 10)));
    EXPECT_EQ(Made(), 2);
    // A press and release on the same pixel moves nothing.
    Click(140, 105);
    EXPECT_EQ(Made(), 2);
}

TEST_F(SelectTool, HandlesResizeAndAFlatLineStretches) {
    Load({{100, 100, 20, 10, true}});
    Doc().Document().UpdateCounts();
    Point tl = Px(100, 100);
    // Corner 8 dragged 10 mm right: proportional about the top-left corner.
    Point br = Px(120, 110);
    MouseAtPixel(MOUSE_LBUTTON_DOWN, br.X + 2, br.Y + 2);
    MouseAtPixel(MOUSE_MOVE, br.X + 52, br.Y + 2);
    MouseAtPixel(MOUSE_LBUTTON_UP, br.X + 102, br.Y + 2);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(100, 100, 30, 15)));
    EXPECT_EQ(Made(), 1);
    // Across the opposite edge: nothing changes.
    MouseAtPixel(MOUSE_LBUTTON_DOWN, tl.X - 3, tl.Y - 3);
    MouseAtPixel(MOUSE_LBUTTON_UP, tl.X + 400, tl.Y + 300);
    EXPECT_EQ(Made(), 1);

    LoadShapes({MakeLine(100, 100, 120, 100, true)});
    Doc().Document().UpdateCounts();
    Point right = Px(120, 100);  // handle 5 of a flat rectangle lies at its right end
    MouseAtPixel(MOUSE_LBUTTON_DOWN, right.X + 2, right.Y - 1);
    MouseAtPixel(MOUSE_MOVE, right.X + 52, right.Y - 1);
    MouseAtPixel(MOUSE_LBUTTON_UP, right.X + 102, right.Y - 1);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(100, 100, 30, 0)));
    EXPECT_EQ(Made(), 1);
}

TEST_F(SelectTool, GuideLinesFromTheTopRuler) {
    Doc().DocumentSettings().attachLine = 0;
    canvas::StoreCfgSetting(Doc().Settings().document, canvas::cfg::kAttachLine);
    Load({});
    // A click on the ruler makes nothing.
    MouseAtPixel(MOUSE_LBUTTON_DOWN, 400, 10);
    MouseAtPixel(MOUSE_LBUTTON_UP, 400, 10);
    EXPECT_TRUE(Doc().Document().GuideLines().empty());
    // A drag down makes a horizontal line at the release height and turns guide lines on.
    MouseAtPixel(MOUSE_LBUTTON_DOWN, 400, 10);
    MouseAtPixel(MOUSE_MOVE, 400, 150);
    MouseAtPixel(MOUSE_MOVE, 400, 300);
    MouseAtPixel(MOUSE_LBUTTON_UP, 400, 300);
    ASSERT_EQ(Doc().Document().GuideLines().size(), 1u);
    const canvas::SAttachLine& g = *Doc().Document().GuideLines()[0];
    EXPECT_TRUE(canvas::IsHorizontalLine(g));
    EXPECT_NEAR(g.pos, Mm(400, 300).Y, 0.6);
    EXPECT_EQ(g.pos, g.pos2);
    EXPECT_EQ(Doc().Settings().document.attachLine, 1);
    EXPECT_EQ(canvas::ReadDocumentSettings().attachLine, 1);
    // Dragged back onto the ruler it is gone.
    MouseAtPixel(MOUSE_MOVE, 400, 300);
    MouseAtPixel(MOUSE_LBUTTON_DOWN, 400, 300);
    MouseAtPixel(MOUSE_MOVE, 400, 100);
    MouseAtPixel(MOUSE_MOVE, 400, 10);
    MouseAtPixel(MOUSE_LBUTTON_UP, 400, 10);
    EXPECT_TRUE(Doc().Document().GuideLines().empty());
    EXPECT_EQ(Made(), 0);
}

TEST_F(SelectTool, DoubleClickOnAGuideAsksItsPosition) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    Load({});
    canvas::PushAttachLine(Doc().Document().GuideLines(), canvas::ATTACH_VCENTER, 150.0);
    std::vector<int> kinds;
    bool answer = false;
    ui.guidePosition = [&](canvas::CCanvas*, int kind, double& mm) {
        kinds.push_back(kind);
        EXPECT_DOUBLE_EQ(mm, kinds.size() == 1 ? 150.0 : 150.0);
        if (answer) mm = 42.0;
        return answer;
    };
    Mouse(MOUSE_MOVE, 150, 120);
    Mouse(MOUSE_LBUTTON_DBLCLK, 150, 120);
    EXPECT_DOUBLE_EQ(Doc().Document().GuideLines()[0]->pos, 150.0);  // cancelled
    answer = true;
    Mouse(MOUSE_MOVE, 150, 120);
    Mouse(MOUSE_LBUTTON_DBLCLK, 150, 120);
    EXPECT_DOUBLE_EQ(Doc().Document().GuideLines()[0]->pos, 42.0);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
}

TEST_F(SelectTool, AHeldArrowIsOneUndoStep) {
    Load({{100, 100, 20, 10, true}, {200, 200, 10, 10}});
    Doc().Document().UpdateCounts();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Doc().OnKeyDown(39, 1, 0), 1);
    Doc().OnKeyUp(39, 1, 0);
    EXPECT_EQ(Made(), 1);
    EXPECT_NEAR(RectAt(0).X, 100.03, 1e-4);
    EXPECT_NEAR(RectAt(1).X, 200.0, 1e-6);
    // After the release the next press is a new step, and undo takes back one held run.
    Doc().OnKeyDown(39, 1, 0);
    Doc().OnKeyUp(39, 1, 0);
    EXPECT_EQ(Made(), 2);
    Doc().Document().Undo();
    EXPECT_NEAR(RectAt(0).X, 100.03, 1e-4);
    // With nothing selected an arrow makes no step (it scrolls).
    Doc().Document().EditShapesInPlace()->Select(FALSE);
    Doc().Document().UpdateCounts();
    int before = Made();
    Doc().OnKeyDown(37, 1, 0);
    EXPECT_EQ(Made(), before);
}

TEST_F(SelectTool, DeleteRemovesTheSelection) {
    Load({{100, 100, 20, 10, true}, {200, 200, 10, 10}});
    Doc().Document().UpdateCounts();
    EXPECT_EQ(Doc().OnKeyDown(46, 1, 0), 1);
    EXPECT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(Made(), 1);
}

TEST_F(SelectTool, QuarterTurnWithALockedShapeSelected) {
    Load({{300, 300, 10, 10, true, true}, {100, 100, 40, 20, true}, {50, 50, 5, 5}});
    Doc().Document().UpdateCounts();
    UseTool(TOOL_TYPE_ROTATE);
    auto* rotate = static_cast<canvas::CToolRotate*>(Tool());
    Point tr = Px(140, 100);  // handle 2 of the unlocked shape's box
    MouseAtPixel(MOUSE_MOVE, tr.X + 2, tr.Y - 3);
    EXPECT_EQ(rotate->State(), canvas::CToolRotate::ETurnState::OverHandle);
    MouseAtPixel(MOUSE_LBUTTON_DOWN, tr.X + 2, tr.Y - 3);
    Mouse(MOUSE_MOVE, 130, 130);  // a quarter turn clockwise about (120, 110)
    EXPECT_EQ(rotate->Angle(), 90);
    Mouse(MOUSE_LBUTTON_UP, 130, 130);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Made(), 1);
    // The locked shape stays where it was, the turned one goes to the end.
    EXPECT_TRUE(RectNear(RectAt(0), RectF(300, 300, 10, 10)));
    EXPECT_TRUE(At(0)->IsLock());
    EXPECT_TRUE(RectNear(RectAt(1), RectF(50, 50, 5, 5)));
    EXPECT_TRUE(RectNear(RectAt(2), RectF(110, 90, 20, 40)));
    // A grab released without turning commits nothing.
    Point tr2 = Px(130, 90);
    MouseAtPixel(MOUSE_MOVE, tr2.X + 2, tr2.Y - 3);
    MouseAtPixel(MOUSE_LBUTTON_DOWN, tr2.X + 2, tr2.Y - 3);
    MouseAtPixel(MOUSE_LBUTTON_UP, tr2.X + 2, tr2.Y - 3);
    EXPECT_EQ(Made(), 1);
}

TEST_F(SelectTool, DoubleClickInsideEntersTheRotationMode) {
    Load({{100, 100, 40, 20, true}});
    Doc().Document().UpdateCounts();
    Click(110, 110);
    Mouse(MOUSE_LBUTTON_DBLCLK, 110, 110);
    auto* select = static_cast<canvas::CToolSelect*>(Tool());
    EXPECT_TRUE(select->InRotationMode());
    // Keys go to the rotation mode and are swallowed: no nudge.
    Doc().OnKeyDown(39, 1, 0);
    EXPECT_EQ(Made(), 0);
    // Once nothing is selected the mode ends.
    Click(300, 300);
    EXPECT_FALSE(select->InRotationMode());
}

}  // namespace
