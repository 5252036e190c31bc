/*
 * Lets the user move the nodes of the selected vector shapes. RebuildNodes copies each such shape
 * into a record (a ShapeRef, the fill mode, nodes marked as anchors or control points, and the
 * figures), and it reruns on every canvas change, undo, redo and list change. Hovering highlights
 * a node or an unselected shape. A press on a node starts a drag: each step computes the moved
 * points (DragPoints), keeps them in pending_, and paints a preview over a cached picture of the
 * dots. The release commits pending_ into a clone of the document's list.
 */
#include "canvas/core/tools/ToolEditNode.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

namespace {

// Colours: ARGB for paths, COLORREF (0x00BBGGRR) for the dots and dashed lines.
constexpr uint32_t kHandleArgb = 0xFF00FF00;
constexpr uint32_t kHighlightArgb = 0xFFF39718;
constexpr COLORREF kAnchorColour = 0xFF0000;
constexpr COLORREF kHandleColour = 0x00FF00;
constexpr COLORREF kHighlightColour = 0x1897F3;
// The side of a node's dot in pixels; it is also the margin by which a dot may stick out of the
// buffer and still be drawn.
constexpr int kDotSize = 8;
// The pixel radius within which a press or a hover takes a node.
constexpr int kHitPixels = 4;
// Two nodes closer than this (mm, each axis) are the same point.
using vl::geom::kSamePointMm;

// The low two type bits equal the Bezier type, whatever flags sit above them.
bool IsBezierType(BYTE type) {
    return (type & 3) == 3;
}

// The box of a node's dot centred on (x, y).
Rect DotBox(int x, int y) {
    // E.g. (20, 30) gives a box at (16, 26), 8 by 8.
    return Rect(x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize);
}

void Dot(SMemDC* buffer, int x, int y, COLORREF colour) {
    const Rect box = DotBox(x, y);
    buffer->dc->FillEllipses(&box, 1, colour);
}

}  // namespace

CToolEditNode::CToolEditNode() : CTool(TOOL_TYPE_EDIT_NODE) {
    MakePanDelegate();
}

CToolEditNode::~CToolEditNode() = default;

std::vector<SEditNode> CToolEditNode::NodesOf(const GraphicsPath& path) {
    const int n = path.GetPointCount();
    // Every point starts as an anchor (handle 0) with its own coordinates and type.
    std::vector<SEditNode> nodes(static_cast<size_t>(n));
    const PointF* pts = path.Points();
    const BYTE* types = path.Types();
    for (int i = 0; i < n; ++i) nodes[i] = SEditNode{pts[i].X, pts[i].Y, types[i], 0};
    for (const SPathFigure& f : PathFigures(path)) {
        bool pending = false;
        // GDI+ curves come as three Bezier points, two control points and then the end point; e.g.
        // types 0,3,3,3,3,3,3 mark nodes 1, 2, 4 and 5 as handles and leave 3 and 6 as anchors.
        for (int i = f.first; i <= f.last; ++i) {
            if (!IsBezierType(types[i])) continue;
            nodes[i].handle = 1;
            if (!pending) {
                pending = true;
                continue;
            }
            pending = false;
            ++i;  // the curve's end point is an anchor whatever its type
        }
    }
    return nodes;
}

void CToolEditNode::RebuildNodes(const CShapeList* list) {
    // Everything that pointed into the old records is reset, including the hover, the current node
    // and any pending drag result, and the cached dot picture is invalidated.
    nodeLayer_.valid = false;
    records_.clear();
    current_ = SNodeRef();
    hot_ = SNodeRef();
    shapeHighlighted_ = false;
    pending_.reset();
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        // Only selected vector shapes get records, in list order.
        if (!s->IsSelect() || s->GetShapeType() != SHAPE_TYPE_VECTOR) continue;
        SEditShape record;
        record.shape = ShapeRef(*list, i);
        record.fill = s->GetPath()->GetFillMode();
        record.nodes = NodesOf(*s->GetPath());
        record.figures = PathFigures(*s->GetPath());
        records_.push_back(std::move(record));
    }
}

