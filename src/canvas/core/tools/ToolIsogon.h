// The polygon tool: a drag from the centre to a vertex makes a regular polygon with the canvas's
// side count, as one undo step (the shape keeps the factory's colour).
#pragma once

#include "canvas/core/tools/ToolDragSpan.h"

namespace canvas {

class CToolIsogon final : public CToolDragSpan {
public:
    CToolIsogon();
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_ISOGON; }

private:
    void ShowSpan(UINT flags) override;
    void EndSpan(UINT flags) override;
};

}  // namespace canvas
