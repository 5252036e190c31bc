/*
 * Implements the base tool's default event handling, the helpers every tool uses on its host
 * canvas, and the handle geometry shared by the selection tools. Left-button press and release set
 * captured_ and take or release the view's mouse capture. Right-button events set panning_ and go
 * to an optional CToolMove pan delegate as left-button events, and OnMouseMove reaches that
 * delegate only while panning_ is set. The helpers that reach the canvas check canvas_ first and
 * do nothing, or fall back to zoom 1, without one. The free functions lay out the nine handle
 * cells around a pixel rectangle, hit-test them, resize a rectangle by one, and draw snap guides.
 */
#include "canvas/core/tools/Tool.h"

#include <cfloat>
#include <cmath>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

CTool::CTool(ETOOL_TYPE type)
    : cursor_(CANVAS_CURSOR_CROSSHAIR), snappedCursor_(CANVAS_CURSOR_SNAPPED), type_(type) {}

CTool::~CTool() = default;

// The delegate is created once and reused; it is handed the current canvas here, and SetCanvas
// forwards later changes, so it always scrolls the same host as its owner.
void CTool::MakePanDelegate() {
    if (!pan_) {
        pan_ = std::make_unique<CToolMove>();
        pan_->SetCanvas(canvas_);
    }
}

void CTool::DropPanDelegate() {
    pan_.reset();
}

void CTool::SetCanvas(IToolHost* canvas) {
    canvas_ = canvas;
    if (pan_) pan_->SetCanvas(canvas);
}

// captured_ stays 1 until the matching release, so IsCaptured reports a press in progress.
int CTool::OnLButtonDown(float, float, UINT) {
    captured_ = 1;
    Capture();
    return 1;
}

int CTool::OnLButtonUp(float, float, UINT) {
    captured_ = 0;
    Release();
    return 1;
}

// panning_ is set even without a delegate. The right press is forwarded as a left press so the
// delegate records its start point and takes capture.
int CTool::OnRButtonDown(float x, float y, UINT flags) {
    panning_ = 1;
    return pan_ ? pan_->OnLButtonDown(x, y, flags) : 0;
}

// Without a delegate the press returns 0 and the release 1.
int CTool::OnRButtonUp(float x, float y, UINT flags) {
    panning_ = 0;
    return pan_ ? pan_->OnLButtonUp(x, y, flags) : 1;
}

// Returns 0 when not panning or without a delegate, so a caller knows the move was not used for
// panning.
int CTool::PanMove(float x, float y, UINT flags) {
    return panning_ && pan_ ? pan_->OnMouseMove(x, y, flags) : 0;
}

int CTool::OnMouseMove(float x, float y, UINT flags) {
    return PanMove(x, y, flags);
}

int CTool::OnLButtonDblClk(float, float, UINT) {
    return 1;
}
int CTool::OnOtherMouseEvent(float, float, UINT) {
    return 1;
}
int CTool::OnKeyDown(UINT) {
    return 0;
}
int CTool::OnKeyUp(UINT) {
    return 0;
}

void CTool::DrawOverlay(SMemDC*) {}

// Each handle cell comes from the mm rectangle converted to client pixels; style is not read. The
// centre cell (12 x 12) gets an inverted X through its middle: a cell at (100, 50) gives cx 106,
// cy 56 and lines from (101, 51) to (111, 61) and from (111, 51) to (101, 61). The other cells are
// filled black.
void CTool::DrawSelectionHandles(SMemDC* buffer, RectF rect, int) {
    if (!buffer || !buffer->dc || !canvas_) return;
    Rect cells[9];
    CalcHandleRects(PixelRect(rect), cells);
    for (int i = 0; i < 9; ++i) {
        const Rect& c = cells[i];
        if (i == kCentreHandle) {
            int cx = c.X + 6, cy = c.Y + 6;
            buffer->dc->InvertLine(cx - 5, cy - 5, cx + 5, cy + 5, 2);
            buffer->dc->InvertLine(cx + 5, cy - 5, cx - 5, cy + 5, 2);
        } else {
            buffer->dc->FillRect(c.X, c.Y, c.Width, c.Height, 0x000000);
        }
    }
}

// The shape's path is cloned so the shape keeps its own coordinates; the clone is freed when this
// returns.
void CTool::DrawShapeOutline(SMemDC* buffer, const CShape* shape, uint32_t argb) {
    if (!buffer || !buffer->dc || !shape || !canvas_) return;
    std::unique_ptr<GraphicsPath> path(shape->GetPath()->Clone());
    SPixelRect page = canvas_->Viewport().GetPageRect();
    Matrix m;
    // The same mm-to-pixel scale as Px (mm divided by zoom), plus the page origin, so the outline
    // lands on the client pixels of the shape.
    float s = static_cast<float>(1.0 / canvas_->Viewport().GetZoom());
    m.Translate(static_cast<float>(page.x), static_cast<float>(page.y));
    m.Scale(s, s);
    path->Transform(&m);
    buffer->dc->StrokePath(*path, argb, 1.0f, false, false);
}

