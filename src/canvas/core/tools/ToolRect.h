// The rectangle (kind 0), ellipse (kind 1) and rounded-rectangle (kind 2) tools: a drag from
// corner to corner, both corners snapped, Ctrl for a square; the release adds the shape in the
// current drawing colour, selected alone, as one undo step.
#pragma once

#include "canvas/core/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CToolRect final : public CTool {
public:
    explicit CToolRect(int kind);
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override;

private:
    RectF DragRect(UINT flags) const;
    ShapePtr MakeShape(const RectF& r) const;

    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    int kind_;
    UINT pressFlags_ = 0;  // the key state of the last mouse event of the drag
};

}  // namespace canvas
