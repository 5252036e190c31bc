// The document's view: page size, zoom, fits, scrolling and the wheel over the view geometry, the
// rulers, the conversions between millimetres and client pixels, and the repaint through the
// process's painter.
#include "canvas/core/view/Viewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/PlantConfigApi.h"
#include "platform/Numbers.h"

namespace canvas {

namespace {
SPixelRect ToPixelRect(const Rect& r) {
    return SPixelRect{r.X, r.Y, r.Width, r.Height};
}
}  // namespace

CViewport::CViewport(const SSharedSettings& shared, const SPluginTable& plugins, FrameContent content)
    : shared_(shared), plugins_(plugins), content_(std::move(content)) {}

CViewport::~CViewport() = default;

// The renderer gets the window before view_ is set. The held size goes out as thousandths and the
// value read back is converted to mm.
void CViewport::SetView(ICanvasView* view) {
    frames_.SetView(view);
    view_ = view;
    viewState_.pageW = static_cast<float>(
        vl::FromThousandths(ReadTmpParamInt("CANVAS", "WDITH", vl::ToThousandths(viewState_.pageW))));
    viewState_.pageH = static_cast<float>(
        vl::FromThousandths(ReadTmpParamInt("CANVAS", "HEIGHT", vl::ToThousandths(viewState_.pageH))));
}

// ---- geometry ----

SSizeF CViewport::GetCanvasSize() {
    // Without the plant-config plug-in the size held since SetView stays; with it motor 0 gives
    // the width and motor 1 the height, overwriting the held size at each call.
    if (plugins_.plantConfig) {
        SFactoryParam f;
        plugins_.plantConfig->GetFactoryParam(&f);
        viewState_.pageW = static_cast<float>(f.motor[0].MOTOR_SIZE);
        viewState_.pageH = static_cast<float>(f.motor[1].MOTOR_SIZE);
    }
    return {viewState_.pageW, viewState_.pageH};
}

// Each geometry call comes through here, so page and client size are refreshed before every
// computation; the reference is viewState_ itself.
SViewState& CViewport::CurrentView() {
    GetCanvasSize();
    SPixelRect client = GetViewClientRect();
    viewState_.clientW = client.width;
    viewState_.clientH = client.height;
    return viewState_;
}

SViewState CViewport::GetViewState() {
    // A copy: operations change it and SetViewState takes back only zoom and offsets.
    return CurrentView();
}

void CViewport::SetViewState(const SViewState& s) {
    viewState_.zoom = s.zoom;
    viewState_.scrollX = s.scrollX;
    viewState_.scrollY = s.scrollY;
}

void CViewport::SetScrollX(int offset) {
    // Clamped against the square of the current zoom and the client as just read.
    canvas::SetScrollX(CurrentView(), offset);
}

void CViewport::SetScrollY(int offset) {
    canvas::SetScrollY(CurrentView(), offset);
}

SPixelRect CViewport::GetViewClientRect() const {
    // No window gives an all-zero rect, which HasClient treats as no view.
    if (!view_) return SPixelRect{};
    RECT r = view_->GetClientRect();
    return SPixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

SPixelRect CViewport::GetPageRect() {
    return ToPixelRect(PageRect(CurrentView()));
}

Point CViewport::MmToPixelPoint(float x, float y) {
    return MmToPixel(CurrentView(), x, y);
}

SPixelRect CViewport::MmToPixelRect(float x, float y, float width, float height) {
    return ToPixelRect(canvas::MmToPixelRect(CurrentView(), x, y, width, height));
}

PointF CViewport::PixelToMm(int x, int y) {
    return canvas::PixelToMm(CurrentView(), x, y);
}

SPixelRect CViewport::GetRulerRect(BOOL vertical) const {
    SPixelRect c = GetViewClientRect();
    // The vertical strip starts below the horizontal one and the horizontal right of the vertical,
    // so the corner square belongs to neither.
    if (vertical) return SPixelRect{c.x, c.y + kRulerHeight, kRulerWidth, c.height};
    return SPixelRect{c.x + kRulerWidth, c.y, c.width, kRulerHeight};
}

// ---- zoom, fits, scrolling ----

bool CViewport::RunView(bool (*op)(SViewState&)) {
    // Works on a copy and commits only when op reports a change, so a refused operation leaves the
    // held state and the screen as they were.
    if (!view_) return false;
    SViewState s = GetViewState();
    if (!op(s)) return false;
    SetViewState(s);
    Redraw();
    return true;
}

// Commits even when nothing moved; repaint alone decides whether a Redraw follows.
void CViewport::CenterScroll(BOOL repaint) {
    if (!view_) return;
    SViewState s = GetViewState();
    canvas::CenterScroll(s);
    SetViewState(s);
    if (repaint) Redraw();
}

void CViewport::ZoomInAt(int x, int y) {
    ZoomAt(&canvas::ZoomInAt, x, y);
}

void CViewport::ZoomOutAt(int x, int y) {
    ZoomAt(&canvas::ZoomOutAt, x, y);
}

void CViewport::ZoomAt(bool (*step)(SViewState&, int, int), int x, int y) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!step(s, x, y)) return;
    SetViewState(s);
    Redraw();
}

