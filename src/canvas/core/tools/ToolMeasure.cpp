/*
 * Measures the straight distance in mm between the snapped press point and the drag's current
 * point. It draws a dashed line, a red square at the start and a label with the distance. Ctrl
 * locks the line to the axis along which the drag moved more. The release only redraws the view.
 */
#include "canvas/core/tools/ToolMeasure.h"

#include <cmath>
#include <cstdio>

#include "canvas/core/tools/ToolHost.h"

namespace canvas {

CToolMeasure::CToolMeasure() : CToolDragSpan(TOOL_TYPE_MEASURE) {
    cursor_ = CANVAS_CURSOR_MEASURE;
}

int CToolMeasure::OnLButtonDown(float x, float y, UINT) {
    // Both points start on the snapped press position, so the measurement begins at zero length.
    startX_ = curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    startY_ = curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    distance_ = 0.0;
    SetViewCursor(cursor_);
    BeginSpan();
    return 1;
}

void CToolMeasure::ShowSpan(UINT flags) {
    const float dx = curX_ - startX_, dy = curY_ - startY_;
    RectF r = SpanRect();
    Rect area;
    if (canvas_) area = GuideArea(r);
    // The snap guides keep the rectangle from before the Ctrl lock flattens it.
    const RectF guides = r;
    if (flags & MK_CONTROL) {
        // Ctrl keeps the larger offset: for dx 5 and dy 2, curY_ becomes startY_, so the distance
        // reads 5.00 mm.
        if (std::fabs(dy) < std::fabs(dx)) {
            curY_ = startY_;
            r.Height = 0;
        } else {
            curX_ = startX_;
            r.Width = 0;
        }
    }
    // This uses the possibly locked points, so the label matches the drawn line.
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
}

void CToolMeasure::EndSpan(UINT) {
    canvas_->Viewport().Redraw();
}

}  // namespace canvas
