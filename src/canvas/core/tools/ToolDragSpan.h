// What the rectangle, ellipse, polygon and measuring tools share: a drag from a start point to
// the mouse, the mouse snapped at every step off the start pixel. The tool draws each step and
// says what the release does; a release on the start pixel only takes the feedback away.
#pragma once

#include "canvas/core/tools/Tool.h"

namespace canvas {

class CToolDragSpan : public CTool {
public:
    // The press: the start snapped (the current point not), the cursor by the snapped-cursor rule
    // at the start, the drag begun.
    int OnLButtonDown(float x, float y, UINT flags) override;
    // Without a drag the snapped-cursor rule; during one the current point follows the mouse,
    // snapped, and the tool shows the step (ShowSpan) unless the mouse is on the start pixel.
    int OnMouseMove(float x, float y, UINT flags) override;
    // The end of a drag: on the start pixel the view is restored, elsewhere the tool ends it
    // (EndSpan).
    int OnLButtonUp(float x, float y, UINT flags) override;

protected:
    // Idle until a press; Dragging until the release.
    enum class EState { Idle, Dragging };

    explicit CToolDragSpan(ETOOL_TYPE type);
    // A step of the drag off the start pixel, the current point snapped; flags of the move.
    virtual void ShowSpan(UINT flags) = 0;
    // The release off the start pixel (with a document); flags of the release.
    virtual void EndSpan(UINT flags) = 0;
    // Starts the drag from the start and current points as they are (the mouse captured).
    void BeginSpan();
    // The rectangle from the start to the current point.
    RectF SpanRect() const;

    EState state_ = EState::Idle;
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
};

}  // namespace canvas
