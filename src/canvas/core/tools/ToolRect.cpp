/*
 * Runs the rectangle, ellipse and rounded-rectangle tools from one drag. DragRect takes the span
 * and, with Ctrl, cuts it to a square of the shorter side. MakeShape builds the kind's shape in
 * the drawing colour. The preview outlines that shape over the snap guides. The release snaps the
 * current corner once more before the base class ends the span and adds the shape.
 */
#include "canvas/core/tools/ToolRect.h"

#include <algorithm>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/ToolHost.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

// These are indexed by kind; a kind outside 0 to 2 keeps the cursor the base class set.
constexpr int kRectCursors[3] = {CANVAS_CURSOR_RECT, CANVAS_CURSOR_ELLIPSE, CANVAS_CURSOR_ROUND_RECT};

}  // namespace

CToolRect::CToolRect(int kind) : CToolDragSpan(TOOL_TYPE_RECT), kind_(kind) {
    if (kind >= 0 && kind <= 2) cursor_ = kRectCursors[kind];
}

ETOOL_TYPE CToolRect::GetToolType() const {
    // Any kind other than 1 or 2 reports itself, and is built, as a rectangle.
    if (kind_ == 1) return TOOL_TYPE_ELLIPSE;
    if (kind_ == 2) return TOOL_TYPE_ROUND_RECT;
    return TOOL_TYPE_RECT;
}

RectF CToolRect::DragRect(UINT flags) const {
    RectF r = SpanRect();
    // For example, 30 by 20 becomes 20 by 20, with the origin SpanRect gave unchanged.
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

void CToolRect::ShowSpan(UINT flags) {
    const RectF r = DragRect(flags);
    if (canvas_) {
        const Rect area = GuideArea(r);
        ShapePtr shape = MakeShape(r);
        const COLORREF pen = Shared().drawColor;
        // This packs the COLORREF, red in its low byte, into opaque ARGB for the outline.
        uint32_t argb = 0xFF000000 | (GetRValue(pen) << 16) | (GetGValue(pen) << 8) | GetBValue(pen);
        Refresh([&](SMemDC* mem) {
            DrawSnapGuides(canvas_, mem, kSnapAll, area, r);
            if (shape) DrawShapeOutline(mem, shape.get(), argb);
        });
    }
    SendShapeRect(r);
}

int CToolRect::OnLButtonUp(float x, float y, UINT flags) {
    if (state_ == EState::Dragging) {
        // It snaps the current point the last move left, not the release coordinates, so the shape
        // matches the last preview.
        curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, curX_));
        curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, curY_));
    }
    return CToolDragSpan::OnLButtonUp(x, y, flags);
}

void CToolRect::EndSpan(UINT flags) {
    // Ctrl is read from the release's flags, so the square choice is made at release time.
    canvas_->Document().AddShapeAndCommit(MakeShape(DragRect(flags)));
}

}  // namespace canvas
