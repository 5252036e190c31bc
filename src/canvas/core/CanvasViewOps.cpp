// The document's view: zoom, fits, scrolling and the wheel over the view geometry, the rulers'
// unit, snapping with the document's settings and guide lines, and the repaint through the
// process's painter.
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "CanvasModule.h"
#include "Tool.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/PlantConfigApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

// Fills in the client width and height from the view before handing out the state, so zoom, fit
// and scroll math always see the current window size.
SViewState& CCanvas::CurrentView() {
    GetCanvasSize();
    SPixelRect client = GetViewClientRect();
    viewState_.clientW = client.width;
    viewState_.clientH = client.height;
    return viewState_;
}

// Returns a copy; changes reach the document only through SetViewState.
SViewState CCanvas::GetViewState() {
    return CurrentView();
}

// Only zoom and scroll are taken back; the client and page sizes in s are ignored, since they are
// measured rather than chosen.
void CCanvas::SetViewState(const SViewState& s) {
    viewState_.zoom = s.zoom;
    viewState_.scrollX = s.scrollX;
    viewState_.scrollY = s.scrollY;
}

// The shared pattern for view operations: copy the state, let op change it, and commit and redraw
// only if op reports a change. Returns false without a view or when nothing changed.
bool CCanvas::RunView(bool (*op)(SViewState&)) {
    if (!view_) return false;
    SViewState s = GetViewState();
    if (!op(s)) return false;
    SetViewState(s);
    Redraw();
    return true;
}

// Scrolls the live state in place, with no redraw, unlike the operations that copy and then
// commit.
void CCanvas::SetScrollX(int offset) {
    canvas::SetScrollX(CurrentView(), offset);
}

void CCanvas::SetScrollY(int offset) {
    canvas::SetScrollY(CurrentView(), offset);
}

// Commits the centred state even if nothing moved, and repaints only when asked; the center-view
// command passes FALSE.
void CCanvas::CenterScroll(BOOL repaint) {
    if (!view_) return;
    SViewState s = GetViewState();
    canvas::CenterScroll(s);
    SetViewState(s);
    if (repaint) Redraw();
}

// x and y are client coordinates of the zoom anchor; nothing is committed or redrawn when ZoomInAt
// reports no change.
void CCanvas::ZoomInAt(int x, int y) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!canvas::ZoomInAt(s, x, y)) return;
    SetViewState(s);
    Redraw();
}

void CCanvas::ZoomOutAt(int x, int y) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!canvas::ZoomOutAt(s, x, y)) return;
    SetViewState(s);
    Redraw();
}

void CCanvas::FitCanvasWidth() {
    RunView(&canvas::FitCanvasWidth);
}
void CCanvas::FitCanvasHeight() {
    RunView(&canvas::FitCanvasHeight);
}
void CCanvas::FitCanvas() {
    RunView(&canvas::FitCanvas);
}

// which selects the fit: 0 width, 1 height, any other value both; the box comes from GetRect(0),
// and an empty document leaves the view unchanged.
void CCanvas::FitShapesBy(int which) {
    if (!view_ || shapes_->GetCount() == 0) return;
    SViewState s = GetViewState();
    RectF box = shapes_->GetRect(0);
    bool changed = which == 0   ? canvas::FitShapesWidth(s, true, box)
                   : which == 1 ? canvas::FitShapesHeight(s, true, box)
                                : canvas::FitShapes(s, true, box);
    if (!changed) return;
    SetViewState(s);
    Redraw();
}

// fraction is a plain ratio: the set-zoom command turns 150 into 1.5.
void CCanvas::SetZoomPercent(double fraction) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!canvas::SetZoomPercent(s, fraction)) return;
    SetViewState(s);
    Redraw();
}

double CCanvas::GetZoomOutLimit() {
    return ZoomOutLimit(GetViewState());
}

void CCanvas::OnScrollBar(bool vertical, UINT code, UINT pos) {
    if (!view_) return;
    SViewState s = GetViewState();
    // The scroll bar position arrives unsigned and is cast to int for OnScrollCode.
    if (!OnScrollCode(s, vertical, code, static_cast<int>(pos))) return;
    SetViewState(s);
    Redraw();
}

