// The selection tool, the canvas's default: picks shapes by click or rubber band, moves the
// selection by a drag, resizes it by the eight outer handles, nudges it with the arrow keys,
// deletes it, drags guide lines out of the rulers, and turns into the rotation mode on a
// double click inside the selection (a CToolRotate it owns and hands all input to).
#pragma once

#include <memory>

#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CToolRotate;

class CToolSelect : public CTool {
public:
    CToolSelect();
    ~CToolSelect() override;

    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    int OnKeyDown(UINT key) override;
    int OnKeyUp(UINT key) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_SELECT; }
    bool MovesSelection() const override { return true; }
    void DrawSelectionHandles(SMemDC* buffer, RectF rect, int style) override;
    void SetCanvas(IToolHost* canvas) override;

    bool InRotationMode() const { return state_ == EState::Rotation; }
    // The guide line being dragged or hovered (a line of the canvas or a new one), or null.
    const SAttachLine* Guide() const { return guide_; }

protected:
    // What the press started: nothing (Idle), a rubber band (Band), a move of the selection
    // (Move), a resize by one of the outer handles (Resize) or the drag of a guide line (Guide).
    // Or the rotation mode (Rotation), which a double click inside the selection starts: every
    // event then goes to the rotation tool (rotate_) until nothing is selected.
    enum class EState { Idle, Band, Move, Resize, Guide, Rotation };

    explicit CToolSelect(ETOOL_TYPE type);
    // The selection handle under the mouse (all nine), -1 without a selection.
    int SelectionHandleAt(float x, float y) const;
    void DragStep(float x, float y, UINT flags);
    // A step of a guide line's drag: its snapped position and label.
    void DragGuide(float x, float y);
    void DropGuide();

    EState state_ = EState::Idle;
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    int handle_ = kNoHandle;
    SAttachLine* guide_ = nullptr;
    std::unique_ptr<SAttachLine> newGuide_;  // a line made on a ruler, until it is dropped
    RectF pressRect_;

private:
    // Hands an event to the rotation mode; ends the mode when nothing is selected any more.
    template <typename Fn>
    int ToRotation(Fn fn);
    void HoverHighlight(const CShape* shape);
    void MovePreview();
    void ResizePreview();

    std::unique_ptr<CToolRotate> rotate_;  // in the rotation mode only
};

// The rotation tool: the selected shapes turn about the centre of their bounding box while one
// of the eight outer handles is dragged, with a live preview and the angle in whole degrees; the
// release is one undo step. It is the selection tool's rotation mode and tool 12 itself
// (ToolRotate.cpp).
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
