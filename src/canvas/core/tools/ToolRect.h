// The rectangle (kind 0), ellipse (kind 1) and rounded-rectangle (kind 2) tools: a drag from
// corner to corner, both corners snapped, Ctrl for a square; the release adds the shape in the
// current drawing colour, selected alone, as one undo step.
#pragma once

#include "canvas/core/tools/ToolDragSpan.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CToolRect final : public CToolDragSpan {
public:
    explicit CToolRect(int kind);
    // The shape is fixed by the last mouse move (snapped once more), not by the release point.
    int OnLButtonUp(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override;

private:
    void ShowSpan(UINT flags) override;
    void EndSpan(UINT flags) override;
    RectF DragRect(UINT flags) const;
    ShapePtr MakeShape(const RectF& r) const;

    int kind_;
};

}  // namespace canvas