SNodeRef CToolEditNode::HitTestNode(int px, int py) const {
    // The first node within kHitPixels wins, taking records and nodes in order.
    for (size_t r = 0; r < records_.size(); ++r) {
        const std::vector<SEditNode>& nodes = records_[r].nodes;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const double dx = Px(nodes[i].x) - px, dy = Px(nodes[i].y) - py;
            if (std::sqrt(dx * dx + dy * dy) <= kHitPixels)
                return SNodeRef{static_cast<int>(r), static_cast<int>(i)};
        }
    }
    return SNodeRef();
}

std::vector<PointF> CToolEditNode::DragPoints(const SEditShape& record, int e, float dx, float dy,
                                              SDragFeedback* feedback) {
    const std::vector<SEditNode>& nodes = record.nodes;
    std::vector<PointF> p(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) p[i] = PointF(nodes[i].x, nodes[i].y);
    SDragFeedback local;
    // Callers that pass no feedback still have it worked out, into a local.
    SDragFeedback& fb = feedback ? *feedback : local;
    fb.lines.clear();
    fb.dots.clear();
    // An index outside the nodes, or outside every figure, leaves the points as they are.
    if (e < 0 || e >= static_cast<int>(nodes.size())) return p;
    int fi = FigureOfPoint(record.figures, e);
    if (fi < 0) return p;
    // The figure's own first and last nodes stand for the start and end of the path.
    const int first = record.figures[fi].first, last = record.figures[fi].last;
    // The figure closes on its first node when its last node lies on it within the tolerance on
    // both axes.
    const bool closesOnFirst = last > first && std::fabs(nodes[last].x - nodes[first].x) <= kSamePointMm &&
                               std::fabs(nodes[last].y - nodes[first].y) <= kSamePointMm;
    // Only handles of this figure count, so lookups never cross into a neighbouring figure.
    auto handle = [&](int i) { return first <= i && i <= last && nodes[i].handle == 1; };
    // Partners move by the opposite offset (sign -1), so a pair mirrored about its anchor stays
    // mirrored.
    auto move = [&](int i, float sign) {
        p[i].X += sign * dx;
        p[i].Y += sign * dy;
    };
    auto line = [&](int a, int b) { fb.lines.emplace_back(a, b); };
    move(e, 1);
    if (nodes[e].handle) {
        if (e <= first || e >= last) {
            // a control point at a figure's end has no partner
        } else if (handle(e - 1)) {
            // The second control point of a curve; its anchor is e + 1.
            if (e + 1 == last) {
                // This curve ends the figure, so the partner is the first curve's first control
                // point when the figure closes; an open figure has no partner here.
                if (closesOnFirst && handle(first + 1)) {
                    move(first + 1, -1);
                    line(first, first + 1);
                    line(e, e + 1);
                    fb.dots.push_back(e + 1);
                    fb.dots.push_back(first + 1);
                } else if (!closesOnFirst) {
                    line(e, e + 1);
                    fb.dots.push_back(e + 1);
                }
            } else if (handle(e + 2)) {
                // E.g. with types 0,3,3,3,3,3,3, dragging node 2 moves node 4 by the opposite
                // offset, dashes 4 to 3 and 2 to 3, and dots 3, 4 and then 2.
                move(e + 2, -1);
                line(e + 2, e + 1);
                line(e, e + 1);
                fb.dots.push_back(e + 1);
                fb.dots.push_back(e + 2);
            }
        } else if (e == first + 1) {
            // The first control point of the figure's first curve, after the start anchor.
            if (closesOnFirst && handle(last - 1)) {
                // In the same way, the partner of the first curve's first control point is the
                // last curve's second control point.
                move(last - 1, -1);
                line(first + 1, first);
                line(last - 1, last);
                fb.dots.push_back(first);
                fb.dots.push_back(last - 1);
            } else if (!closesOnFirst) {
                line(first + 1, first);
                fb.dots.push_back(first);
            }
        } else if (handle(e - 2)) {
            // Any other first control point pairs with the second control point of the curve
            // before it.
            move(e - 2, -1);
            line(e - 2, e - 1);
            line(e, e - 1);
            fb.dots.push_back(e - 1);
            fb.dots.push_back(e - 2);
        }
    } else if (e == first) {
        // The figure's start: its repeated end point goes with it, so a closed figure stays
        // closed (also when the closing segment is a straight line), with the control points on
        // both sides.
        if (closesOnFirst) {
            move(last, 1);
            if (handle(last - 1)) {
                move(last - 1, 1);
                line(last - 1, last);
                fb.dots.push_back(last - 1);
            }
        }
        if (handle(first + 1)) {
            move(first + 1, 1);
            line(first + 1, first);
            fb.dots.push_back(first + 1);
        }
    } else if (e == last) {
        // The last anchor takes its incoming control point and, on a closing figure, the first
        // curve's first control point.
        if (handle(e - 1)) {
            move(e - 1, 1);
            line(e - 1, e);
            fb.dots.push_back(e - 1);
        }
        if (closesOnFirst && handle(first + 1)) {
            move(first + 1, 1);
            line(first + 1, e);
            fb.dots.push_back(first + 1);
        }
    } else {
        // A middle anchor carries the control points on either side of it within the same figure.
        for (int k : {e - 1, e + 1}) {
            if (!handle(k)) continue;
            move(k, 1);
            line(k, e);
            fb.dots.push_back(k);
        }
    }
    // The dragged node's dot goes last, so it is painted over the others.
    fb.dots.push_back(e);
    return p;
}