void CViewport::ZoomActual() {
    RunView(&canvas::ZoomActual);
}
void CViewport::FitCanvasWidth() {
    RunView(&canvas::FitCanvasWidth);
}
void CViewport::FitCanvasHeight() {
    RunView(&canvas::FitCanvasHeight);
}
void CViewport::FitCanvas() {
    RunView(&canvas::FitCanvas);
}

void CViewport::FitShapesBy(int which, const RectF& box) {
    if (!view_) return;
    SViewState s = GetViewState();
    // hasShapes is passed as true, so the caller decides there are shapes; any which other than 0
    // or 1 fits both directions.
    bool changed = which == 0   ? canvas::FitShapesWidth(s, true, box)
                   : which == 1 ? canvas::FitShapesHeight(s, true, box)
                                : canvas::FitShapes(s, true, box);
    if (!changed) return;
    SetViewState(s);
    Redraw();
}

void CViewport::SetZoomPercent(double fraction) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!canvas::SetZoomPercent(s, fraction)) return;
    SetViewState(s);
    Redraw();
}

double CViewport::GetZoomOutLimit() {
    // Without a window the client reads 0 x 0, so quarters of 1 pixel make the limit the larger
    // page side in mm.
    return ZoomOutLimit(GetViewState());
}

void CViewport::OnScrollBar(bool vertical, UINT code, UINT pos) {
    if (!view_) return;
    SViewState s = GetViewState();
    // The unsigned position is cast to int for the track move.
    if (!OnScrollCode(s, vertical, code, static_cast<int>(pos))) return;
    SetViewState(s);
    Redraw();
}

BOOL CViewport::OnMouseWheel(short delta, int x, int y) {
    if (!view_) return FALSE;
    RECT screen = view_->GetScreenRect();
    // The wheel position comes in screen pixels and is made client-relative by the window's screen
    // rect; TRUE is returned even when the zoom is refused.
    int cx = x - screen.left, cy = y - screen.top;
    if (delta < 0)
        ZoomOutAt(cx, cy);
    else
        ZoomInAt(cx, cy);
    return TRUE;
}

void CViewport::ScrollView(BOOL horizontal, UINT type, int pos) {
    if (!view_) return;
    SViewState s = GetViewState();
    // BOOL becomes bool by comparison with 0.
    if (!ScrollViewTo(s, horizontal != 0, type, pos)) return;
    SetViewState(s);
    Redraw();
}

// ---- rulers ----

double CViewport::ConvertLength(double mm) const {
    return ConvertRulerLength(shared_.rulerUnit, mm);
}

void CViewport::DrawRulerCursor(int x, int y) {
    if (!shared_.showRuler) return;
    SPixelRect c = GetViewClientRect();
    // Keeps the marks off the ruler strips: x no further left than the vertical ruler's right
    // edge, y no higher than the horizontal ruler's bottom.
    rulerCursorX_ = std::max(x, c.x + kRulerWidth);
    rulerCursorY_ = std::max(y, c.y + kRulerHeight);
    if (view_) view_->ShowRulerMarks(rulerCursorX_, rulerCursorY_);
}

// ---- painting ----

void CViewport::RedrawArea(const RectF& area) {
    // Wide enough for the path marks and order numbers drawn beside a shape.
    constexpr int kMarginPx = 24;
    // Converted at the current zoom, then grown by kMarginPx on every side.
    SPixelRect px = MmToPixelRect(area.X, area.Y, area.Width, area.Height);
    int left = px.x - kMarginPx, top = px.y - kMarginPx;
    int right = px.x + px.width + kMarginPx, bottom = px.y + px.height + kMarginPx;
    // Only the part within the view: the shapes beyond its edges are not drawn at all (a large
    // selection reaches far past them), and an area wholly outside it changes nothing shown.
    const SPixelRect client = GetViewClientRect();
    // Without a client the unclipped rect is repainted as it is.
    if (client.width > 0 && client.height > 0) {
        left = std::max(left, client.x);
        top = std::max(top, client.y);
        right = std::min(right, client.x + client.width);
        bottom = std::min(bottom, client.y + client.height);
        if (right <= left || bottom <= top) return;
    }
    Rect r(left, top, right - left, bottom - top);
    Repaint(&r);
}

