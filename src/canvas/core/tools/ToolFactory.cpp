/*
 * Builds tools by type id from a compile-time table: each row pairs a tool type with a maker
 * function, and NewTool indexes the table directly by id. The static_asserts make that indexing
 * hold: the build fails unless there is one row per type and row i has type i.
 */
#include "canvas/core/tools/ToolFactory.h"

#include <iterator>

#include "canvas/core/tools/ToolConnect.h"
#include "canvas/core/tools/ToolEditNode.h"
#include "canvas/core/tools/ToolEraser.h"
#include "canvas/core/tools/ToolGap.h"
#include "canvas/core/tools/ToolIsogon.h"
#include "canvas/core/tools/ToolMeasure.h"
#include "canvas/core/tools/ToolOrder.h"
#include "canvas/core/tools/ToolPolyline.h"
#include "canvas/core/tools/ToolRect.h"
#include "canvas/core/tools/ToolRoundCorner.h"
#include "canvas/core/tools/ToolSelect.h"
#include "canvas/core/tools/ToolText.h"

namespace canvas {
namespace {

// Constructs T from the non-type template arguments, so Make<CToolRect, 1> builds CToolRect(1).
// Each instantiation is a plain function whose address fills a row.
template <typename T, auto... args>
std::unique_ptr<CTool> Make() {
    return std::make_unique<T>(args...);
}

struct SToolRow {
    ETOOL_TYPE type;
    std::unique_ptr<CTool> (*make)();  // null: never made by CANVAS_CMD_SET_TOOL
};

constexpr SToolRow kToolTable[] = {
    {TOOL_TYPE_SELECT, &Make<CToolSelect>},   {TOOL_TYPE_MOVE, &Make<CToolMove>},
    {TOOL_TYPE_TEXT, &Make<CToolText>},       {TOOL_TYPE_RECT, &Make<CToolRect, 0>},
    {TOOL_TYPE_ELLIPSE, &Make<CToolRect, 1>}, {TOOL_TYPE_ROUND_RECT, &Make<CToolRect, 2>},
    {TOOL_TYPE_LINE, &Make<CToolPolyline>},   {TOOL_TYPE_ISOGON, &Make<CToolIsogon>},
    {TOOL_TYPE_BEZIER, &Make<CToolBezier>},   {TOOL_TYPE_MEASURE, &Make<CToolMeasure>},
    {TOOL_TYPE_ORDER, &Make<CToolOrder>},     {TOOL_TYPE_DRAG, nullptr},
    {TOOL_TYPE_ROTATE, &Make<CToolRotate>},   {TOOL_TYPE_GAP, &Make<CToolGap>},
    {TOOL_TYPE_ERASER, &Make<CToolEraser>},   {TOOL_TYPE_ROUND_CORNER, &Make<CToolRoundCorner>},
    {TOOL_TYPE_CONNECT, &Make<CToolConnect>}, {TOOL_TYPE_EDIT_NODE, &Make<CToolEditNode>},
};

// Runs at compile time and compares every row's type with its index.
constexpr bool InTypeOrder() {
    for (int i = 0; i < kToolTypeCount; ++i)
        if (kToolTable[i].type != i) return false;
    return true;
}
static_assert(std::size(kToolTable) == kToolTypeCount, "one row per tool type");
static_assert(InTypeOrder(), "rows in type order");

}  // namespace

std::unique_ptr<CTool> NewTool(int id) {
    // Negative or too large ids, and rows without a maker such as TOOL_TYPE_DRAG, give null
    // instead of reading outside the table.
    if (id < 0 || id >= kToolTypeCount || !kToolTable[id].make) return nullptr;
    return kToolTable[id].make();
}

}  // namespace canvas