void CCanvas::OnVScroll(UINT code, UINT pos, void*) {
    OnScrollBar(true, code, pos);
}
void CCanvas::OnHScroll(UINT code, UINT pos, void*) {
    OnScrollBar(false, code, pos);
}

// Wheel coordinates are in screen pixels; subtracting the view's screen origin gives client
// coordinates, so a wheel at 500,300 over a view at 100,50 zooms around 400,250. A negative delta
// zooms out, zero or positive zooms in, and the wheel counts as handled whenever a view exists.
BOOL CCanvas::OnMouseWheel(UINT, short delta, int x, int y) {
    if (!view_) return FALSE;
    RECT screen = view_->GetScreenRect();
    int cx = x - screen.left, cy = y - screen.top;
    if (delta < 0)
        ZoomOutAt(cx, cy);
    else
        ZoomInAt(cx, cy);
    return TRUE;
}

void CCanvas::ScrollView(BOOL horizontal, UINT type, int pos) {
    if (!view_) return;
    SViewState s = GetViewState();
    if (!ScrollViewTo(s, horizontal != 0, type, pos)) return;
    SetViewState(s);
    Redraw();
}

// Millimetres become the ruler unit chosen in the shared settings.
double CCanvas::ConvertLength(double mm) {
    return ConvertRulerLength(settings_.shared.rulerUnit, mm);
}

void CCanvas::DrawRulerCursor(int x, int y) {
    if (!settings_.shared.showRuler) return;
    SPixelRect c = GetViewClientRect();
    // Clamps the cursor out of the rulers' own band: any x left of c.x + kRulerWidth is raised to
    // it, likewise for y. Repaint clears the stored position.
    rulerCursorX_ = std::max(x, c.x + kRulerWidth);
    rulerCursorY_ = std::max(y, c.y + kRulerHeight);
    if (view_) view_->ShowRulerMarks(rulerCursorX_, rulerCursorY_);
}

// ---- view commands ----

void CCanvas::CmdView(void* data) {
    SPixelRect c = GetViewClientRect();
    switch (currentCmd_) {
        case CANVAS_CMD_ZOOM_IN:
            // Toolbar zooms anchor at the client rectangle's centre, as the wheel anchors at the
            // pointer.
            ZoomInAt(c.x + c.width / 2, c.y + c.height / 2);
            break;
        case CANVAS_CMD_ZOOM_OUT:
            ZoomOutAt(c.x + c.width / 2, c.y + c.height / 2);
            break;
        case CANVAS_CMD_ZOOM_ACTUAL:
            RunView(&canvas::ZoomActual);
            break;
        case CANVAS_CMD_FIT_CANVAS_WIDTH:
            FitCanvasWidth();
            break;
        case CANVAS_CMD_FIT_CANVAS_HEIGHT:
            FitCanvasHeight();
            break;
        case CANVAS_CMD_FIT_CANVAS:
            FitCanvas();
            break;
        case CANVAS_CMD_FIT_SHAPES_WIDTH:
            FitShapesBy(0);
            break;
        case CANVAS_CMD_FIT_SHAPES_HEIGHT:
            FitShapesBy(1);
            break;
        case CANVAS_CMD_FIT_SHAPES:
            FitShapesBy(2);
            break;
        case CANVAS_CMD_CENTER_VIEW:
            CenterScroll(FALSE);
            break;
        case CANVAS_CMD_SET_ZOOM:
            // data holds an integer percent; null leaves the zoom unchanged.
            if (data) SetZoomPercent(*static_cast<int*>(data) / 100.0);
            break;
        default:
            break;
    }
}

// ---- snapping ----

double CCanvas::GetEdgeGap() const {
    // The gap depends on whether a tool is active and on its type; with no tool the type passed is
    // 0.
    return canvas::GetEdgeGap(tool_ != nullptr, tool_ ? tool_->GetToolType() : 0,
                              settings_.document.attachDistance);
}

double CCanvas::GetGridStep() const {
    CanvasModule& m = Module();
    SUserParam user = settings_.shared.user;
    // Starts from the user parameters in the shared settings and, when AccountDesk is loaded, asks
    // it for current ones, so a grid step changed in the user dialog applies at once.
    if (m.Plugins().accountDesk) m.Plugins().accountDesk->GetUserParam(&user);
    return user.dGridStep;
}

