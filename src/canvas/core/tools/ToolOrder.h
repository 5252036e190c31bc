// The start-point tool: selects like the selection tool (click and rubber band, without moving or
// resizing); a double click on a vector shape makes the clicked point its cutting start point
// (through Algorithm), one undo step.
#pragma once

#include "canvas/core/tools/ToolAreaSelect.h"

namespace canvas {

class CToolOrder final : public CToolAreaSelect {
public:
    CToolOrder();
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_ORDER; }

private:
    // With keep-ratio on only the corner handles count.
    int HandleAt(float x, float y) const override;
};

}  // namespace canvas
