// The current tool hears of every change of the document's list (commit, undo, redo, the held
// arrow-key nudge) after the new list and its counts are in place, and of nothing else.
#include <gtest/gtest.h>

#include "canvas/tools/ToolFixture.h"
#include "support/ListNoticeTool.h"

namespace {

using canvastest::SShapeRecipe;
using vltest::CListNoticeTool;

class ToolNotice : public canvastest::ToolFixture {
protected:
    CListNoticeTool* Install() {
        auto tool = std::make_unique<CListNoticeTool>();
        CListNoticeTool* held = tool.get();
        Doc().SetTool(std::move(tool));
        return held;
    }
    // The last notice saw the document's current list with its current counts.
    void ExpectCurrent(const CListNoticeTool* tool, size_t count) {
        ASSERT_EQ(tool->notices.size(), count);
        const CListNoticeTool::SNotice& n = tool->notices.back();
        EXPECT_EQ(n.list, Shapes());
        EXPECT_EQ(n.total, Shapes()->GetCount());
        EXPECT_EQ(n.selected, Doc().Document().GetStats().selected);
    }
};

TEST_F(ToolNotice, CommitUndoRedoAndNudgeEachTellTheToolOnce) {
    Load({{0, 0, 10, 10, true}, {20, 0, 10, 10}});
    CListNoticeTool* tool = Install();
    const CShapeList* before = Shapes();

    Exec(CANVAS_CMD_DELETE);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    ExpectCurrent(tool, 1);
    EXPECT_NE(tool->notices.back().list, before);
    EXPECT_EQ(tool->notices.back().total, 1);

    ASSERT_EQ(Doc().Document().Undo(), 1);
    ExpectCurrent(tool, 2);
    EXPECT_EQ(tool->notices.back().list, before);
    EXPECT_EQ(tool->notices.back().selected, 1);
    ASSERT_EQ(Doc().Document().Redo(), 1);
    ExpectCurrent(tool, 3);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    ExpectCurrent(tool, 4);

    // The first step of a held key commits a clone; the repeats move the shapes in place.
    Doc().NudgeSelection(TRUE, 1, 0);
    ExpectCurrent(tool, 5);
    const CShapeList* nudged = Shapes();
    Doc().NudgeSelection(FALSE, 1, 0);
    ExpectCurrent(tool, 6);
    EXPECT_EQ(tool->notices.back().list, nudged);
}

TEST_F(ToolNotice, NothingChangedNothingTold) {
    Load({SShapeRecipe{0, 0, 10, 10}});
    CListNoticeTool* tool = Install();
    // Nothing selected: the nudge moves nothing; zooming, selecting and an empty history change
    // no list.
    Doc().NudgeSelection(TRUE, 1, 0);
    Doc().NudgeSelection(FALSE, 1, 0);
    Exec(CANVAS_CMD_ZOOM_IN);
    Doc().SelectShapesInRect(FALSE, -1, -1, 20, 20);
    EXPECT_EQ(Doc().Document().Undo(), 0);
    EXPECT_EQ(Doc().Document().Redo(), 0);
    EXPECT_TRUE(tool->notices.empty());
    // A real change is told once.
    Exec(CANVAS_CMD_DELETE);
    EXPECT_EQ(tool->notices.size(), 1u);
}

}  // namespace