void CCanvas::InvalidateSnapShapes() {
    // Drops the flattened copy and all four indexes so the next snap rebuilds from the current
    // shapes.
    snapShapes_.reset();
    for (CSnapIndex& index : snapIndex_) index.Clear();
}

// Candidates come from a flattened copy without the shapes of hidden layers, kept between snaps.
template <typename Fn>
auto CCanvas::WithSnapSource(Fn fn) {
    SSnapSource src;
    const SDocumentSettings& options = settings_.document;
    if (options.attachShape) {
        // The cached copy is rebuilt when missing, when shapes_ is another list, or when its count
        // changed; an edit that keeps both list and count reuses the old copy until
        // InvalidateSnapShapes runs.
        if (!snapShapes_ || snapList_ != shapes_ || snapCount_ != shapes_->GetCount()) {
            InvalidateSnapShapes();
            snapShapes_ = FlatClone();
            RemoveHiddenLayerShapes(snapShapes_.get());
            snapList_ = shapes_;
            snapCount_ = shapes_->GetCount();
        }
        src.shapes = snapShapes_.get();
    }
    // Grid, guides, zoom and edge gap are read fresh on every call; only the shape copy is cached.
    SSizeF size = GetCanvasSize();
    src.attachShape = options.attachShape;
    src.attachLine = options.attachLine;
    src.showGrid = options.showGrid;
    src.gridStep = GetGridStep();
    src.width = size.width;
    src.height = size.height;
    src.zoom = viewState_.zoom;
    src.edgeGap = GetEdgeGap();
    src.guides = &guideLines;
    return fn(src);
}

template <typename Fn>
auto CCanvas::WithSnapIndex(SSnapOptions options, Fn fn) {
    return WithSnapSource([&](const SSnapSource& src) {
        // Four indexes, one per combination of grid and includeSelected: grid without selected
        // shapes uses slot 2, grid with them slot 3.
        CSnapIndex& index = snapIndex_[(options.grid ? 2 : 0) + (options.includeSelected ? 1 : 0)];
        // An index is rebuilt only when it no longer matches the source and options, so repeated
        // snaps with unchanged inputs reuse it.
        if (!index.Matches(src, options)) index.Build(src, options);
        return fn(src, index);
    });
}

void CCanvas::GatherSnapLines(SnapLines& out, SSnapOptions options) {
    WithSnapIndex(options, [&](const SSnapSource&, const CSnapIndex& index) {
        out = index.Lines();
        // Lambdas with nothing to give return 0, because WithSnapSource returns fn's result.
        return 0;
    });
}

double CCanvas::SnapValue(int type, SSnapOptions options, double value) {
    return WithSnapIndex(options, [&](const SSnapSource& src, const CSnapIndex& index) {
        // The index's answer passes unchanged back through WithSnapIndex and WithSnapSource.
        return index.SnapValue(type, value, src.zoom);
    });
}

RectF CCanvas::SnapRect(SSnapOptions options, SnapLines* snapped, float x, float y, float width,
                        float height) {
    return WithSnapIndex(options, [&](const SSnapSource& src, const CSnapIndex& index) {
        return index.SnapRect(snapped, x, y, width, height, src.zoom, src.edgeGap);
    });
}

void CCanvas::ComputeAlignFlags(SSnapOptions options, int flags[6], float x, float y, float width,
                                float height) {
    WithSnapIndex(options, [&](const SSnapSource& src, const CSnapIndex& index) {
        index.ComputeAlignFlags(flags, x, y, width, height, src.edgeGap);
        return 0;
    });
}

// ---- painting ----

void CCanvas::RedrawArea(const RectF& area) {
    // Wide enough for the path marks and order numbers drawn beside a shape.
    constexpr int kMarginPx = 24;
    // The area in millimetres becomes pixels, then grows by kMarginPx on each side: a 100 by 50
    // pixel box at 10,10 becomes 148 by 98 at -14,-14.
    SPixelRect px = MmToPixelRect(area.X, area.Y, area.Width, area.Height);
    Rect r(px.x - kMarginPx, px.y - kMarginPx, px.width + 2 * kMarginPx, px.height + 2 * kMarginPx);
    Repaint(&r);
}

