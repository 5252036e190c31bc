// The start-point tool: selects like the selection tool (click and rubber band, without moving or
// resizing); a double click on a vector shape makes the clicked point its cutting start point
// (through Algorithm), one undo step.
#pragma once

#include "canvas/core/Tool.h"

namespace canvas {

class CToolOrder final : public CTool {
public:
    CToolOrder();
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_ORDER; }

private:
    int HandleAt(float x, float y) const;

    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    int handle_ = kNoHandle;
};

}  // namespace canvas