// ---- helpers ----

void CTool::SetViewCursor(int cursor) const {
    if (canvas_ && canvas_->Viewport().GetView()) canvas_->Viewport().GetView()->SetCursor(cursor);
}

void CTool::Capture() {
    if (canvas_ && canvas_->Viewport().GetView()) canvas_->Viewport().GetView()->SetCapture();
}

void CTool::Release() {
    if (canvas_ && canvas_->Viewport().GetView()) canvas_->Viewport().GetView()->ReleaseCapture();
}

// A function-local static, so the returned reference stays valid when there is no canvas.
const SSharedSettings& CTool::Shared() const {
    static const SSharedSettings kDefaults;
    return canvas_ ? canvas_->Settings().shared : kDefaults;
}

// Without a canvas zoom is 1; with zoom 0.5, 10 mm becomes ToPixels(20).
int CTool::Px(double mm) const {
    double zoom = canvas_ ? canvas_->Viewport().GetZoom() : 1.0;
    return ToPixels(mm / zoom);
}

// Positions within the same pixel compare equal, so sub-pixel mouse jitter counts as no movement.
bool CTool::PxEqual(float x1, float y1, float x2, float y2) const {
    return Px(x1) == Px(x2) && Px(y1) == Px(y2);
}

Point CTool::PixelPoint(float x, float y) const {
    // Without a canvas there is no page origin, only the scaled values.
    return canvas_ ? canvas_->Viewport().MmToPixelPoint(x, y) : Point(Px(x), Px(y));
}

Rect CTool::PixelRect(const RectF& r) const {
    if (!canvas_) return Rect(Px(r.X), Px(r.Y), Px(r.Width), Px(r.Height));
    SPixelRect p = canvas_->Viewport().MmToPixelRect(r.X, r.Y, r.Width, r.Height);
    return Rect(p.x, p.y, p.width, p.height);
}

double CTool::Snap(int type, SSnapOptions options, double value) const {
    return canvas_ ? canvas_->SnapValue(type, options, value) : value;
}

// The snapped cursor shows only when snapping moved both x and y by more than kSamePointMm; a snap
// on one axis alone keeps the normal cursor.
void CTool::ShowSnappedCursorAt(float x, float y) {
    double sx = Snap(ATTACH_VCENTER, kSnapAll, x);
    double sy = Snap(ATTACH_HCENTER, kSnapAll, y);
    bool snapped = std::fabs(sx - x) > vl::geom::kSamePointMm && std::fabs(sy - y) > vl::geom::kSamePointMm;
    SetViewCursor(snapped ? snappedCursor_ : cursor_);
}

void CTool::SendShapeRect(const RectF& r) const {
    if (!canvas_) return;
    // The view receives the address of this local copy, so it must use it before SendToView
    // returns.
    RectF copy = r;
    canvas_->SendToView(NOTICE_SHAPE_RECT, reinterpret_cast<LPARAM>(&copy));
}

void CTool::Refresh(const std::function<void(SMemDC*)>& feedback) {
    if (canvas_) canvas_->Viewport().RefreshOverlay(feedback);
}

// Handles are drawn only when the list reports selected shapes.
void CTool::DrawSelectionAgain(SMemDC* buffer) {
    if (!canvas_ || !buffer) return;
    const CShapeList* shapes = canvas_->Document().GetShapes();
    if (shapes->GetSelectedCount(1) > 0) DrawSelectionHandles(buffer, shapes->GetSelectedRect(), 0);
}

void CTool::DrawValueLabel(SMemDC* buffer, int ax, int ay, const std::string& text, uint32_t outlineArgb) {
    if (!buffer || !buffer->dc) return;
    GraphicsPath box;
    // The box is a fixed 100 x 24 pixels, 8 pixels right of and below the anchor, and the text is
    // centred in the same bounds: anchor (10, 20) gives a box from (18, 28) to (118, 52).
    AddRoundRectPath(box, static_cast<float>(ax + 8), static_cast<float>(ay + 8), 100.0f, 24.0f);
    buffer->dc->FillPath(box, 0xFF808080);
    buffer->dc->StrokePath(box, outlineArgb, 1.0f, false, false);
    SGdipText t;
    t.text = text;
    t.size = 12;
    t.centred = 1;
    t.rect = RECT{ax + 8, ay + 8, ax + 108, ay + 32};
    DrawGdipText(t, 0xFFFFFF, buffer);
}

