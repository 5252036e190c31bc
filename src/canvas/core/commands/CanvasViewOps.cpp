// The document's side of its view: the view entry points and commands handed to the viewport,
// snapping with the document's settings and guide lines, and what each frame shows of the
// document (FillFrame) and the drawing of shapes through InkPanel.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "canvas/core/Canvas.h"
#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/tools/Tool.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

void CCanvas::FitShapesBy(int which) {
    if (document_->GetShapes()->GetCount() == 0) return;
    viewport_.FitShapesBy(which, document_->GetShapes()->GetRect(0));
}

void CCanvas::OnVScroll(UINT code, UINT pos, void*) {
    viewport_.OnScrollBar(true, code, pos);
}
void CCanvas::OnHScroll(UINT code, UINT pos, void*) {
    viewport_.OnScrollBar(false, code, pos);
}

BOOL CCanvas::OnMouseWheel(UINT, short delta, int x, int y) {
    FlushNudge();
    return viewport_.OnMouseWheel(delta, x, y);
}

void CCanvas::ScrollView(BOOL horizontal, UINT type, int pos) {
    viewport_.ScrollView(horizontal, type, pos);
}

double CCanvas::ConvertLength(double mm) {
    return viewport_.ConvertLength(mm);
}

// ---- view commands ----

void CCanvas::CmdView(EViewCommand command) {
    SPixelRect c = viewport_.GetViewClientRect();
    switch (command) {
        case EViewCommand::ZoomIn:
            viewport_.ZoomInAt(c.x + c.width / 2, c.y + c.height / 2);
            break;
        case EViewCommand::ZoomOut:
            viewport_.ZoomOutAt(c.x + c.width / 2, c.y + c.height / 2);
            break;
        case EViewCommand::ZoomActual:
            viewport_.ZoomActual();
            break;
        case EViewCommand::FitCanvasWidth:
            viewport_.FitCanvasWidth();
            break;
        case EViewCommand::FitCanvasHeight:
            viewport_.FitCanvasHeight();
            break;
        case EViewCommand::FitCanvas:
            viewport_.FitCanvas();
            break;
        case EViewCommand::FitShapesWidth:
            FitShapesBy(0);
            break;
        case EViewCommand::FitShapesHeight:
            FitShapesBy(1);
            break;
        case EViewCommand::FitShapes:
            FitShapesBy(2);
            break;
        case EViewCommand::CentreView:
            viewport_.CenterScroll(FALSE);
            break;
    }
}

void CCanvas::CmdSetZoom(int percent) {
    viewport_.SetZoomPercent(percent / 100.0);
}

// ---- snapping ----

double CCanvas::GetEdgeGap() const {
    return canvas::GetEdgeGap(tool_ != nullptr, tool_ ? tool_->GetToolType() : 0,
                              settings_.document.attachDistance);
}

double CCanvas::GetGridStep() const {
    SUserParam user = settings_.shared.user;
    if (services_.Plugins().accountDesk) services_.Plugins().accountDesk->GetUserParam(&user);
    return user.dGridStep;
}

namespace {

// What the snapping looks at now: the document's flattened shapes (kept by cache) when snapping
// to shapes is on, the document's switches and guide lines, the canvas and the current tool.
SSnapSource SnapSourceOf(CCanvas& canvas, CSnapCache& cache) {
    SSnapSource src;
    const SDocumentSettings& options = canvas.Settings().document;
    if (options.attachShape) src.shapes = cache.Shapes(canvas.Document());
    SSizeF size = canvas.Viewport().GetCanvasSize();
    src.attachShape = options.attachShape;
    src.attachLine = options.attachLine;
    src.showGrid = options.showGrid;
    src.gridStep = canvas.GetGridStep();
    src.width = size.width;
    src.height = size.height;
    src.zoom = canvas.Viewport().GetZoom();
    src.edgeGap = canvas.GetEdgeGap();
    src.guides = &canvas.Document().GuideLines();
    return src;
}

}  // namespace

void CCanvas::GatherSnapLines(SnapLines& out, SSnapOptions options) {
    out = snap_.Index(SnapSourceOf(*this, snap_), options).Lines();
}

double CCanvas::SnapValue(int type, SSnapOptions options, double value) {
    const SSnapSource src = SnapSourceOf(*this, snap_);
    return snap_.Index(src, options).SnapValue(type, value, src.zoom);
}

RectF CCanvas::SnapRect(SSnapOptions options, SnapLines* snapped, float x, float y, float width,
                        float height) {
    const SSnapSource src = SnapSourceOf(*this, snap_);
    return snap_.Index(src, options).SnapRect(snapped, x, y, width, height, src.zoom, src.edgeGap);
}

void CCanvas::ComputeAlignFlags(SSnapOptions options, int flags[6], float x, float y, float width,
                                float height) {
    const SSnapSource src = SnapSourceOf(*this, snap_);
    snap_.Index(src, options).ComputeAlignFlags(flags, x, y, width, height, src.edgeGap);
}

// ---- painting ----

