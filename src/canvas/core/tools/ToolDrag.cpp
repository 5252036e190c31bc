/*
 * Drives a floating copy of a design over the canvas. SetDragDesign builds the copy, splitting
 * vector shapes into one shape per figure and removing their repeated points. DragMoveTo turns
 * screen pixels into page units, and DragPreview centres the copy there, snaps its bounding box
 * and draws the feedback. DropFloating splices the copy, selected, into a clone of the document's
 * list and commits it. CancelFloating or a missing canvas frees the copy, after which moves and
 * drops do nothing.
 */
#include "canvas/core/tools/ToolDrag.h"

#include <cmath>
#include <utility>
#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/tools/ToolHost.h"
#include "interfaces/CanvasViewApi.h"
#include "platform/geometry/PlaneGeometry.h"

namespace canvas {

namespace {

// Points are compared with the shared geometry tolerance rather than by exact float equality.
bool Near(PointF a, PointF b) {
    return vl::geom::SamePoint(vl::geom::AsPointD(a), vl::geom::AsPointD(b));
}

}  // namespace

void RemoveRepeatedPoints(CShape* shape) {
    if (!shape) return;
    int type = shape->GetShapeType();
    if (type != SHAPE_TYPE_VECTOR && type != SHAPE_TYPE_TEXT) return;
    PathData data;
    shape->GetPath()->GetPathData(&data);
    if (data.Count <= 0) return;
    // The first point is always kept, together with its type.
    std::vector<PointF> pts{data.Points[0]};
    std::vector<BYTE> types{data.Types[0]};
    for (int i = 1; i < data.Count; ++i) {
        bool bezier = (data.Types[i] & 3) == 3;
        // Bezier points stay even when repeated, since curves come in groups of three points; any
        // other point is kept only if it lies off the last kept point.
        if (bezier || !Near(data.Points[i], pts.back())) {
            pts.push_back(data.Points[i]);
            types.push_back(data.Types[i]);
        }
    }
    bool closed = shape->IsClose() != 0;
    if (closed) {
        // A closed figure may repeat its first point at the end; e.g. line points A, A, B, A
        // become A, B, A in the loop above and A, B here, and the close flag restores the edge
        // back to A.
        while (pts.size() > 1 && (types.back() & 3) != 3 && Near(pts.back(), pts.front())) {
            pts.pop_back();
            types.pop_back();
        }
    }
    GraphicsPath path(pts.data(), types.data(), static_cast<int>(pts.size()), FillModeAlternate);
    if (closed) path.CloseFigure();
    shape->SetPath(&path);
}

CToolDrag::CToolDrag() : CTool(TOOL_TYPE_DRAG) {}

int CToolDrag::SetDragDesign(const std::string& name, const CShapeList* source) {
    if (!source) return 0;
    name_ = name;
    BuildFloatingList(source);
    return 1;
}

void CToolDrag::BuildFloatingList(const CShapeList* source) {
    floating_ = NewShapeList();
    for (int i = 0; i < source->GetCount(); ++i) {
        const CShape* s = source->GetShape(i);
        if (s->GetShapeType() == SHAPE_TYPE_VECTOR) {
            ShapeListPtr pieces = SplitShapeFigures(s);
            for (int k = 0; k < pieces->GetCount(); ++k) RemoveRepeatedPoints(pieces->EditShape(k));
            floating_->Splice(*pieces);
        } else {
            floating_->Add(s->Clone());
        }
    }
}

int CToolDrag::DragMoveTo(int screenX, int screenY) {
    if (!floating_) return 0;
    if (!canvas_ || !canvas_->Viewport().GetView()) {
        floating_.reset();
        return 0;
    }
    RECT screen = canvas_->Viewport().GetView()->GetScreenRect();
    SPixelRect page = canvas_->Viewport().GetPageRect();
    double zoom = canvas_->Viewport().GetZoom();
    // Page pixels times zoom give page units; e.g. screenX 500, with the screen rect at 100, the
    // page at 50 and zoom 0.5, gives 175.
    float x = static_cast<float>((screenX - screen.left - page.x) * zoom);
    float y = static_cast<float>((screenY - screen.top - page.y) * zoom);
    DragPreview(x, y);
    return 1;
}

void CToolDrag::DragPreview(float x, float y) {
    if (!floating_ || !canvas_) return;
    // Centres the copy on the point; e.g. with X 10 and width 20, a point at 50 offsets by 50 - 10
    // - 10 = 30, so the box runs from 40 to 60.
    RectF r = floating_->GetRect(0);
    floating_->Offset(x - r.Width / 2 - r.X, y - r.Height / 2 - r.Y);
    RectF b = floating_->GetRect(0);
    // The box is snapped as a whole, and the copy follows the snapped corner.
    RectF s = canvas_->SnapRect(kSnapAll, nullptr, b.X, b.Y, b.Width, b.Height);
    floating_->Offset(s.X - b.X, s.Y - b.Y);
    RectF fin = floating_->GetRect(0);
    Rect p = PixelRect(fin);
    const Rect area = GuideArea(fin);
    Refresh([&](SMemDC* mem) {
        mem->dc->FocusRect(p.X, p.Y, p.Width, p.Height);
        mem->dc->FocusRect(p.X + 2, p.Y + 2, p.Width - 4, p.Height - 4);
        DrawSnapGuides(canvas_, mem, kSnapAll, area, fin);
    });
}

int CToolDrag::DropFloating() {
    if (!floating_) return 1;
    if (!canvas_) {
        floating_.reset();
        return 0;
    }
    std::string docName = canvas_->GetName();
    CleanImportedShapes(floating_.get(), canvas_->Services().Plugins().algorithm);
    ShapeListPtr clone = canvas_->Document().GetShapes()->Clone();
    clone->Select(FALSE);
    // Only the dropped shapes end up selected.
    floating_->Select(TRUE);
    clone->Splice(*floating_);
    floating_.reset();
    canvas_->Document().CommitShapeList(std::move(clone), TRUE);
    // rfind at position 0 tests whether the name starts with "Untitled"; only then does the
    // design's name replace it and the view get told.
    if (docName.rfind("Untitled", 0) == 0) {
        canvas_->SetName(name_);
        canvas_->SendToView(NOTICE_NAME_CHANGED, 0);
    }
    return 1;
}

}  // namespace canvas