void CToolEditNode::ReadPageOrigin() {
    // Keeps the page origin in pixels for the cached-layer check and for the hot-shape outline.
    if (!canvas_) return;
    SPixelRect page = canvas_->Viewport().GetPageRect();
    pageX_ = page.x;
    pageY_ = page.y;
}

// Lines before dots, each dot over the earlier ones in path order. A dot on the same pixel as a
// later dot is covered by it and left out, and so is anything outside the buffer, so a shape of
// many thousands of points costs what its visible pixels cost.
void CToolEditNode::DrawNodes(SMemDC* buffer) {
    if (!buffer || !buffer->dc || !canvas_) return;
    // A buffer without a size is not clipped, and the set further down takes the place of the
    // stamp grid.
    const bool clip = buffer->cx > 0 && buffer->cy > 0;
    auto visible = [&](int x, int y) {
        return !clip ||
               (x >= -kDotSize && y >= -kDotSize && x <= buffer->cx + kDotSize && y <= buffer->cy + kDotSize);
    };
    // The member buffers are reused across calls, so a repaint does not reallocate them.
    GraphicsPath& lines = nodeLines_;
    lines.Reset();
    lines.SetFillMode(FillModeWinding);
    std::vector<SNodeDot>& dots = nodeDots_;
    dots.clear();
    const CShapeList* shapes = Shapes();
    for (const SEditShape& record : records_) {
        // Only shapes still selected show their nodes (a click may have changed the selection).
        const CShape* shape = record.shape.In(shapes);
        if (!shape || !shape->IsSelect()) continue;
        const std::vector<SEditNode>& nodes = record.nodes;
        for (const SPathFigure& f : record.figures) {
            for (int j = f.first; j <= f.last; ++j) {
                const int x = ViewX(nodes[j].x), y = ViewY(nodes[j].y);
                if (visible(x, y)) dots.push_back({x, y, nodes[j].handle ? kHandleColour : kAnchorColour});
                if (!nodes[j].handle) continue;
                for (int k : {j - 1, j + 1}) {
                    if (k < f.first || k > f.last || nodes[k].handle) continue;
                    const int kx = ViewX(nodes[k].x), ky = ViewY(nodes[k].y);
                    // A line is left out when it has no length on screen or when both of its ends
                    // lie off the buffer.
                    if ((kx == x && ky == y) || (!visible(x, y) && !visible(kx, ky))) continue;
                    lines.StartFigure();
                    lines.AddLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(kx),
                                  static_cast<float>(ky));
                }
            }
        }
    }
    if (lines.GetPointCount() > 0) buffer->dc->StrokePath(lines, kHandleArgb, 1.0f, false, false);
    std::vector<bool> covered(dots.size(), false);
    if (clip) {
        // Which pixels a later dot takes: a stamp per pixel of the buffer and its margin, the
        // stamps of earlier calls standing for nothing.
        const int w = buffer->cx + 2 * kDotSize + 1, h = buffer->cy + 2 * kDotSize + 1;
        const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
        // A new size or a wrapped round counter clears the grid, so a stamp equal to coverRound_
        // can only come from this call.
        if (coverStamps_.size() != cells || ++coverRound_ == 0) {
            coverStamps_.assign(cells, 0);
            coverRound_ = 1;
        }
        // Walking backwards, the first dot met on a pixel is the one painted last, so any earlier
        // dot there is covered.
        for (size_t i = dots.size(); i-- > 0;) {
            uint32_t& stamp =
                coverStamps_[static_cast<size_t>(dots[i].y + kDotSize) * static_cast<size_t>(w) +
                             static_cast<size_t>(dots[i].x + kDotSize)];
            covered[i] = stamp == coverRound_;
            stamp = coverRound_;
        }
    } else {
        std::unordered_set<uint64_t> later;
        later.reserve(dots.size());
        for (size_t i = dots.size(); i-- > 0;) {
            // x and y are packed as the two 32-bit halves of one key.
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(dots[i].x)) << 32) |
                                 static_cast<uint32_t>(dots[i].y);
            covered[i] = !later.insert(key).second;
        }
    }
    // Runs of one colour are filled together, in path order.
    std::vector<Rect>& boxes = nodeBoxes_;
    boxes.clear();
    COLORREF colour = 0;
    for (size_t i = 0; i < dots.size(); ++i) {
        if (covered[i]) continue;
        // A change of colour flushes the boxes gathered so far in one fill call.
        if (!boxes.empty() && dots[i].colour != colour) {
            buffer->dc->FillEllipses(boxes.data(), static_cast<int>(boxes.size()), colour);
            boxes.clear();
        }
        colour = dots[i].colour;
        boxes.push_back(DotBox(dots[i].x, dots[i].y));
    }
    if (!boxes.empty()) buffer->dc->FillEllipses(boxes.data(), static_cast<int>(boxes.size()), colour);
}