const CShapeList* CTool::Shapes() const {
    return canvas_ ? canvas_->Document().GetShapes() : nullptr;
}

// The mouse point is converted by Px alone, without the page origin. The colour test is passed as
// a lambda that keeps the host pointer, so the list decides which colours are output through the
// canvas.
int CTool::HitShape(float x, float y, bool fromBottom) const {
    if (!canvas_) return -1;
    IToolHost* c = canvas_;
    return ::HitTest(c->Document().GetShapes(), fromBottom ? TRUE : FALSE, Point(Px(x), Px(y)),
                     c->Viewport().GetZoom(), [c](COLORREF colour) { return c->IsColourOutput(colour); });
}

// Locked shapes are subtracted: 5 selected with 2 locked gives 3.
int CTool::UnlockedSelected() const {
    if (!canvas_) return 0;
    const SCanvasStats& s = canvas_->Document().GetStats();
    return s.selected - s.selLocked;
}

void CTool::ClickSelect(int index, UINT flags) {
    if (!canvas_) return;
    CShapeList* shapes = canvas_->Document().EditShapesInPlace();
    const CShape* shape = shapes->At(index);
    if (!shape) return;
    // Read before the change: EditShape puts a copy in the place of a shape another holder shares
    // (a save or a backup written on a worker) and lets go of it, and that worker may free it then.
    const bool selected = shape->IsSelect() != FALSE;
    // With Ctrl the shape's state flips, whatever else is selected.
    if (flags & MK_CONTROL) {
        shapes->EditShape(index)->Select(selected ? FALSE : TRUE);
    } else {
        // Without Ctrl, a click on a shape already selected returns before the recount and the
        // redraw, leaving the whole selection as it is.
        if (selected) return;
        shapes->Select(FALSE);
        shapes->EditShape(index)->Select(TRUE);
    }
    canvas_->Document().UpdateCounts();
    canvas_->Viewport().Redraw();
}

void CTool::SelectOnly(int index) {
    if (!canvas_) return;
    CShapeList* shapes = canvas_->Document().EditShapesInPlace();
    shapes->Select(FALSE);
    // EditShape may give null, for example for -1, and then nothing is left selected.
    if (CShape* s = shapes->EditShape(index)) s->Select(TRUE);
    canvas_->Document().UpdateCounts();
}

void CTool::ClearSelection() {
    if (!canvas_) return;
    canvas_->Document().EditShapesInPlace()->Select(FALSE);
    canvas_->Document().UpdateCounts();
    canvas_->Viewport().Redraw();
}

// GetRect(0) is the drawing's bounds; the union covers r even when it lies outside them.
Rect CTool::GuideArea(const RectF& r) const {
    if (!canvas_) return PixelRect(r);
    return UnionPixelRect(PixelRect(r), PixelRect(canvas_->Document().GetShapes()->GetRect(0)));
}

// The frame is normalised so any drag direction works: start (10, 5) and current (4, 8) mm give
// left 4, top 5, width 6, height 3, each converted by Px and offset by the page origin.
void CTool::DrawRubberBand(float sx, float sy, float cx, float cy) {
    if (!canvas_) return;
    SPixelRect page = canvas_->Viewport().GetPageRect();
    int l = page.x + Px(std::min(sx, cx)), t = page.y + Px(std::min(sy, cy));
    int w = Px(std::fabs(sx - cx)), h = Px(std::fabs(sy - cy));
    Refresh([&](SMemDC* mem) { mem->dc->FocusRect(l, t, w, h); });
}

// ---- CToolMove ----

CToolMove::CToolMove() : CTool(TOOL_TYPE_MOVE) {}

// The press point is kept in startX_/startY_ for the whole drag; every move measures from it.
int CToolMove::OnLButtonDown(float x, float y, UINT) {
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    panning_ = 1;
    Capture();
    return 1;
}

// The cursor is set on every move, even when no drag is in progress.
int CToolMove::OnMouseMove(float x, float y, UINT) {
    SetViewCursor(CANVAS_CURSOR_SIZE_ALL);
    if (!panning_ || !canvas_) return 0;
    curX_ = x;
    curY_ = y;
    // The scroll changes by the pixel difference between the press point and the current point: at
    // zoom 1, a start of 50 mm and a current 40 mm give dx = Px(50) - Px(40).
    int dx = Px(startX_) - Px(curX_);
    int dy = Px(startY_) - Px(curY_);
    // An axis with no pixel change is not set; the view is repainted on every move regardless.
    if (dy != 0) canvas_->Viewport().SetScrollY(canvas_->Viewport().GetScrollY() + dy);
    if (dx != 0) canvas_->Viewport().SetScrollX(canvas_->Viewport().GetScrollX() + dx);
    canvas_->Viewport().Redraw();
    return 1;
}

