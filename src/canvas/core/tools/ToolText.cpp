#include "canvas/core/tools/ToolText.h"

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasUi.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

CToolText::CToolText() : CTool(TOOL_TYPE_TEXT) {
    cursor_ = CANVAS_CURSOR_TEXT;
    MakePanDelegate();
}

int CToolText::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    SetViewCursor(cursor_);
    return 1;
}

int CToolText::OnLButtonDblClk(float x, float y, UINT) {
    if (!canvas_) return 1;
    CShape* hit = HitShape(x, y, false);
    if (!hit) {
        CanvasUi().NewText(canvas_, x, y);
    } else if (hit->GetShapeType() == SHAPE_TYPE_TEXT) {
        canvas_->Document().GetShapes()->Select(FALSE);
        hit->Select(TRUE);
        canvas_->Document().UpdateCounts();
        canvas_->EditTextShape();
    }
    return 1;
}

}  // namespace canvas