void CToolEditNode::DrawNodesOverBack(SMemDC* buffer) {
    if (!buffer || !buffer->dc || !canvas_) return;
    const CViewport& viewport = canvas_->Viewport();
    SNodeLayer& kept = nodeLayer_;
    // The kept pixels are written back only when no redraw, page move or zoom change has happened
    // since they were read, and the write succeeds.
    if (kept.valid && kept.redraws == viewport.GetRedrawCount() && kept.pageX == pageX_ &&
        kept.pageY == pageY_ && kept.zoom == viewport.GetZoom() &&
        buffer->dc->WritePixels(kept.pixels, kept.width, kept.height))
        return;
    DrawNodes(buffer);
    // A failed read leaves the layer invalid, so the next call draws it again.
    kept.valid = buffer->dc->ReadPixels(kept.pixels, kept.width, kept.height);
    kept.redraws = viewport.GetRedrawCount();
    kept.pageX = pageX_;
    kept.pageY = pageY_;
    kept.zoom = viewport.GetZoom();
}

void CToolEditNode::DrawOverlay(SMemDC* buffer) {
    ReadPageOrigin();
    DrawNodes(buffer);
}

void CToolEditNode::ShowHotNode(SNodeRef node) {
    if (!canvas_) return;
    ReadPageOrigin();
    Refresh([&](SMemDC* mem) {
        DrawNodes(mem);
        // Without a hot node only the dots are drawn, which takes away any earlier highlight.
        if (!node.IsSet() || node.record >= static_cast<int>(records_.size())) return;
        const SEditNode& n = records_[node.record].nodes[node.node];
        Dot(mem, ViewX(n.x), ViewY(n.y), kHighlightColour);
    });
}

