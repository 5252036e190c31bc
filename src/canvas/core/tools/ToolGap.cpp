#include "canvas/core/tools/ToolGap.h"

#include <cmath>
#include <optional>
#include <utility>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolHost.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FlatFigures.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

namespace {

constexpr float kFlatnessMm = 0.01f;
using vl::geom::kSamePointMm;
constexpr uint32_t kPreviewArgb = 0xFFFF0000;
// Mouse positions snap to free x and y lines, to the grid never, to selected shapes too.
constexpr SSnapOptions kGapSnap{0, 1};

double Dist(PointF a, PointF b) {
    return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

// The point at distance d from a towards b (a itself when a and b coincide).
PointF Towards(PointF a, PointF b, double d) {
    double len = Dist(a, b);
    if (len <= kSamePointMm) return a;
    double t = d / len;
    return PointF(static_cast<float>(a.X + (static_cast<double>(b.X) - a.X) * t),
                  static_cast<float>(a.Y + (static_cast<double>(b.Y) - a.Y) * t));
}

std::vector<PointF> Slice(const std::vector<PointF>& points, int from, int to) {
    return std::vector<PointF>(points.begin() + from, points.begin() + to + 1);
}

GraphicsPath OpenPolyline(const std::vector<PointF>& points) {
    std::vector<BYTE> types(points.size(), PathPointTypeLine);
    if (!types.empty()) types.front() = PathPointTypeStart;
    return GraphicsPath(points.data(), types.data(), static_cast<int>(points.size()));
}

}  // namespace

int TrimPolylineStart(PointF* p, int count, double dist) {
    int result = 0;
    for (int i = 0; i < count - 1; ++i) {
        double len = Dist(p[i], p[i + 1]);
        if (dist < len) {
            if (len > kSamePointMm) p[i] = Towards(p[i], p[i + 1], dist);
            return i;
        }
        result = i + 1;
        if (!(dist > len)) break;
        dist -= len;
    }
    return result;
}

int TrimPolylineEnd(PointF* p, int count, double dist) {
    int result = count - 1;
    for (int i = count - 1; i >= 1; --i) {
        double len = Dist(p[i - 1], p[i]);
        if (dist < len) {
            if (len > kSamePointMm) p[i] = Towards(p[i], p[i - 1], dist);
            return i;
        }
        result = i - 1;
        if (!(dist > len)) break;
        dist -= len;
    }
    return result;
}

bool CutPathGap(const GraphicsPath& path, PointF q, double width, SGapResult* result) {
    if (!std::isfinite(width) || width < 0.0) return false;
    const double half = width / 2;

    // Every figure with its own segments (a closed figure with its first point again at the end,
    // so its closing segment is one of them); the nearest segment over all of them, the earlier
    // of equally near ones.
    const std::vector<vl::geom::FlatFigure> figures =
        vl::geom::FlattenedFigures(path, kFlatnessMm, vl::geom::FigureClosing::FlagRepeatFirst);
    const std::optional<vl::geom::SegmentPick> pick = vl::geom::NearestSegment(figures, q);
    if (!pick) return false;

    const vl::geom::FlatFigure& fig = figures[static_cast<size_t>(pick->figure)];
    const std::vector<PointF>& p = fig.points;
    // The points as the flattening gives them, without the repeated first point.
    const int flatCount = static_cast<int>(p.size()) - (fig.firstRepeated ? 1 : 0);
    const int N = static_cast<int>(p.size()), D = pick->index;
    const PointF F = pick->foot;
    SGapResult r;
    bool removeFigure = false;

    if (flatCount == 2 && Dist(p[0], p[1]) <= width) {
        // A single line no longer than the gap goes as a whole.
        removeFigure = true;
    } else if (fig.closed) {
        // The ring from F round to F: F, P[D + 1], ..., P[N - 1] (= P[0]), P[1], ..., P[D], F.
        // Both ends are trimmed along the whole ring, so the gap is centred on F also when F lies
        // less than half the gap before the figure's start point.
        std::vector<PointF> ring;
        ring.reserve(static_cast<size_t>(N) + 1);
        ring.push_back(F);
        for (int i = D + 1; i <= N - 1; ++i) ring.push_back(p[static_cast<size_t>(i)]);
        for (int i = 1; i <= D; ++i) ring.push_back(p[static_cast<size_t>(i)]);
        ring.push_back(F);
        const int count = static_cast<int>(ring.size());
        const int s = TrimPolylineStart(ring.data(), count, half);
        const int e = TrimPolylineEnd(ring.data(), count, half);
        if (e - s + 1 >= 2) {
            r.path = ReplaceFigureByPolyline(path, pick->figure, Slice(ring, s, e), false);
        } else {
            removeFigure = true;  // the gap is wider than the whole figure
        }
    } else {
        // Before the gap: P[0], ..., P[D], F; after it: F, P[D + 1], ..., P[N - 1].
        std::vector<PointF> a = Slice(p, 0, D);
        a.push_back(F);
        std::vector<PointF> b;
        b.reserve(static_cast<size_t>(N - D));
        b.push_back(F);
        for (int i = D + 1; i <= N - 1; ++i) b.push_back(p[static_cast<size_t>(i)]);
        const int ae = TrimPolylineEnd(a.data(), static_cast<int>(a.size()), half);
        const int bs = TrimPolylineStart(b.data(), static_cast<int>(b.size()), half);
        const bool keepA = ae >= 1;
        const bool keepB = static_cast<int>(b.size()) - 1 - bs >= 1;
        if (!keepA && !keepB) return false;
        if (keepA) {
            r.path = ReplaceFigureByPolyline(path, pick->figure, Slice(a, 0, ae), false);
            if (keepB) {
                r.hasSplit = true;
                r.split = OpenPolyline(Slice(b, bs, static_cast<int>(b.size()) - 1));
            }
        } else {
            r.path = ReplaceFigureByPolyline(path, pick->figure, Slice(b, bs, static_cast<int>(b.size()) - 1),
                                             false);
        }
    }
    if (removeFigure) {
        r.path = RemoveFigure(path, pick->figure);
        r.removed = r.path.GetPointCount() == 0;
    }
    if (result) *result = std::move(r);
    return true;
}

GraphicsPath GapCursorPath(int cx, int cy, int r) {
    GraphicsPath path;
    const float x = static_cast<float>(cx), y = static_cast<float>(cy), rr = static_cast<float>(r);
    path.AddEllipse(x - rr, y - rr, 2 * rr, 2 * rr);
    path.StartFigure();
    path.AddLine(x - rr, y, x + rr, y);
    path.StartFigure();
    path.AddLine(x, y - rr, x, y + rr);
    return path;
}

// ---- the tool ----

CToolGap::CToolGap() : CTool(TOOL_TYPE_GAP) {
    cursor_ = CANVAS_CURSOR_GAP;
    MakePanDelegate();
}

PointF CToolGap::SnapPoint(float x, float y) const {
    return PointF(static_cast<float>(Snap(ATTACH_VCENTER, kGapSnap, x)),
                  static_cast<float>(Snap(ATTACH_HCENTER, kGapSnap, y)));
}

int CToolGap::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!canvas_) return 0;
    SetViewCursor(cursor_);
    PointF s = SnapPoint(x, y);
    DrawGapCursor(s.X, s.Y);
    return 1;
}

