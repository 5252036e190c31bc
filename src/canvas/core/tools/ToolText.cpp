/*
 * Handles the text tool's mouse input. A move taken by the pan handling returns at once; other
 * moves keep the text cursor. A double click on empty canvas asks the host for a new text there,
 * and one on a text shape selects only that shape and opens its editor.
 */
#include "canvas/core/tools/ToolText.h"

#include "canvas/core/tools/ToolHost.h"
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
    const int hit = HitShape(x, y, false);
    if (hit < 0) {
        canvas_->NewText(x, y);
    } else if (Shapes()->At(hit)->GetShapeType() == SHAPE_TYPE_TEXT) {
        SelectOnly(hit);
        canvas_->EditTextShape();
    }
    return 1;
}

}  // namespace canvas