void CToolEditNode::ShowHotShape(const CShape* shape) {
    if (!canvas_ || !shape) return;
    ReadPageOrigin();
    GraphicsPath outline;
    // An image is outlined by its pixel rectangle; other shapes by their UI path at the current
    // zoom, moved by the page origin.
    if (shape->GetShapeType() == SHAPE_TYPE_IMAGE) {
        Rect px = PixelRect(shape->GetRect(0));
        outline.AddRectangle(RectF(static_cast<float>(px.X), static_cast<float>(px.Y),
                                   static_cast<float>(px.Width), static_cast<float>(px.Height)));
    } else {
        std::unique_ptr<GraphicsPath> ui(shape->GetPathUI(canvas_->Viewport().GetZoom()));
        if (ui) {
            Matrix m;
            m.Translate(static_cast<float>(pageX_), static_cast<float>(pageY_));
            ui->Transform(&m);
            outline.AddPath(ui.get(), FALSE);
        }
    }
    Refresh([&](SMemDC* mem) {
        mem->dc->StrokePath(outline, kHighlightArgb, 2.0f, false, false);
        DrawNodes(mem);
    });
}

void CToolEditNode::SelectForEdit(int index) {
    // Selecting only this shape and rebuilding gives it alone nodes to edit.
    if (!canvas_ || index < 0) return;
    SelectOnly(index);
    RebuildNodes(Shapes());
    canvas_->Viewport().Redraw();
}

void CToolEditNode::DragNode() {
    if (!current_.IsSet() || current_.record >= static_cast<int>(records_.size())) return;
    const SEditShape& record = records_[current_.record];
    const int n = static_cast<int>(record.nodes.size());
    if (current_.node >= n) return;
    SDragFeedback fb;
    // The offset runs from the press point; e.g. a press at (10, 10) with the mouse at (12, 9)
    // moves by (2, -1).
    std::vector<PointF> p = DragPoints(record, current_.node, curX_ - startX_, curY_ - startY_, &fb);
    std::vector<BYTE> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) types[i] = record.nodes[i].type;
    // The shape keeps its own fill rule (a winding outline must not turn even-odd by a drag).
    pending_ = std::make_unique<GraphicsPath>(p.data(), types.data(), n, record.fill);
    if (!canvas_) return;
    ReadPageOrigin();
    // The preview is drawn in view pixels over the cached node picture.
    std::vector<PointF> view(p.size());
    for (int i = 0; i < n; ++i)
        view[i] = PointF(static_cast<float>(ViewX(p[i].X)), static_cast<float>(ViewY(p[i].Y)));
    GraphicsPath preview(view.data(), types.data(), n);
    Refresh([&](SMemDC* mem) {
        DrawNodesOverBack(mem);
        for (const auto& [a, b] : fb.lines)
            mem->dc->DashedLine(static_cast<int>(view[a].X), static_cast<int>(view[a].Y),
                                static_cast<int>(view[b].X), static_cast<int>(view[b].Y), kHighlightColour);
        for (int i : fb.dots)
            Dot(mem, static_cast<int>(view[i].X), static_cast<int>(view[i].Y), kHighlightColour);
        mem->dc->StrokePath(preview, kHighlightArgb, 1.0f, false, false);
    });
}