namespace {

// The frame's shapes drawn on a worker: a snapshot of the document (its shapes shared, its
// layer set and guide lines copied) and the preview's shapes shared, taken now.
void FillWorkerFrame(SPaintRequest& r, CInkPanelApi* ink, const CDocument& doc, const CShapeList* preview) {
    std::optional<SDocumentSnapshot> snap = TakeDocumentSnapshot(doc, ESnapshotLayers::Records);
    if (!snap) return;
    r.guides = snap->guides.get();
    // (No layer set in the request stays none: an empty set draws as none.)
    if (r.context.pLayers) r.context.pLayers = snap->layers.get();
    std::shared_ptr<const CShapeList> extra(preview ? preview->Clone() : NewShapeList());
    r.drawShapesUntil = [ink, snapshot = std::move(*snap), extra](SDrawContext* ctx,
                                                                  const std::atomic<bool>* stop) {
        const CShapeList* list = snapshot.shapes.get();
        if (list->GetCount() > 0 && ink->DrawShapeListUntil(list, ctx, stop) != 0) return;
        if (extra->GetCount() > 0) ink->DrawShapeListUntil(extra.get(), ctx, stop);
    };
}

}  // namespace

void CCanvas::FillFrame(SPaintRequest& r) {
    r.showGrid = settings_.document.showGrid;
    r.gridStep = GetGridStep();
    r.attachLine = settings_.document.attachLine;
    r.guides = &document_->GuideLines();
    if (services_.Plugins().inkPanel && r.wantShapes) {
        SUserParam user;
        int shapeOrder = 0;
        if (services_.Plugins().accountDesk && services_.Plugins().accountDesk->GetUserParam(&user) == 0)
            shapeOrder = user.nOrderMode == 1;
        r.context.bShowPath = settings_.shared.showPath;
        r.context.bShapeOrder = shapeOrder;
        r.context.bPlain = 0;
        CPassBookApi* layers = document_->GetLayers();
        r.context.pLayers = layers && layers->GetCount() > 0 ? layers : nullptr;
        if (document_->GetShapes()->GetCount() >= kWorkerFrameShapes && !r.context.bShowPath) {
            // (Order numbers are texts, which are drawn on this thread.)
            r.onWorker = true;
            if (r.takeCopies)
                FillWorkerFrame(r, services_.Plugins().inkPanel, *document_, services_.Preview());
        } else {
            r.drawShapes = [this](SDrawContext* ctx) {
                DrawListFlat(document_->GetShapes(), ctx);
                DrawListFlat(services_.Preview(), ctx);
            };
        }
    }
    // The tool's unfinished figure, then the selection's handles (only for selections with
    // an unlocked shape); without a tool the generic frame.
    CTool* tool = tool_.get();
    if (tool) r.drawOverlay = [tool](SMemDC* mem) { tool->DrawOverlay(mem); };
    if (GetSelectedCount(1) > 0) {
        RectF sel = GetSelectedRect();
        if (tool) {
            r.drawSelection = [tool, sel](SMemDC* mem) { tool->DrawSelectionHandles(mem, sel, 0); };
        } else {
            SPixelRect px = viewport_.MmToPixelRect(sel.X, sel.Y, sel.Width, sel.Height);
            r.drawSelection = [px](SMemDC* mem) { DrawSelectionFrame(mem, px.x, px.y, px.width, px.height); };
        }
    }
    if (document_->GetShapes()->GetCount() > 0) {
        RectF box = GetShapesRect();
        Point p = viewport_.MmToPixelPoint(box.X, box.Y);
        r.documentMarker = true;
        r.markerX = p.X;
        r.markerY = p.Y;
    }
}

bool CCanvas::IsColourOutput(COLORREF colour) const {
    if (!document_->GetLayers()) return true;
    SLayerParam* layer = document_->LayerOf(colour);
    return layer && layer->OUTPUT;
}

void CCanvas::DrawListFlat(const CShapeList* list, SDrawContext* ctx) {
    CInkPanelApi* ink = services_.Plugins().inkPanel;
    if (!ink || !list || list->GetCount() == 0) return;
    // InkPanel draws groups member by member itself (and skips those outside the view whole);
    // the shapes are drawn where they are, and keep their view paths from frame to frame.
    ink->DrawShapeList(list, ctx);
}

void CCanvas::DrawShapeInView(const CShape* shape, SMemDC* buffer) {
    CInkPanelApi* ink = services_.Plugins().inkPanel;
    if (!ink || !shape || !buffer || !buffer->dc) return;
    SPixelRect page = viewport_.GetPageRect();
    SDrawContext ctx{};
    ctx.pDC = buffer->dc->NativePainter();
    ctx.nOriginX = page.x;
    ctx.nOriginY = page.y;
    ctx.dScale = viewport_.GetZoom();
    ctx.nWidth = buffer->cx;
    ctx.nHeight = buffer->cy;
    ctx.bShowPath = settings_.shared.showPath;
    CPassBookApi* layers = document_->GetLayers();
    ctx.pLayers = layers && layers->GetCount() > 0 ? layers : nullptr;
    ink->DrawShape(shape, &ctx);
}

int RenderListToBitmap(CInkPanelApi* ink, const CShapeList* list, const std::string& bmpPath,
                       COLORREF background, int width, int height) {
    ICanvasPainter* painter = GetCanvasPainter();
    if (!painter) return 0;
    ShapeListPtr copy = CloneShapesFlat(list);
    int saved = painter->RenderListToBitmap(ink, copy.get(), bmpPath, background, width, height);
    return saved;
}

}  // namespace canvas
