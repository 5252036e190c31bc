#include "canvas/core/tools/ToolMeasure.h"

#include <cmath>
#include <cstdio>

#include "canvas/core/Canvas.h"

namespace canvas {

CToolMeasure::CToolMeasure() : CTool(TOOL_TYPE_MEASURE) {
    cursor_ = CANVAS_CURSOR_MEASURE;
    MakePanDelegate();
}

int CToolMeasure::OnLButtonDown(float x, float y, UINT) {
    startX_ = curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    startY_ = curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    distance_ = 0.0;
    SetViewCursor(cursor_);
    captured_ = 1;
    Capture();
    return 1;
}

int CToolMeasure::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!captured_) {
        ShowSnappedCursorAt(x, y);
        return 0;
    }
    curX_ = x;
    curY_ = y;
    SetViewCursor(cursor_);
    if (PxEqual(curX_, curY_, startX_, startY_)) return 0;
    curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    float dx = curX_ - startX_, dy = curY_ - startY_;
    RectF r(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(dx), std::fabs(dy));
    Rect area;
    if (canvas_) area = UnionPixelRect(PixelRect(r), PixelRect(canvas_->Document().GetShapes()->GetRect(0)));
    RectF guides = r;
    if (flags & MK_CONTROL) {
        if (std::fabs(dy) < std::fabs(dx)) {
            curY_ = startY_;
            r.Height = 0;
        } else {
            curX_ = startX_;
            r.Width = 0;
        }
    }
    distance_ = std::hypot(curX_ - startX_, curY_ - startY_);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f mm", distance_);
    Point ps = PixelPoint(startX_, startY_), pc = PixelPoint(curX_, curY_);
    Refresh([&](SMemDC* mem) {
        DrawSnapGuides(canvas_, mem, kSnapAll, area, guides);
        DrawDashedLine(mem, ps.X, ps.Y, pc.X, pc.Y, 0x000000);
        GraphicsPath square;
        square.AddRectangle(RectF(static_cast<float>(ps.X - 4), static_cast<float>(ps.Y - 4), 8, 8));
        mem->dc->FillPath(square, 0xFFFF0000);
        DrawValueLabel(mem, pc.X, pc.Y, text, 0xFF000000);
    });
    SendShapeRect(r);
    return 1;
}

int CToolMeasure::OnLButtonUp(float x, float y, UINT flags) {
    if (canvas_) {
        if (PxEqual(curX_, curY_, startX_, startY_))
            canvas_->Viewport().RestoreViewFromBackBuffer();
        else
            canvas_->Viewport().Redraw();
    }
    SetViewCursor(cursor_);
    return CTool::OnLButtonUp(x, y, flags);
}

}  // namespace canvas