// Fills the request from the window, the held zoom and page size, the machine origin and the ruler
// settings, then calls the document's callback last, so it sees all of these and may change them.
SPaintRequest CViewport::Request(bool shapes, bool copies) {
    SPixelRect client = GetViewClientRect();
    SPixelRect page = GetPageRect();
    SPaintRequest r;
    r.clientW = client.width;
    r.clientH = client.height;
    r.page = Rect(page.x, page.y, page.width, page.height);
    r.zoom = viewState_.zoom;
    r.canvasW = viewState_.pageW;
    r.canvasH = viewState_.pageH;
    if (plugins_.plantConfig) {
        SFactoryParam f;
        plugins_.plantConfig->GetFactoryParam(&f);
        // Set only with the plant-config plug-in; otherwise originRight keeps the request's
        // initial value.
        r.originRight = f.machine.MACHINE_ZERO != 0;
    }
    r.showRuler = shared_.showRuler;
    r.rulerUnit = shared_.rulerUnit;
    r.wantShapes = shapes;
    r.takeCopies = copies;
    if (content_) content_(r);
    return r;
}

void CViewport::Repaint(const Rect* area) {
    // Counts every call, painted or not. When the content sets onWorker the frame goes to the
    // frame renderer; otherwise the painter draws here into the back buffer, the area applying
    // only on this path. The scroll square and offsets reach the window after either path.
    ++redrawCount_;
    ICanvasPainter* painter = GetCanvasPainter();
    SPixelRect client = GetViewClientRect();
    if (view_ && painter && client.width > 0 && client.height > 0) {
        SPaintRequest r = Request(true, false);
        if (r.onWorker) {
            frames_.ShowNow(r);
        } else {
            frames_.PaintingHere();
            if (area) r.area = *area;
            painter->Paint(r, backBuffer_, view_);
        }
        view_->SetScrollSquare(ScrollSquare(viewState_.zoom), viewState_.scrollX, viewState_.scrollY);
    }
    // Any repaint clears the ruler cursor, so DrawRulerCursor's marks last until the next repaint.
    rulerCursorX_ = 0;
    rulerCursorY_ = 0;
}

void CViewport::RestoreViewFromBackBuffer() {
    if (!view_ || backBuffer_.pixels.empty()) return;
    // The row stride is four bytes per pixel times the width.
    view_->Present(backBuffer_.pixels.data(), backBuffer_.width, backBuffer_.height, backBuffer_.width * 4);
}

void CViewport::RefreshOverlay(const std::function<void(SMemDC*)>& feedback) {
    ICanvasPainter* painter = GetCanvasPainter();
    if (!view_ || !painter || backBuffer_.pixels.empty()) return;
    // The count rises only when an overlay is actually painted.
    ++overlayCount_;
    painter->PaintOverlay(backBuffer_, shared_.showRuler, feedback, view_);
}

SViewForPaths CViewport::ViewForPaths() {
    SViewForPaths v;
    const SPixelRect client = GetViewClientRect();
    // The zero scale left in v makes PrepareViewPaths do nothing.
    if (!view_ || !GetCanvasPainter() || client.width <= 0 || client.height <= 0) return v;
    // As Redraw hands them to the painter.
    const SPixelRect page = GetPageRect();
    // The scale is the zoom in mm per pixel and the origin is the page rect's corner.
    v.scale = viewState_.zoom;
    v.originX = page.x;
    v.originY = page.y;
    v.width = client.width;
    v.height = client.height;
    return v;
}

void CViewport::PrepareViewPaths(CShapeList* list, const SViewForPaths& view, CInkPanelApi* ink) {
    // !(scale > 0.0) also refuses NaN.
    if (!ink || !list || !(view.scale > 0.0)) return;
    SDrawContext ctx{};
    ctx.nOriginX = view.originX;
    ctx.nOriginY = view.originY;
    ctx.dScale = view.scale;
    ctx.nWidth = view.width;
    ctx.nHeight = view.height;
    ink->PrepareShapeList(list, &ctx);
}

}  // namespace canvas
