#include "canvas/core/tools/ToolOrder.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

CToolOrder::CToolOrder() : CTool(TOOL_TYPE_ORDER) {
    MakePanDelegate();
}

// With keep-ratio on only the corner handles count.
int CToolOrder::HandleAt(float x, float y) const {
    if (!canvas_ || UnlockedSelected() <= 0) return kNoHandle;
    Point p = PixelPoint(x, y);
    return HitTestHandle(PixelRect(canvas_->Document().GetShapes()->GetSelectedRect()), p.X, p.Y,
                         canvas_->Settings().document.keepRatio != 0);
}

int CToolOrder::OnLButtonDown(float x, float y, UINT flags) {
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    handle_ = HandleAt(x, y);
    if (handle_ == kNoHandle && canvas_) {
        const int hit = HitShape(x, y, (flags & MK_SHIFT) != 0);
        if (hit >= 0) {
            ClickSelect(hit, flags);
        } else if (!(flags & MK_CONTROL) && UnlockedSelected() > 0) {
            canvas_->Document().EditShapesInPlace()->Select(FALSE);
            canvas_->Document().UpdateCounts();
            canvas_->Viewport().Redraw();
        }
    }
    captured_ = 1;
    Capture();
    return 1;
}

int CToolOrder::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (captured_) {
        curX_ = x;
        curY_ = y;
        if (PxEqual(curX_, curY_, startX_, startY_)) return 0;
        if (handle_ == kNoHandle) DrawRubberBand(startX_, startY_, curX_, curY_);
        return 1;
    }
    const int hit = HitShape(x, y, false);
    SetViewCursor(hit >= 0 && Shapes()->At(hit)->GetShapeType() == SHAPE_TYPE_VECTOR ? CANVAS_CURSOR_CROSS
                                                                                     : CANVAS_CURSOR_ARROW);
    return 0;
}

int CToolOrder::OnLButtonUp(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    if (canvas_ && captured_ && handle_ == kNoHandle && !PxEqual(curX_, curY_, startX_, startY_)) {
        RectF r(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(curX_ - startX_),
                std::fabs(curY_ - startY_));
        if (r.Width > FLT_EPSILON && r.Height > FLT_EPSILON)
            canvas_->SelectShapesInRect((flags & MK_CONTROL) ? TRUE : FALSE, r.X, r.Y, r.Width, r.Height);
    }
    return CTool::OnLButtonUp(x, y, flags);
}

int CToolOrder::OnLButtonDblClk(float x, float y, UINT) {
    if (!canvas_) return 1;
    const int index = HitShape(x, y, false);
    if (index < 0 || Shapes()->At(index)->GetShapeType() != SHAPE_TYPE_VECTOR) return 1;
    CAlgorithmApi* alg = Module().Plugins().algorithm;
    if (!alg) return 1;
    ShapeListPtr clone(Shapes()->Clone());
    CShape* target = clone->EditShape(index);
    if (alg->SetStartPoint(target, x, y)) {
        clone->Select(FALSE);
        target->Select(TRUE);
        canvas_->Document().CommitShapeList(std::move(clone), FALSE);
    }
    return 1;
}

}  // namespace canvas
