#include "canvas/core/tools/ToolIsogon.h"

#include <cmath>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

CToolIsogon::CToolIsogon() : CTool(TOOL_TYPE_ISOGON) {
    cursor_ = CANVAS_CURSOR_ISOGON;
    MakePanDelegate();
}

int CToolIsogon::OnLButtonDown(float x, float y, UINT) {
    PressSnapped(x, y, startX_, startY_, curX_, curY_);
    return 1;
}

int CToolIsogon::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!captured_) {
        ShowSnappedCursorAt(x, y);
        return 0;
    }
    curX_ = x;
    curY_ = y;
    if (PxEqual(curX_, curY_, startX_, startY_)) {
        SetViewCursor(cursor_);
        return 0;
    }
    curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    RectF r(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(startX_ - curX_),
            std::fabs(startY_ - curY_));
    if (canvas_) {
        Rect area = UnionPixelRect(PixelRect(r), PixelRect(canvas_->Document().GetShapes()->GetRect(0)));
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
    SendShapeRect(r);
    SetViewCursor(cursor_);
    return 1;
}

int CToolIsogon::OnLButtonUp(float x, float y, UINT flags) {
    if (captured_ && canvas_) {
        if (PxEqual(curX_, curY_, startX_, startY_)) {
            canvas_->Viewport().RestoreViewFromBackBuffer();
        } else {
            canvas_->Document().AddShapeAndCommit(
                NewIsogonShape(startX_, startY_, curX_, curY_, Shared().polygonSides));
        }
    }
    SetViewCursor(cursor_);
    return CTool::OnLButtonUp(x, y, flags);
}

}  // namespace canvas