int CToolMove::OnLButtonUp(float x, float y, UINT) {
    curX_ = x;
    curY_ = y;
    SetViewCursor(CANVAS_CURSOR_ARROW);
    panning_ = 0;
    Release();
    return 1;
}

// ---- shared geometry ----

void CalcHandleRects(const Rect& r, Rect cells[9]) {
    // Corner cells sit just outside the rectangle, edge cells are centred on the edge midpoints,
    // and the centre cell on the middle. For (100, 50, 40, 20): w2 20, h2 10; cell 0 at (94, 44),
    // cell 1 at (117, 44), cell 2 at (140, 44), cell 3 at (94, 57), cell 4 at (114, 54, 12 x 12),
    // cell 8 at (140, 70). Halves are truncated, so odd sizes shift the middle cells left or up by
    // half a pixel.
    int x = r.X, y = r.Y, w2 = r.Width / 2, h2 = r.Height / 2;
    const int lefts[9] = {x - 6,       x + w2 - 3, x + r.Width, x - 6,      x + w2 - 6,
                          x + r.Width, x - 6,      x + w2 - 3,  x + r.Width};
    const int tops[9] = {y - 6,      y - 6,        y - 6,        y + h2 - 3,  y + h2 - 6,
                         y + h2 - 3, y + r.Height, y + r.Height, y + r.Height};
    for (int i = 0; i < 9; ++i) {
        int side = i == kCentreHandle ? 12 : 6;
        cells[i] = Rect(lefts[i], tops[i], side, side);
    }
}

// Half-open, so two touching cells never both claim their shared border pixel.
bool PtInPixelRect(const Rect& r, int x, int y) {
    return r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height;
}

int HitTestHandle(const Rect& r, int px, int py, bool cornersOnly) {
    Rect cells[9];
    CalcHandleRects(r, cells);
    for (int i = 0; i < 9; ++i) {
        // cornersOnly skips the four edge midpoints 1, 3, 5 and 7; the centre cell 4 is still
        // tested.
        if (cornersOnly && (i == 1 || i == 3 || i == 5 || i == 7)) continue;
        // Where cells overlap on small rectangles, the lowest index wins.
        if (PtInPixelRect(cells[i], px, py)) return i;
    }
    return kNoHandle;
}

// Opposite handles share a cursor because they resize along the same axis.
int HandleCursor(int handle) {
    switch (handle) {
        case 0:
        case 8:
            return CANVAS_CURSOR_SIZE_NWSE;
        case 1:
        case 7:
            return CANVAS_CURSOR_SIZE_NS;
        case 2:
        case 6:
            return CANVAS_CURSOR_SIZE_NESW;
        case 3:
        case 5:
            return CANVAS_CURSOR_SIZE_WE;
        case 4:
            return CANVAS_CURSOR_SIZE_ALL;
        default:
            return CANVAS_CURSOR_ARROW;
    }
}

RectF ResizeRectByHandle(int handle, const HandleSnap& snap, float x, float y, float w, float h, float dx,
                         float dy) {
    if (handle < 0 || handle > 8 || handle == kCentreHandle) return RectF(x, y, w, h);
    // With an empty snap function the value passes through unchanged.
    auto sn = [&](int type, float v) { return snap ? static_cast<float>(snap(type, v)) : v; };
    float L = x, T = y, R = x + w, B = y + h;
    // Each handle moves only its own edges: handle 1 changes only T, handle 8 changes R and B.
    if (handle == 0 || handle == 3 || handle == 6) L = sn(ATTACH_LEFT, L + dx);
    if (handle == 2 || handle == 5 || handle == 8) R = sn(ATTACH_RIGHT, R + dx);
    if (handle == 0 || handle == 1 || handle == 2) T = sn(ATTACH_TOP, T + dy);
    if (handle == 6 || handle == 7 || handle == 8) B = sn(ATTACH_BOTTOM, B + dy);
    // A drag past the opposite edge gives a negative width or height, which is returned without
    // normalising.
    float nW = R - L, nH = B - T;
    bool corner = handle == 0 || handle == 2 || handle == 6 || handle == 8;
    // Proportions are kept for corners only when the old and the new sides are positive. The
    // larger ratio wins: w 40, h 20 dragged by handle 8 to 60 x 20 gives 2 < 3, so nH = 60 * 20 /
    // 40 = 30 and T stays. For the top handles T is recomputed from B, and for the left handles L
    // from R, so the opposite edge stays put.
    if (corner && w > FLT_EPSILON && h > FLT_EPSILON && nH > 0 && nW > 0) {
        if (w / h < nW / nH) {
            nH = nW * h / w;
            if (handle == 0 || handle == 2) T = B - nH;
        } else {
            nW = nH * w / h;
            if (handle == 0 || handle == 6) L = R - nW;
        }
    }
    return RectF(L, T, nW, nH);
}

