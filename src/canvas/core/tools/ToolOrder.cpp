/*
 * Adds two things to area selection. The cursor becomes a cross over a vector shape. A double
 * click on one sets its start point through the algorithm plugin, on a clone of the shape list,
 * and commits the clone with only that shape selected.
 */
#include "canvas/core/tools/ToolOrder.h"

#include <utility>

#include "canvas/core/tools/ToolHost.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

CToolOrder::CToolOrder() : CToolAreaSelect(TOOL_TYPE_ORDER) {}

int CToolOrder::HandleAt(float x, float y) const {
    // There is no handle without a canvas or without an unlocked selected shape, so a selection of
    // locked shapes offers no handle.
    if (!canvas_ || UnlockedSelected() <= 0) return kNoHandle;
    Point p = PixelPoint(x, y);
    return HitTestHandle(PixelRect(canvas_->Document().GetShapes()->GetSelectedRect()), p.X, p.Y,
                         canvas_->Settings().document.keepRatio != 0);
}

int CToolOrder::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    // While a rubber band is tracked, moves go to it and the cursor is left alone.
    if (state_ != EState::Idle) return TrackRubberBand(x, y, flags);
    const int hit = HitShape(x, y, false);
    SetViewCursor(hit >= 0 && Shapes()->At(hit)->GetShapeType() == SHAPE_TYPE_VECTOR ? CANVAS_CURSOR_CROSS
                                                                                     : CANVAS_CURSOR_ARROW);
    return 0;
}

int CToolOrder::OnLButtonDblClk(float x, float y, UINT) {
    if (!canvas_) return 1;
    const int index = HitShape(x, y, false);
    if (index < 0 || Shapes()->At(index)->GetShapeType() != SHAPE_TYPE_VECTOR) return 1;
    CAlgorithmApi* alg = canvas_->Services().Plugins().algorithm;
    if (!alg) return 1;
    // The change is made on a clone, so when SetStartPoint fails the clone is dropped and the
    // document stays as it was.
    ShapeListPtr clone = Shapes()->Clone();
    CShape* target = clone->EditShape(index);
    if (alg->SetStartPoint(target, x, y)) {
        clone->Select(FALSE);
        target->Select(TRUE);
        canvas_->Document().CommitShapeList(std::move(clone), FALSE);
    }
    return 1;
}

}  // namespace canvas
