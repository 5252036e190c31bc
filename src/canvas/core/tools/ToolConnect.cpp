/*
 * Runs the connect tool's clicks and its rubber line. Each mouse move goes to panning first, then
 * hit-tests the end points of open vector shapes to choose the cursor and repaint the line. A
 * press either picks an end point or, with one already picked, closes the picked path or joins a
 * second path to it. The join and the close are made on a deselected clone of the document's list,
 * which is then committed whole, and the pick is dropped. The picked shape is looked up again
 * through its ShapeRef each time it is used.
 */
#include "canvas/core/tools/ToolConnect.h"

#include <cmath>
#include <utility>

#include "canvas/core/tools/ToolHost.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

// The pick radius is compared with the distance in pixels; e.g. an end at pixel (100, 100) and the
// mouse at (103, 102) are 3.6 apart, which is a hit.
constexpr double kPickPixels = 4.0;
constexpr uint32_t kRubberArgb = 0xFFFF0000;
constexpr int kDotRadius = 5;

}  // namespace

// The copy takes first's points, types and fill mode; AddPath with connect TRUE lets second's
// first figure continue first's last open figure.
GraphicsPath JoinPaths(const GraphicsPath& first, const GraphicsPath& second) {
    GraphicsPath joined(first.Points(), first.Types(), first.GetPointCount(), first.GetFillMode());
    joined.AddPath(&second, TRUE);
    return joined;
}

CToolConnect::CToolConnect() : CTool(TOOL_TYPE_CONNECT) {
    cursor_ = CANVAS_CURSOR_CONNECT;
    MakePanDelegate();
}

void CToolConnect::DropPick() {
    state_ = EState::Idle;
    picked_.Reset();
    pickedEnd_ = 0;
}

const CShape* CToolConnect::PickedShape() const {
    return picked_.In(Shapes());
}

void CToolConnect::OnShapeListChanged() {
    DropPick();
}

bool CToolConnect::OffersEndPoints(const CShape* shape) const {
    return shape && shape->GetShapeType() == SHAPE_TYPE_VECTOR && !shape->IsClose();
}

// Shapes are walked from index 0 up, and a shape's start is tested before its end, so the first
// match wins where ends overlap; without a canvas the hit stays empty.
SEndPointHit CToolConnect::HitTestEndPoint(float x, float y) const {
    SEndPointHit hit;
    if (!canvas_) return hit;
    const int mx = Px(x), my = Px(y);
    auto near = [&](const PointF& p) { return std::hypot(Px(p.X) - mx, Px(p.Y) - my) <= kPickPixels; };
    const CShapeList* shapes = canvas_->Document().GetShapes();
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const CShape* s = shapes->At(i);
        if (!OffersEndPoints(s)) continue;
        PointF start, end;
        s->GetInAndOutPoint(start, end);
        if (near(start)) return SEndPointHit{i, 1};
        if (near(end)) return SEndPointHit{i, 0};
    }
    return hit;
}

int CToolConnect::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    // While captured_ is set, moves neither track the cursor nor repaint the line.
    if (captured_) return 1;
    cursorX_ = x;
    cursorY_ = y;
    SEndPointHit hit = HitTestEndPoint(x, y);
    SetViewCursor(hit.Found() ? snappedCursor_ : cursor_);
    RefreshConnectOverlay();
    return 1;
}

int CToolConnect::OnLButtonDown(float x, float y, UINT) {
    if (!canvas_) return 1;
    cursorX_ = x;
    cursorY_ = y;
    SEndPointHit hit = HitTestEndPoint(x, y);
    // A press off every end point changes nothing, including the pick.
    if (!hit.Found()) return 1;
    const CShapeList* shapes = canvas_->Document().GetShapes();
    if (state_ == EState::Idle) {
        state_ = EState::Picked;
        picked_ = ShapeRef(*shapes, hit.index);
        pickedEnd_ = hit.end;
        RefreshConnectOverlay();
        return 1;
    }
    const int index = picked_.IndexIn(shapes);
    // Clicking the picked end again is ignored; the other end of the same shape falls through to
    // closing.
    if (index == hit.index && hit.end == pickedEnd_) return 1;
    if (index < 0 || !OffersEndPoints(shapes->At(index))) {
        // The picked shape is gone from the document or no longer offers its ends.
        DropPick();
        canvas_->Viewport().Redraw();
        return 1;
    }
    // Edits go to a deselected clone, so the commit replaces the list in one step.
    ShapeListPtr clone = shapes->Clone();
    clone->Select(FALSE);
    CShape* f = clone->EditShape(index);
    CShape* g = clone->EditShape(hit.index);
    if (index == hit.index) {
        GraphicsPath closed(*f->GetPath());
        closed.CloseFigure();
        f->SetPath(&closed);
    } else {
        // F runs towards its picked end, G away from its picked end.
        if (pickedEnd_ == 1) f->ReverseDir();
        if (hit.end == 0) g->ReverseDir();
        GraphicsPath joined = JoinPaths(*f->GetPath(), *g->GetPath());
        f->SetPath(&joined);
        // G's path now lives in F, so deleting G leaves F as the joined shape.
        clone->Delete(hit.index);
    }
    // The cast rests on OffersEndPoints having checked that the picked shape is a vector shape.
    static_cast<CShapeVector*>(f)->SetVectorType(VECTOR_TYPE_NONE);
    DropPick();
    canvas_->Document().CommitShapeList(std::move(clone), FALSE);
    captured_ = 1;
    Capture();
    return 1;
}

void CToolConnect::DrawConnectLine(SMemDC* buffer) {
    const CShape* picked = PickedShape();
    if (!picked || !buffer || !buffer->dc) return;
    PointF start, end;
    picked->GetInAndOutPoint(start, end);
    // A pickedEnd_ of 1 means the start point, as in SEndPointHit.
    const PointF& p = pickedEnd_ == 1 ? start : end;
    const Point a = PixelPoint(p.X, p.Y), b = PixelPoint(cursorX_, cursorY_);
    GraphicsPath line;
    line.AddLine(static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(b.X),
                 static_cast<float>(b.Y));
    buffer->dc->StrokePath(line, kRubberArgb, 1.0f, false, false);
    // A dot of diameter 2 * kDotRadius, centred on the picked end, in pixels.
    GraphicsPath dot;
    dot.AddEllipse(static_cast<float>(a.X - kDotRadius), static_cast<float>(a.Y - kDotRadius),
                   2.0f * kDotRadius, 2.0f * kDotRadius);
    buffer->dc->FillPath(dot, kRubberArgb);
}

void CToolConnect::RefreshConnectOverlay() {
    Refresh([this](SMemDC* mem) { DrawConnectLine(mem); });
}

}  // namespace canvas
