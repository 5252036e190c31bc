// The per-document command table and the enable rules its rows name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/CommandRules.h"
#include "canvas/core/tools/Tool.h"
#include "canvas/core/tools/ToolFactory.h"

namespace {

using canvas::CCanvas;
using canvas::IsCommandEnabledFor;
using canvas::SCommandState;

// Every command id has exactly one row, with its own name, a handler and a rule; an option is
// read by one GET row and changed by one SET row.
TEST(CommandRules, TableCoversEveryIdInOrder) {
    // names catches duplicates: insert reports false for a name already seen.
    std::set<std::string> names;
    std::map<const canvas::SCommandSetting*, std::vector<std::string>> settingRows;
    // row.id must equal its index, so the table can be indexed directly by command id.
    for (int id = 0; id < kCanvasCommandCount; ++id) {
        const CCanvas::SCommandRow& row = CCanvas::kCommandTable[id];
        EXPECT_EQ(row.id, id);
        ASSERT_NE(row.name, nullptr) << id;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_NE(row.call.run, nullptr) << row.name;
        // The check treats GroupAny as the highest EEnableRule value, so any rule above it fails.
        EXPECT_LE(static_cast<int>(row.rule), static_cast<int>(canvas::EEnableRule::GroupAny)) << row.name;
        // Rows whose argument holds a setting pointer are grouped by that pointer, in table order.
        if (const auto* setting = std::get_if<const canvas::SCommandSetting*>(&row.call.argument))
            settingRows[*setting].push_back(row.name);
    }
    EXPECT_FALSE(settingRows.empty());
    for (const auto& [setting, rowNames] : settingRows) {
        // Each group has at least one name, so rowNames[0] exists for the message.
        ASSERT_EQ(rowNames.size(), 2u) << rowNames[0];
        // Since rows are visited in id order, the GET row must come before the SET row, and the
        // part after the 15-character prefix must match.
        EXPECT_EQ(rowNames[0].substr(0, 15), "CANVAS_CMD_GET_");
        EXPECT_EQ(rowNames[1].substr(0, 15), "CANVAS_CMD_SET_");
        EXPECT_EQ(rowNames[0].substr(15), rowNames[1].substr(15));
    }
}

// A default-built state stands for a new document.
SCommandState Empty() {
    return SCommandState{};
}

// One selected unlocked rectangle, alone in the document.
SCommandState OneRect() {
    SCommandState s;
    s.N = 1;
    s.Vt = 1;
    s.S = 1;
    s.V = 1;
    s.first = 0;
    return s;
}

TEST(CommandRules, NewDocument) {
    SCommandState s = Empty();
    // The scan runs to 199, well past the table, so ids beyond it must also stay off.
    std::set<int> enabled;
    for (int id = 0; id < 200; ++id)
        if (IsCommandEnabledFor(id, s)) enabled.insert(id);
    // Only the "always" commands.
    EXPECT_EQ(enabled, (std::set<int>{0, 38, 39, 40, 41, 42, 43, 47, 86, 92}));
}

// With length 2 and position 1 undo is on and redo off; at position 0 the two swap, and clearing
// hasHistory turns redo off as well.
TEST(CommandRules, UndoRedoFollowTheHistory) {
    SCommandState s;
    s.historyLength = 2;
    s.undoPosition = 1;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_UNDO, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_REDO, s));
    s.undoPosition = 0;
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_UNDO, s));
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_REDO, s));
    s.hasHistory = false;
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_REDO, s));
}

TEST(CommandRules, OneUnlockedRectangle) {
    SCommandState s = OneRect();
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_PARALLEL_EX, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_CLIP, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_BRIDGE, s));
    // Every command from ALIGN_LEFT through SAME_DIS_VERT stays off with this one-shape state.
    for (int id = CANVAS_CMD_ALIGN_LEFT; id <= CANVAS_CMD_SAME_DIS_VERT; ++id)
        EXPECT_FALSE(IsCommandEnabledFor(id, s)) << id;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_DELETE, s));
    // A second vector shape in the document enables clip and bridge.
    s.N = 2;
    s.Vt = 2;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_CLIP, s));
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_BRIDGE, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_MOVE_PREV, s));  // first = 0
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_MOVE_NEXT, s));
}