int CToolEditNode::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!canvas_) return 1;
    if (state_ == EState::Idle) {
        // On hover, a node is tested first, then an unselected shape, then nothing.
        startX_ = curX_ = x;
        startY_ = curY_ = y;
        SNodeRef hit = HitTestNode(Px(x), Px(y));
        if (hit.IsSet()) {
            // The hot node is repainted only when it changes.
            if (!(hit == hot_)) {
                hot_ = hit;
                ShowHotNode(hot_);
            }
            return 1;
        }
        const int shape = HitShape(x, y, false);
        if (shape >= 0 && !Shapes()->At(shape)->IsSelect()) {
            ShowHotShape(Shapes()->At(shape));
            shapeHighlighted_ = true;
            return 1;
        }
        // A shape outline needs a full redraw to go away; a hot node is cleared by showing none.
        if (shapeHighlighted_) {
            shapeHighlighted_ = false;
            canvas_->Viewport().Redraw();
        } else if (hot_.IsSet()) {
            hot_ = SNodeRef();
            ShowHotNode(hot_);
        }
        SetViewCursor(CANVAS_CURSOR_ARROW);
        return 1;
    }
    if (state_ == EState::NodeDrag && current_.IsSet()) {
        curX_ = x;
        curY_ = y;
        // Steps on the start pixel leave the last preview as it is.
        if (!PxEqual(curX_, curY_, startX_, startY_)) DragNode();
    }
    return 1;
}

int CToolEditNode::OnLButtonDown(float x, float y, UINT flags) {
    if (!canvas_) return CTool::OnLButtonDown(x, y, flags);
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    SNodeRef hit = HitTestNode(Px(x), Px(y));
    if (hit.IsSet()) {
        current_ = hit;
        // A press on a node shows it and sets pending_ at a zero offset.
        DragNode();
    } else if (const int shape = HitShape(x, y, false); shape >= 0) {
        current_ = SNodeRef();
        SelectForEdit(shape);
    } else if (current_.IsSet()) {
        current_ = SNodeRef();
        canvas_->Viewport().Redraw();
    }
    // Every press holds the mouse; only a press on a node starts a drag.
    state_ = current_.IsSet() ? EState::NodeDrag : EState::Held;
    captured_ = 1;
    Capture();
    return 1;
}

int CToolEditNode::OnLButtonUp(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    // A release on the press pixel, or with no pending path, commits nothing.
    if (canvas_ && !PxEqual(x, y, startX_, startY_) && current_.IsSet() && pending_ &&
        current_.record < static_cast<int>(records_.size())) {
        // pending_ is taken here, so one drag commits at most once.
        std::unique_ptr<GraphicsPath> path = std::move(pending_);
        const SEditShape& record = records_[current_.record];
        const CShapeList* doc = canvas_->Document().GetShapes();
        const int i = record.shape.IndexIn(doc);
        // A shape that has left the list meanwhile gets no commit.
        if (i >= 0) {
            ShapeListPtr clone = doc->Clone();
            clone->EditShape(i)->SetPath(path.get());
            // The commit's notice rebuilds the nodes from the clone.
            canvas_->Document().CommitShapeList(std::move(clone), FALSE);
        }
    }
    state_ = EState::Idle;
    return CTool::OnLButtonUp(x, y, flags);
}

// The double click holds the mouse like a press, the current node (if any) still dragged.
int CToolEditNode::OnLButtonDblClk(float x, float y, UINT flags) {
    state_ = current_.IsSet() ? EState::NodeDrag : EState::Held;
    return CTool::OnLButtonDown(x, y, flags);
}

void CToolEditNode::SetCanvas(IToolHost* canvas) {
    CTool::SetCanvas(canvas);
    // A new canvas brings a fresh set of records; no canvas clears them.
    RebuildNodes(canvas ? canvas->Document().GetShapes() : nullptr);
}

void CToolEditNode::OnRedo() {
    if (canvas_) RebuildNodes(canvas_->Document().GetShapes());
}

void CToolEditNode::OnUndo() {
    if (canvas_) RebuildNodes(canvas_->Document().GetShapes());
}

void CToolEditNode::OnShapeListChanged() {
    if (canvas_) RebuildNodes(canvas_->Document().GetShapes());
}

}  // namespace canvas