void CCanvas::Repaint(const Rect* area) {
    // Counts every call, including those that paint nothing for want of a view, a painter or a
    // client area.
    ++redrawCount_;
    ICanvasPainter* painter = GetCanvasPainter();
    SPixelRect client = GetViewClientRect();
    if (view_ && painter && client.width > 0 && client.height > 0) {
        CanvasModule& m = Module();
        SPixelRect page = GetPageRect();
        SPaintRequest r;
        r.clientW = client.width;
        r.clientH = client.height;
        r.page = Rect(page.x, page.y, page.width, page.height);
        r.zoom = viewState_.zoom;
        if (area) r.area = *area;
        r.canvasW = viewState_.pageW;
        r.canvasH = viewState_.pageH;
        r.showGrid = settings_.document.showGrid;
        r.gridStep = GetGridStep();
        if (m.Plugins().plantConfig) {
            SFactoryParam f;
            m.Plugins().plantConfig->GetFactoryParam(&f);
            // Set only when PlantConfig is loaded; any nonzero MACHINE_ZERO sets originRight.
            r.originRight = f.machine.MACHINE_ZERO != 0;
        }
        r.attachLine = settings_.document.attachLine;
        r.guides = &guideLines;
        if (m.Plugins().inkPanel) {
            SUserParam user;
            int shapeOrder = 0;
            // Order numbers show only when AccountDesk answers 0 and its order mode is 1.
            if (m.Plugins().accountDesk && m.Plugins().accountDesk->GetUserParam(&user) == 0)
                shapeOrder = user.nOrderMode == 1;
            r.context.bShowPath = settings_.shared.showPath;
            r.context.bShapeOrder = shapeOrder;
            r.context.bPlain = 0;
            // An empty layer list is passed as null.
            r.context.pLayers = layers_ && layers_->GetCount() > 0 ? layers_ : nullptr;
            // The lambda captures this and m by reference, so it must run inside Paint; it draws
            // the document's shapes, then the preview list over them.
            r.drawShapes = [this, &m](SDrawContext* ctx) {
                DrawListFlat(shapes_, ctx);
                DrawListFlat(m.Preview(), ctx);
            };
        }
        r.showRuler = settings_.shared.showRuler;
        r.rulerUnit = settings_.shared.rulerUnit;
        // The tool's unfinished figure, then the selection's handles (only for selections with
        // an unlocked shape); without a tool the generic frame.
        CTool* tool = tool_.get();
        if (tool) r.drawOverlay = [tool](SMemDC* mem) { tool->DrawOverlay(mem); };
        if (shapes_->GetSelectedCount(1) > 0) {
            RectF sel = shapes_->GetSelectedRect();
            if (tool) {
                // sel is captured by value, so the handles show the selection as it was at this
                // repaint.
                r.drawSelection = [tool, sel](SMemDC* mem) { tool->DrawSelectionHandles(mem, sel, 0); };
            } else {
                SPixelRect px = MmToPixelRect(sel.X, sel.Y, sel.Width, sel.Height);
                r.drawSelection = [px](SMemDC* mem) {
                    DrawSelectionFrame(mem, px.x, px.y, px.width, px.height);
                };
            }
        }
        if (shapes_->GetCount() > 0) {
            // The marker sits at the top-left corner of GetRect(0), converted to pixels.
            RectF box = shapes_->GetRect(0);
            Point p = MmToPixelPoint(box.X, box.Y);
            r.documentMarker = true;
            r.markerX = p.X;
            r.markerY = p.Y;
        }
        painter->Paint(r, backBuffer_, view_);
        // The scroll bars follow the same zoom and scroll the frame was painted with.
        view_->SetScrollSquare(ScrollSquare(viewState_.zoom), viewState_.scrollX, viewState_.scrollY);
    }
    // The ruler cursor is forgotten after every repaint, painted or not, until DrawRulerCursor
    // sets it again.
    rulerCursorX_ = 0;
    rulerCursorY_ = 0;
}

