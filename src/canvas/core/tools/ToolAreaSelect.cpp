/*
 * Runs the selection tool's press and release. A press on a sizing handle of the selection starts
 * a Move (centre handle) or Resize gesture; off the handles it selects the shape under the mouse
 * or clears the selection, then starts a rubber band. The band is drawn while the mouse moves and,
 * on release, shapes inside it are selected. state_ records which gesture the press began and is
 * set back to Idle on every release.
 */
#include "canvas/core/tools/ToolAreaSelect.h"

#include <cfloat>
#include <cmath>

#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/view/ViewGeometry.h"
#include "outside/shape/Shape.h"

namespace canvas {

// Handles count only while unlocked shapes are selected; the selection rectangle and the mouse
// point are both converted without the page origin, so they compare in the same pixels.
int HitTestSelectionHandle(const CTool& tool, float x, float y) {
    IToolHost* c = tool.GetCanvas();
    if (!c) return kNoHandle;
    const SCanvasStats& stats = c->Document().GetStats();
    if (stats.selected - stats.selLocked <= 0) return kNoHandle;
    const CShapeList* shapes = c->Document().GetShapes();
    RectF r = shapes->GetSelectedCount(0) != 0 ? shapes->GetSelectedRect() : RectF();
    double zoom = c->Viewport().GetZoom();
    auto px = [zoom](double mm) { return ToPixels(mm / zoom); };
    Rect cells(px(r.X), px(r.Y), px(r.Width), px(r.Height));
    return HitTestHandle(cells, px(x), px(y), false);
}

CToolAreaSelect::CToolAreaSelect(ETOOL_TYPE type) : CTool(type) {
    MakePanDelegate();
}

int CToolAreaSelect::HandleAt(float x, float y) const {
    return HitTestSelectionHandle(*this, x, y);
}

int CToolAreaSelect::OnLButtonDown(float x, float y, UINT flags) {
    PressSelect(x, y, flags);
    return 1;
}

void CToolAreaSelect::PressSelect(float x, float y, UINT flags) {
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    handle_ = HandleAt(x, y);
    if (handle_ == kNoHandle) {
        state_ = EState::Band;
        // Shift makes the hit test search from the bottom. A miss clears the selection only when
        // Ctrl is up and unlocked shapes are selected.
        const int hit = canvas_ ? HitShape(x, y, (flags & MK_SHIFT) != 0) : -1;
        if (hit >= 0)
            ClickSelect(hit, flags);
        else if (canvas_ && !(flags & MK_CONTROL) && UnlockedSelected() > 0)
            ClearSelection();
    } else {
        state_ = handle_ == kCentreHandle ? EState::Move : EState::Resize;
    }
    captured_ = 1;
    Capture();
}

void CToolAreaSelect::BandSelect(UINT flags) {
    if (!canvas_) return;
    RectF band(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(curX_ - startX_),
               std::fabs(curY_ - startY_));
    // A band with no width or height (a click) selects nothing; Ctrl is passed as TRUE to
    // SelectShapesInRect.
    if (band.Width > FLT_EPSILON && band.Height > FLT_EPSILON)
        canvas_->SelectShapesInRect((flags & MK_CONTROL) ? TRUE : FALSE, band.X, band.Y, band.Width,
                                    band.Height);
}

int CToolAreaSelect::TrackRubberBand(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    // While the mouse stays on the press pixel, moves go to the pan delegate instead of drawing a
    // band.
    if (PxEqual(curX_, curY_, startX_, startY_)) return PanMove(x, y, flags);
    if (state_ == EState::Band) DrawRubberBand(startX_, startY_, curX_, curY_);
    return 1;
}

void CToolAreaSelect::EndDrag(UINT flags) {
    if (state_ == EState::Band) BandSelect(flags);
}

int CToolAreaSelect::OnLButtonUp(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    // A release on the press pixel counts as a click, so no band selection runs.
    if (canvas_ && state_ != EState::Idle && !PxEqual(curX_, curY_, startX_, startY_)) EndDrag(flags);
    state_ = EState::Idle;
    return CTool::OnLButtonUp(x, y, flags);
}

}  // namespace canvas
