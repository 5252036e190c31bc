/*
 * Runs the shared drag. A press snaps the start and begins the drag. Each move off the start pixel
 * snaps the current point and hands it to ShowSpan. The release calls EndSpan or, when the current
 * point is still on the start pixel, restores the view from the back buffer.
 */
#include "canvas/core/tools/ToolDragSpan.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/tools/ToolHost.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

CToolDragSpan::CToolDragSpan(ETOOL_TYPE type) : CTool(type) {
    MakePanDelegate();
}

void CToolDragSpan::BeginSpan() {
    state_ = EState::Dragging;
    captured_ = 1;
    Capture();
}

int CToolDragSpan::OnLButtonDown(float x, float y, UINT) {
    startX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    startY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    curX_ = x;
    curY_ = y;
    const bool snapped =
        std::fabs(startX_ - x) > vl::geom::kSamePointMm && std::fabs(startY_ - y) > vl::geom::kSamePointMm;
    SetViewCursor(snapped ? snappedCursor_ : cursor_);
    BeginSpan();
    return 1;
}

int CToolDragSpan::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    switch (state_) {
        case EState::Idle:
            ShowSnappedCursorAt(x, y);
            return 0;
        case EState::Dragging:
            break;
    }
    curX_ = x;
    curY_ = y;
    // On the start pixel, curX_ and curY_ keep the raw mouse point and nothing is shown.
    if (PxEqual(curX_, curY_, startX_, startY_)) {
        SetViewCursor(cursor_);
        return 0;
    }
    curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    ShowSpan(flags);
    SetViewCursor(cursor_);
    return 1;
}

int CToolDragSpan::OnLButtonUp(float x, float y, UINT flags) {
    if (state_ == EState::Dragging && canvas_) {
        // The point from the last move decides this, not the release point.
        if (PxEqual(curX_, curY_, startX_, startY_))
            canvas_->Viewport().RestoreViewFromBackBuffer();
        else
            EndSpan(flags);
    }
    state_ = EState::Idle;
    SetViewCursor(cursor_);
    return CTool::OnLButtonUp(x, y, flags);
}

RectF CToolDragSpan::SpanRect() const {
    // E.g. start (10, 5) and current (4, 8) give X 4, Y 5, width 6 and height 3.
    return RectF(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(startX_ - curX_),
                 std::fabs(startY_ - curY_));
}

}  // namespace canvas
