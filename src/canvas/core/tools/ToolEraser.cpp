/*
 * Removes one flattened segment from a vector shape's path, and runs the eraser tool around that.
 * EraseSegment flattens the path, picks the segment nearest the point and rebuilds only that
 * figure as a polyline. While idle, Hover caches the hovered outline's flattened figures in flat_
 * and keeps the nearest segment as the owned hot_ shape, which Refresh and DrawOverlay draw. A
 * double click runs EraseSegment on a clone of the list and commits it. OnShapeListChanged drops
 * both hot_ and the cache, since they were built from the previous list's shapes.
 */
#include "canvas/core/tools/ToolEraser.h"

#include <optional>
#include <utility>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolHost.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FlatFigures.h"

namespace canvas {

namespace {

// Flattening tolerance in mm. FiguresOf and EraseSegment both flatten through FlattenFigures, so
// the outlined segment and the erased one come from the same polyline.
constexpr float kFlatnessMm = 0.01f;
constexpr uint32_t kHotArgb = 0xFFC80000;

// Points from..to inclusive, as one run of lines of to - from + 1 points; an empty path when to <=
// from. For example, from 2 to 4 gives the segments 2-3 and 3-4.
GraphicsPath Polyline(const std::vector<PointF>& points, size_t from, size_t to) {
    GraphicsPath path;
    if (to > from) path.AddLines(points.data() + from, static_cast<int>(to - from + 1));
    return path;
}

// Copies points from..to inclusive, so to must be below points.size(). For example, Slice(p, 1, 3)
// gives p[1], p[2], p[3].
std::vector<PointF> Slice(const std::vector<PointF>& points, size_t from, size_t to) {
    return std::vector<PointF>(points.begin() + static_cast<std::ptrdiff_t>(from),
                               points.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

// Every figure flattened, a closed one with its first point again at the end, so its closing
// segment is a segment like the others.
std::vector<vl::geom::FlatFigure> FlattenFigures(const GraphicsPath& path) {
    return vl::geom::FlattenedFigures(path, kFlatnessMm, vl::geom::FigureClosing::FlagRepeatFirst);
}

}  // namespace

bool EraseSegment(const GraphicsPath& path, PointF q, SEraseResult* result) {
    const std::vector<vl::geom::FlatFigure> figures = FlattenFigures(path);
    const std::optional<vl::geom::SegmentPick> found = vl::geom::NearestSegment(figures, q);
    if (!found) return false;
    const vl::geom::SegmentPick& pick = *found;
    const vl::geom::FlatFigure& fig = figures[static_cast<size_t>(pick.figure)];
    const std::vector<PointF>& p = fig.points;
    const size_t n = p.size(), d = static_cast<size_t>(pick.index);
    SEraseResult r;
    if (fig.closed) {
        // From the removed segment's end round to its start; the last point repeats the first.
        std::vector<PointF> open = Slice(p, d + 1, n - 1);
        // Segment d runs from p[d] to p[d + 1]. For a square p0 p1 p2 p3 p0 (n 5) and d 1, open
        // becomes p2 p3 p0 p1, so only p1-p2 is gone. For the closing segment, d 3, it becomes p0
        // p1 p2 p3.
        for (size_t i = 1; i <= d; ++i) open.push_back(p[i]);
        r.path = ReplaceFigureByPolyline(path, pick.figure, open, false);
    } else {
        // before means a segment precedes d; after means one follows it, the last segment being n
        // - 2. With four points (three segments), d 1 keeps p0-p1 and splits off p2-p3, d 0 keeps
        // p1..p3, and d 2 keeps p0..p2.
        bool before = d > 0, after = d + 1 < n - 1;
        if (!before && !after) return false;  // a single segment stays
        if (before) {
            r.path = ReplaceFigureByPolyline(path, pick.figure, Slice(p, 0, d), false);
            if (after) {
                r.hasSplit = true;
                r.split = Polyline(p, d + 1, n - 1);
            }
        } else {
            r.path = ReplaceFigureByPolyline(path, pick.figure, Slice(p, d + 1, n - 1), false);
        }
    }
    // result may be null; the call then only tells whether a segment could be removed.
    if (result) *result = std::move(r);
    return true;
}

// ---- the tool ----

CToolEraser::CToolEraser() : CToolAreaSelect(TOOL_TYPE_ERASER) {
    cursor_ = CANVAS_CURSOR_ERASER;
}

CToolEraser::~CToolEraser() {
    DropHot();
}

void CToolEraser::DropHot() {
    hot_.reset();
}

void CToolEraser::OnShapeListChanged() {
    DropHot();
    flat_ = SFlatOutline{};
}

// Flattens again only when the stamp, the count or the first point differs; an empty path keys on
// a default PointF. The reference points into flat_ and holds until the next flattening or
// OnShapeListChanged.
const std::vector<vl::geom::FlatFigure>& CToolEraser::FiguresOf(const GraphicsPath& path) {
    const int count = path.GetPointCount();
    const PointF first = count > 0 ? path.Points()[0] : PointF();
    if (flat_.stamp != path.FormStamp() || flat_.count != count || !(flat_.first.X == first.X) ||
        !(flat_.first.Y == first.Y)) {
        flat_.figures = FlattenFigures(path);
        flat_.stamp = path.FormStamp();
        flat_.count = count;
        flat_.first = first;
    }
    return flat_.figures;
}

// Panning comes first, and a press in progress (state_ not Idle) tracks the rubber band. Only a
// free mouse hovers.
int CToolEraser::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!canvas_) return 0;
    if (state_ != EState::Idle) return TrackRubberBand(x, y, flags);
    Hover(x, y);
    return 1;
}

void CToolEraser::Hover(float x, float y) {
    const CShape* shape = nullptr;
    {
        CShapeView editable = canvas_->Document().CollectSelectedShapes();
        // Only the selected shapes are hit-tested, in pixels at the current zoom.
        shape = editable->At(
            ::HitTest(editable.get(), FALSE, Point(Px(x), Px(y)), canvas_->Viewport().GetZoom()));
    }
    std::optional<vl::geom::SegmentPick> pick;
    const std::vector<vl::geom::FlatFigure>* figures = nullptr;
    if (shape && shape->GetShapeType() == SHAPE_TYPE_VECTOR) {
        figures = &FiguresOf(*shape->GetPath());
        pick = vl::geom::NearestSegment(*figures, PointF(x, y));
    }
    // A shape with no nearest segment counts as no shape. The view is redrawn only when a hot
    // segment was shown, so moves over empty space repaint nothing.
    if (!pick) shape = nullptr;
    if (!shape) {
        SetViewCursor(CANVAS_CURSOR_ARROW);
        if (hot_) {
            DropHot();
            canvas_->Viewport().Redraw();
        }
        return;
    }
    SetViewCursor(cursor_);
    const std::vector<PointF>& p = (*figures)[static_cast<size_t>(pick->figure)].points;
    const size_t i = static_cast<size_t>(pick->index);
    // The hot segment is rebuilt on every move as a shape of its own, in the hovered shape's
    // colour, holding just p[i] to p[i + 1]. The point i + 1 exists because the segment ends
    // there.
    DropHot();
    hot_.reset(CShape::NewShape(SHAPE_TYPE_VECTOR));
    hot_->SetColor(shape->GetColor());
    GraphicsPath line;
    line.AddLine(p[i], p[i + 1]);
    hot_->SetPath(&line);
    // Only the feedback changes: the back buffer with the segment and the selection's handles.
    Refresh([&](SMemDC* mem) {
        DrawShapeOutline(mem, hot_.get(), kHotArgb);
        DrawSelectionAgain(mem);
    });
}

int CToolEraser::OnLButtonDblClk(float x, float y, UINT) {
    // Needs at least one unlocked selected shape, though the shape hit may itself be locked.
    if (!canvas_ || UnlockedSelected() == 0) return 1;
    ShapeListPtr clone = canvas_->Document().GetShapes()->Clone();
    const Point pixel(Px(x), Px(y));
    const double zoom = canvas_->Viewport().GetZoom();
    bool changed = false;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* peek = clone->At(i);
        // Every selected vector shape, locked or not.
        if (!peek->IsSelect() || peek->GetShapeType() != SHAPE_TYPE_VECTOR) continue;
        // Only the first selected vector shape under the mouse, in list order, is tried: the loop
        // breaks there whether or not a segment was removed.
        if (!peek->Hit(pixel, zoom)) continue;
        SEraseResult r;
        if (EraseSegment(*peek->GetPath(), PointF(x, y), &r)) {
            // Everything is deselected, so only the edited shape and its split piece end up
            // selected.
            clone->Select(FALSE);
            CShape* s = clone->EditShape(i);
            auto* v = static_cast<CShapeVector*>(s);
            v->SetVectorType(VECTOR_TYPE_NONE);
            if (r.hasSplit) {
                // The piece is cloned after the vector type reset but before the new path, so it
                // keeps the edited shape's other attributes. It is inserted right after the edited
                // shape, at i + 1.
                ShapePtr piece = s->Clone();
                piece->SetPath(&r.split);
                piece->Select(TRUE);
                clone->Add(std::move(piece), i + 1);
            }
            s->SetPath(&r.path);
            s->Select(TRUE);
            changed = true;
        }
        break;
    }
    // The hot segment goes before the commit; the whole edit, split included, is a single commit
    // of the clone.
    DropHot();
    if (changed) canvas_->Document().CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// Repaints keep the hovered segment's outline.
void CToolEraser::DrawOverlay(SMemDC* buffer) {
    if (hot_) DrawShapeOutline(buffer, hot_.get(), kHotArgb);
}

}  // namespace canvas
