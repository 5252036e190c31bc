#include "canvas/core/tools/ToolRect.h"

#include <cmath>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

constexpr int kRectCursors[3] = {CANVAS_CURSOR_RECT, CANVAS_CURSOR_ELLIPSE, CANVAS_CURSOR_ROUND_RECT};

}  // namespace

CToolRect::CToolRect(int kind) : CTool(TOOL_TYPE_RECT), kind_(kind) {
    if (kind >= 0 && kind <= 2) cursor_ = kRectCursors[kind];
    MakePanDelegate();
}

ETOOL_TYPE CToolRect::GetToolType() const {
    if (kind_ == 1) return TOOL_TYPE_ELLIPSE;
    if (kind_ == 2) return TOOL_TYPE_ROUND_RECT;
    return TOOL_TYPE_RECT;
}

int CToolRect::OnLButtonDown(float x, float y, UINT flags) {
    pressFlags_ = flags;
    PressSnapped(x, y, startX_, startY_, curX_, curY_);
    return 1;
}

RectF CToolRect::DragRect(UINT flags) const {
    RectF r(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(startX_ - curX_),
            std::fabs(startY_ - curY_));
    if (flags & MK_CONTROL) r.Width = r.Height = std::min(r.Width, r.Height);
    return r;
}

ShapePtr CToolRect::MakeShape(const RectF& r) const {
    ShapePtr s;
    if (kind_ == 1)
        s = NewEllipseShape(r.X, r.Y, r.Width, r.Height);
    else if (kind_ == 2)
        s = NewRoundRectShape(r.X, r.Y, r.Width, r.Height);
    else
        s = NewRectShape(r.X, r.Y, r.Width, r.Height);
    if (s) s->SetColor(Shared().drawColor);
    return s;
}

int CToolRect::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!captured_) {
        ShowSnappedCursorAt(x, y);
        return 0;
    }
    pressFlags_ = flags;
    curX_ = x;
    curY_ = y;
    if (PxEqual(curX_, curY_, startX_, startY_)) {
        SetViewCursor(cursor_);
        return 0;
    }
    curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    RectF r = DragRect(flags);
    if (canvas_) {
        Rect area = UnionPixelRect(PixelRect(r), PixelRect(canvas_->Document().GetShapes()->GetRect(0)));
        ShapePtr shape = MakeShape(r);
        const COLORREF pen = Shared().drawColor;
        uint32_t argb = 0xFF000000 | (GetRValue(pen) << 16) | (GetGValue(pen) << 8) | GetBValue(pen);
        Refresh([&](SMemDC* mem) {
            DrawSnapGuides(canvas_, mem, kSnapAll, area, r);
            if (shape) DrawShapeOutline(mem, shape.get(), argb);
        });
    }
    SendShapeRect(r);
    SetViewCursor(cursor_);
    return 1;
}

// The shape is fixed by the last mouse move (snapped once more), not by the release point.
int CToolRect::OnLButtonUp(float x, float y, UINT flags) {
    if (captured_ && canvas_) {
        curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, curX_));
        curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, curY_));
        if (PxEqual(curX_, curY_, startX_, startY_)) {
            canvas_->Viewport().RestoreViewFromBackBuffer();
        } else {
            canvas_->Document().AddShapeAndCommit(MakeShape(DragRect(flags)));
        }
    }
    SetViewCursor(cursor_);
    return CTool::OnLButtonUp(x, y, flags);
}

}  // namespace canvas