void CCanvas::RestoreViewFromBackBuffer() {
    // Shows the last painted frame without repainting; the stride of width times 4 means four
    // bytes per pixel.
    if (!view_ || backBuffer_.pixels.empty()) return;
    view_->Present(backBuffer_.pixels.data(), backBuffer_.width, backBuffer_.height, backBuffer_.width * 4);
}

void CCanvas::RefreshOverlay(const std::function<void(SMemDC*)>& feedback) {
    ICanvasPainter* painter = GetCanvasPainter();
    if (!view_ || !painter || backBuffer_.pixels.empty()) return;
    ++overlayCount_;
    // Only the overlay is drawn over the kept back buffer, so nothing happens before a full paint
    // has filled it.
    painter->PaintOverlay(backBuffer_, settings_.shared.showRuler, feedback, view_);
}

bool CCanvas::IsColourOutput(COLORREF colour) const {
    // Without a layer list every colour counts as output; with one, a colour that has no layer is
    // not output.
    if (!layers_) return true;
    SLayerParam* layer = layers_->FindByColor(colour);
    return layer && layer->OUTPUT;
}

void CCanvas::DrawListFlat(CShapeList* list, SDrawContext* ctx) {
    CInkPanelApi* ink = Module().Plugins().inkPanel;
    if (!ink || !list || list->GetCount() == 0) return;
    // InkPanel draws groups member by member itself (and skips those outside the view whole);
    // the shapes are drawn where they are, and keep their view paths from frame to frame.
    ink->DrawShapeList(list, ctx);
}

void CCanvas::DrawShapeInView(CShape* shape, SMemDC* buffer) {
    CInkPanelApi* ink = Module().Plugins().inkPanel;
    if (!ink || !shape || !buffer || !buffer->dc) return;
    SPixelRect page = GetPageRect();
    SDrawContext ctx{};
    // The context mirrors the one Repaint builds, page origin, zoom and buffer size, so a single
    // shape lands where a full paint would put it.
    ctx.pDC = buffer->dc->NativePainter();
    ctx.nOriginX = page.x;
    ctx.nOriginY = page.y;
    ctx.dScale = viewState_.zoom;
    ctx.nWidth = buffer->cx;
    ctx.nHeight = buffer->cy;
    ctx.bShowPath = settings_.shared.showPath;
    ctx.pLayers = layers_ && layers_->GetCount() > 0 ? layers_ : nullptr;
    ink->DrawShape(shape, &ctx);
}

CCanvas::SViewForPaths CCanvas::ViewForPaths() {
    SViewForPaths v;
    const SPixelRect client = GetViewClientRect();
    // Without a view, painter or client area the default SViewForPaths is returned unchanged.
    if (!view_ || !GetCanvasPainter() || client.width <= 0 || client.height <= 0) return v;
    // As Redraw hands them to the painter.
    const SPixelRect page = GetPageRect();
    v.scale = viewState_.zoom;
    v.originX = page.x;
    v.originY = page.y;
    v.width = client.width;
    v.height = client.height;
    return v;
}

void CCanvas::PrepareViewPaths(CShapeList* list, const SViewForPaths& view) {
    CInkPanelApi* ink = Module().Plugins().inkPanel;
    // The negated comparison rejects zero, negative and NaN scales alike.
    if (!ink || !list || !(view.scale > 0.0)) return;
    SDrawContext ctx{};
    ctx.nOriginX = view.originX;
    ctx.nOriginY = view.originY;
    ctx.dScale = view.scale;
    ctx.nWidth = view.width;
    ctx.nHeight = view.height;
    ink->PrepareShapeList(list, &ctx);
}

int RenderListToBitmap(CShapeList* list, const std::string& bmpPath, COLORREF background, int width,
                       int height) {
    ICanvasPainter* painter = GetCanvasPainter();
    if (!painter) return 0;
    // Renders a flattened clone, so the caller's list is left as it is and the clone is freed on
    // return; returns 0 without a painter, otherwise the painter's result.
    ShapeListPtr copy = CloneShapesFlat(list);
    int saved = painter->RenderListToBitmap(Module().Plugins().inkPanel, copy.get(), bmpPath, background,
                                            width, height);
    return saved;
}

}  // namespace canvas
