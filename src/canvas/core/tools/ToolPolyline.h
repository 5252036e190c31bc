// The polyline tool and the curve tool (a cardinal spline through the points, tension 0.5):
// each left click adds a point, the figure follows the mouse with a rubber segment and its
// length; a click on the first point closes the figure, the right button ends it open (closed
// with Ctrl), Backspace takes the last point back. The figure becomes one vector shape in the
// current drawing colour, selected alone, in one undo step. The right button never pans.
#pragma once

#include <vector>

#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

// What the two tools share; curve chooses the spline.
class CToolFigure : public CTool {
public:
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnRButtonDown(float x, float y, UINT flags) override;
    int OnRButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnKeyDown(UINT key) override;
    void DrawOverlay(SMemDC* buffer) override;

    // No figure begun (Idle), or points placed with the rubber segment following the mouse
    // (Placing); a close, the right button or taking back every point ends it.
    enum class EState { Idle, Placing };
    EState State() const { return points_.empty() ? EState::Idle : EState::Placing; }

    const std::vector<PointF>& Points() const { return points_; }
    PointF Current() const { return PointF(curX_, curY_); }

protected:
    CToolFigure(ETOOL_TYPE type, bool curve, int cursor);

private:
    // The figure through the clicked points as a new vector shape, or null when it is under
    // 0.01 mm both ways.
    // The figure of the points so far, or null when it is too small.
    ShapePtr MakeShape(bool closed) const;
    void Feedback(SMemDC* buffer);
    // The overlay refresh with the feedback, over the selection's handles.
    void RefreshFeedback();
    void SendFigureRect() const;

    bool curve_;
    // The clicked points (mm); the buffer grows, so any number of clicks is safe.
    std::vector<PointF> points_;
    float curX_ = 0, curY_ = 0;
};

class CToolPolyline final : public CToolFigure {
public:
    CToolPolyline() : CToolFigure(TOOL_TYPE_LINE, false, CANVAS_CURSOR_LINE) {}
};

class CToolBezier final : public CToolFigure {
public:
    CToolBezier() : CToolFigure(TOOL_TYPE_BEZIER, true, CANVAS_CURSOR_CURVE) {}
};

}  // namespace canvas