// L is set while S is not, which turns unlock on and delete and copy off.
TEST(CommandRules, OneLockedShape) {
    SCommandState s;
    s.N = 1;
    s.Vt = 1;
    s.L = 1;
    s.first = 0;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_UNLOCK, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_DELETE, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_COPY, s));
}

TEST(CommandRules, OnlyImagesSelected) {
    SCommandState s;
    s.N = 2;
    s.S = 2;
    s.I = 2;
    s.first = 0;
    s.firstIsImage = true;
    // Rotate stays off when only images are selected.
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_ROTATE, s));
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_IMAGE_PROPERTY, s));
    // These commands are on while firstIsImage is true; the same counts with it false turn them
    // off, while image property stays on.
    for (int id = CANVAS_CMD_IMAGE_REVERSE; id <= CANVAS_CMD_IMAGE_OUTLINE; ++id)
        EXPECT_TRUE(IsCommandEnabledFor(id, s)) << id;
    // 66-70 look at the first selected shape only.
    s.firstIsImage = false;
    for (int id = CANVAS_CMD_IMAGE_REVERSE; id <= CANVAS_CMD_IMAGE_OUTLINE; ++id)
        EXPECT_FALSE(IsCommandEnabledFor(id, s)) << id;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_IMAGE_PROPERTY, s));
}

TEST(CommandRules, ManualOrderDisablesPrintAndOrdering) {
    SCommandState s;
    s.N = 3;
    // With three shapes, print, the reserved command and path ordering are on only while
    // manualOrder is false; simulate does not depend on it.
    for (int id : {CANVAS_CMD_PRINT, CANVAS_CMD_RESERVED_75, CANVAS_CMD_PATH_ORDER}) {
        s.manualOrder = false;
        EXPECT_TRUE(IsCommandEnabledFor(id, s)) << id;
        s.manualOrder = true;
        EXPECT_FALSE(IsCommandEnabledFor(id, s)) << id;
    }
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_SIMULATE, s));
}

TEST(CommandRules, QueriesAndSettingsAreNeverEnabled) {
    SCommandState s = OneRect();
    s.N = 5;
    s.S = 3;
    s.clipboardEmpty = false;
    // Ids 95 to 121 stay off even with shapes, a selection and a filled clipboard, as do -1 and
    // 122, while paste being on shows the state does enable other commands.
    for (int id = 95; id <= 121; ++id) EXPECT_FALSE(IsCommandEnabledFor(id, s)) << id;
    EXPECT_FALSE(IsCommandEnabledFor(-1, s));
    EXPECT_FALSE(IsCommandEnabledFor(122, s));
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_PASTE, s));
}

TEST(CommandRules, TextAndGroupRules) {
    SCommandState s;
    s.N = 2;
    s.S = 1;
    s.T = 1;
    // With S and T both 1, text property and text effect are on; raising S to 2 turns text
    // property off.
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_TEXT_PROPERTY, s));
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_TEXT_EFFECT, s));
    s.S = 2;
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_TEXT_PROPERTY, s));
    // Group is on with S at 2, and ungroup also needs G.
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_GROUP, s));
    EXPECT_FALSE(IsCommandEnabledFor(CANVAS_CMD_UNGROUP, s));
    s.G = 1;
    EXPECT_TRUE(IsCommandEnabledFor(CANVAS_CMD_UNGROUP, s));
}

// The factory's rows: every tool type but the gallery's drag tool makes a tool of its own type;
// the drag tool and unknown ids make none.
TEST(ToolFactory, EveryTypeMakesItsOwnToolButTheDragTool) {
    // The loop runs from -1 through kToolTypeCount, so both out-of-range ends are tried.
    for (int id = -1; id <= canvas::kToolTypeCount; ++id) {
        std::unique_ptr<canvas::CTool> tool = canvas::NewTool(id);
        if (id < 0 || id == TOOL_TYPE_DRAG || id == canvas::kToolTypeCount) {
            EXPECT_EQ(tool, nullptr) << id;
        } else {
            ASSERT_NE(tool, nullptr) << id;
            // Each tool made must report the id it was built for.
            EXPECT_EQ(tool->GetToolType(), id);
        }
    }
}

}  // namespace
