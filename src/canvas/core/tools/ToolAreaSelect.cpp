#include "canvas/core/tools/ToolAreaSelect.h"

#include <cfloat>
#include <cmath>

#include "canvas/core/Canvas.h"
#include "canvas/core/view/ViewGeometry.h"
#include "outside/shape/Shape.h"

namespace canvas {

int HitTestSelectionHandle(const CTool& tool, float x, float y) {
    CCanvas* c = tool.GetCanvas();
    if (!c) return kNoHandle;
    const SCanvasStats& stats = c->Document().GetStats();
    if (stats.selected - stats.selLocked <= 0) return kNoHandle;
    const CShapeList* shapes = c->Document().GetShapes();
    RectF r = shapes->GetSelectedCount(0) != 0 ? shapes->GetSelectedRect() : RectF();
    double zoom = c->Viewport().GetZoom();
    auto px = [zoom](double mm) { return ToPixels(mm / zoom); };
    Rect cells(px(r.X), px(r.Y), px(r.Width), px(r.Height));
    return HitTestHandle(cells, px(x), px(y), false);
}

CToolAreaSelect::CToolAreaSelect(ETOOL_TYPE type) : CTool(type) {
    MakePanDelegate();
}

void CToolAreaSelect::PressSelect(float x, float y, UINT flags) {
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    handle_ = HitTestSelectionHandle(*this, x, y);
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
}

void CToolAreaSelect::BandSelect(UINT flags) {
    if (!canvas_) return;
    RectF band(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(curX_ - startX_),
               std::fabs(curY_ - startY_));
    if (band.Width > FLT_EPSILON && band.Height > FLT_EPSILON)
        canvas_->SelectShapesInRect((flags & MK_CONTROL) ? TRUE : FALSE, band.X, band.Y, band.Width,
                                    band.Height);
}

int CToolAreaSelect::TrackRubberBand(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    if (PxEqual(curX_, curY_, startX_, startY_)) return PanMove(x, y, flags);
    if (handle_ == kNoHandle) DrawRubberBand(startX_, startY_, curX_, curY_);
    return 1;
}

}  // namespace canvas