int CToolGap::OnLButtonDown(float x, float y, UINT flags) {
    if (canvas_) {
        PointF s = SnapPoint(x, y);
        CutGap(s.X, s.Y);
        DrawGapCursor(s.X, s.Y);
    }
    return CTool::OnLButtonDown(x, y, flags);
}

int CToolGap::GapCursorRadius() const {
    const double width = Shared().gapWidth;
    if (!canvas_ || !std::isfinite(width) || width < 0.0) return 0;  // no gap to show
    return Px(width) / 2;
}

void CToolGap::DrawGapCursor(float x, float y) {
    if (!canvas_) return;
    const SPixelRect page = canvas_->Viewport().GetPageRect();
    const int cx = page.x + Px(x), cy = page.y + Px(y), r = GapCursorRadius();
    Refresh([&](SMemDC* mem) {
        if (mem->dc) mem->dc->StrokePath(GapCursorPath(cx, cy, r), kPreviewArgb, 1.0f, true, false);
        DrawSelectionAgain(mem);
    });
}

void CToolGap::CutGap(float x, float y) {
    if (!canvas_) return;
    const double width = Shared().gapWidth;
    ShapeListPtr clone = canvas_->Document().GetShapes()->Clone();
    const Point pixel(Px(x), Px(y));
    const double zoom = canvas_->Viewport().GetZoom();
    bool changed = false;
    for (int k = 0; k < clone->GetCount(); ++k) {
        const CShape* peek = clone->At(k);
        const int type = peek->GetShapeType();
        if (type != SHAPE_TYPE_GROUP && !canvas_->IsColourOutput(peek->GetColor())) continue;
        if (type != SHAPE_TYPE_VECTOR || !peek->Hit(pixel, zoom)) {
            // the shapes below the cut one lose the selection
            if (peek->IsSelect()) clone->EditShape(k)->Select(FALSE);
            continue;
        }
        SGapResult r;
        if (!CutPathGap(*peek->GetPath(), PointF(x, y), width, &r)) break;
        changed = true;
        if (r.removed) {
            clone->Delete(k);
            break;
        }
        CShape* s = clone->EditShape(k);
        static_cast<CShapeVector*>(s)->SetVectorType(VECTOR_TYPE_NONE);
        s->SetPath(&r.path);
        clone->Select(FALSE);
        s->Select(TRUE);
        if (r.hasSplit) {
            ShapePtr piece = s->Clone();
            piece->SetPath(&r.split);
            piece->Select(TRUE);
            clone->Add(std::move(piece), k + 1);
        }
        break;
    }
    if (changed) canvas_->Document().CommitShapeList(std::move(clone), FALSE);
}

}  // namespace canvas
