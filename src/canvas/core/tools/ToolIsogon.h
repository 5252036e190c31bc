// The polygon tool: a drag from the centre to a vertex makes a regular polygon with the canvas's
// side count, as one undo step (the shape keeps the factory's colour).
#pragma once

#include "canvas/core/Tool.h"

namespace canvas {

class CToolIsogon final : public CTool {
public:
    CToolIsogon();
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_ISOGON; }

private:
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
};

}  // namespace canvas
