// The rotation tool: the selected shapes turn about the centre of their bounding box while one
// of the eight outer handles is dragged, with a live preview and the angle in whole degrees; the
// release is one undo step. It is the selection tool's rotation mode and tool 12 itself.
#pragma once

#include "canvas/core/tools/ToolSelect.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CToolRotate final : public CToolSelect {
public:
    CToolRotate();
    ~CToolRotate() override;

    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnKeyDown(UINT) override { return 0; }
    int OnKeyUp(UINT) override { return 0; }
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_ROTATE; }
    void DrawSelectionHandles(SMemDC* buffer, RectF rect, int style) override;

    // Nothing grabbed (Idle: the selection tool's presses), the mouse over an outer handle
    // (OverHandle: a press grabs it), the selection turning with the mouse (Turning).
    enum class ETurnState { Idle, OverHandle, Turning };
    ETurnState State() const { return turn_; }
    // The angle of the last preview, degrees 0 to 359 (clockwise on screen).
    int Angle() const { return angle_; }

private:
    // Fresh copies of the rotated set (selected, unlocked, groups or on an output layer).
    void RebuildCopies();

    ETurnState turn_ = ETurnState::Idle;
    int angle_ = 0;
    ShapeListPtr copies_;
};

// The angle of the turn from grab to cur about c, whole degrees 0 to 359 in the shapes' sense.
int RotationAngle(PointF grab, PointF c, PointF cur);

}  // namespace canvas