RectF ResizeRectByHandle(IToolHost* canvas, int handle, SSnapOptions options, float x, float y, float w,
                         float h, float dx, float dy) {
    HandleSnap snap;
    // Without a canvas snap stays empty and the resize is unsnapped.
    if (canvas) snap = [canvas, options](int type, double v) { return canvas->SnapValue(type, options, v); };
    return ResizeRectByHandle(handle, snap, x, y, w, h, dx, dy);
}

PointF SnapMoveOffset(IToolHost* canvas, SSnapOptions options, const RectF& rect, float sx, float sy,
                      float cx, float cy) {
    // The whole rectangle is snapped at its moved place and the offset is taken from the original:
    // X 10 dragged from 0 to 3 gives mx 13, and a snap to 15 returns 5.
    float mx = rect.X + (cx - sx), my = rect.Y + (cy - sy);
    if (!canvas) return PointF(mx - rect.X, my - rect.Y);
    RectF s = canvas->SnapRect(options, nullptr, mx, my, rect.Width, rect.Height);
    return PointF(s.X - rect.X, s.Y - rect.Y);
}

void DrawSnapGuides(IToolHost* canvas, SMemDC* buffer, SSnapOptions options, const Rect& area,
                    const RectF& rect) {
    if (!canvas || !buffer || !buffer->dc) return;
    int flags[6] = {0, 0, 0, 0, 0, 0};
    // ComputeAlignFlags fills the six flags in the order given below.
    canvas->ComputeAlignFlags(options, flags, rect.X, rect.Y, rect.Width, rect.Height);
    SPixelRect page = canvas->Viewport().GetPageRect();
    double zoom = canvas->Viewport().GetZoom();
    auto vertical = [&](double pos) {
        // mm to client pixels as in DrawRubberBand: divided by zoom, then the page origin added.
        int px = page.x + ToPixels(pos / zoom);
        DrawDashedLine(buffer, px, area.Y, px, area.Y + area.Height, 0x00FF00);
    };
    auto horizontal = [&](double pos) {
        int py = page.y + ToPixels(pos / zoom);
        DrawDashedLine(buffer, area.X, py, area.X + area.Width, py, 0x00FF00);
    };
    // flags: left, horizontal centre, right, top, vertical centre, bottom.
    if (flags[0]) vertical(rect.X);
    if (flags[2]) vertical(rect.X + rect.Width);
    if (flags[3]) horizontal(rect.Y);
    if (flags[5]) horizontal(rect.Y + rect.Height);
    if (flags[1]) vertical(rect.X + rect.Width / 2);
    if (flags[4]) horizontal(rect.Y + rect.Height / 2);
}

void AddRoundRectPath(GraphicsPath& path, float x, float y, float w, float h) {
    // The radius is 3 when both half-sides exceed 2, otherwise the smaller half-side: w 4, h 10
    // gives 2. d is the arc diameter, and the figure runs clockwise from the top edge.
    float r = (w / 2 > 2 && h / 2 > 2) ? 3.0f : std::min(w / 2, h / 2);
    if (r < vl::geom::kSamePointMm) {  // no room for rounded corners
        path.AddRectangle(RectF(x, y, w, h));
        return;
    }
    float d = 2 * r;
    path.StartFigure();
    path.AddLine(x + r, y, x + w - r, y);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddLine(x + w, y + r, x + w, y + h - r);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddLine(x + w - r, y + h, x + r, y + h);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.AddLine(x, y + h - r, x, y + r);
    path.AddArc(x, y, d, d, 180, 90);
    path.CloseFigure();
}

Rect UnionPixelRect(const Rect& a, const Rect& b) {
    // A rectangle is skipped only when both its width and height are non-positive, so a zero-width
    // line still extends the union.
    if (a.Width <= 0 && a.Height <= 0) return b;
    if (b.Width <= 0 && b.Height <= 0) return a;
    int l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
    int r = std::max(a.X + a.Width, b.X + b.Width), bt = std::max(a.Y + a.Height, b.Y + b.Height);
    return Rect(l, t, r - l, bt - t);
}

}  // namespace canvas
