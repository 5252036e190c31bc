/*
 * Previews and commits the polygon drag. Each move rebuilds the polygon from the start and current
 * points with the shared side count, then draws it with the snap guides, a dashed line between the
 * two points and a dot on each. The release builds it once more and adds it in one commit.
 */
#include "canvas/core/tools/ToolIsogon.h"

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/ToolHost.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

CToolIsogon::CToolIsogon() : CToolDragSpan(TOOL_TYPE_ISOGON) {
    cursor_ = CANVAS_CURSOR_ISOGON;
}

void CToolIsogon::ShowSpan(UINT) {
    const RectF r = SpanRect();
    if (canvas_) {
        const Rect area = GuideArea(r);
        // Rebuilt on every move; the preview outlines it only when the factory returns a shape.
        ShapePtr shape = NewIsogonShape(startX_, startY_, curX_, curY_, Shared().polygonSides);
        Point ps = PixelPoint(startX_, startY_), pc = PixelPoint(curX_, curY_);
        Refresh([&](SMemDC* mem) {
            DrawSnapGuides(canvas_, mem, kSnapAll, area, r);
            if (shape) DrawShapeOutline(mem, shape.get(), 0xFF000000);
            DrawDashedLine(mem, ps.X, ps.Y, pc.X, pc.Y, 0x000000);
            FillEllipseColor(mem, ps.X - 3, ps.Y - 3, 6, 6, 0x00FF00);
            FillEllipseColor(mem, pc.X - 3, pc.Y - 3, 6, 6, 0x0000FF);
        });
    }
    // The span's rectangle goes to the view even when there is no canvas to draw on.
    SendShapeRect(r);
}

void CToolIsogon::EndSpan(UINT) {
    // Built anew from the final points instead of reusing the last preview's shape.
    canvas_->Document().AddShapeAndCommit(
        NewIsogonShape(startX_, startY_, curX_, curY_, Shared().polygonSides));
}

}  // namespace canvas
