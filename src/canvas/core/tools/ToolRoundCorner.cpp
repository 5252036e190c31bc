/*
 * Finds and rounds sharp corners of vector paths, and hosts the tool that previews and commits the
 * rounding. FindPathCorner walks each figure given by PathFigures and tests the vertices in pick
 * reach through CornerAdmitted and ComputeFillet, which yields the tangent points, the centre and
 * the arc angles. BuildFilletPath rebuilds that one figure with the arc as cubic pieces from
 * ArcBeziers and swaps it in with ReplaceFigure. CToolRoundCorner runs the search on each idle
 * mouse move and keeps three things in step: a rounded clone of the shape (preview_), a reference
 * to the document shape and the vertex index. A press with a preview commits it; DropPreview
 * clears all three whenever the list changes.
 */
#include "canvas/core/tools/ToolRoundCorner.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/ToolHost.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Compared with the Euclidean distance in pixels, not in mm, so the reach stays the same at every
// zoom.
constexpr double kPickPixels = 5.0;
constexpr double kMinSide = 1.0;       // mm; both sides of a corner are longer
constexpr double kTangentLimit = 0.8;  // of each side
using vl::geom::kSamePointMm;          // a length at or below it is no length
// A sweep within this many quarter turns above a whole number of them needs no further piece.
constexpr double kQuarterTurnSlack = 1e-6;
// ARGB colour of the preview outline drawn by DrawOverlay.
constexpr uint32_t kPreviewArgb = 0xFFC80000;
constexpr BYTE kTypeMask = PathPointTypePathTypeMask;
constexpr BYTE kClose = PathPointTypeCloseSubpath;

// Both low bits set marks a Bezier point (PathPointTypeBezier is 3); start (0) and line (1) points
// fail the test.
bool IsCurvePoint(BYTE type) {
    return (type & 3) == 3;
}

double Dist(PointF a, PointF b) {
    return std::hypot(static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y);
}

// The cubic pieces (at most 90 degrees each) of a circular arc, without its start point.
void ArcBeziers(double cx, double cy, double r, double start, double sweep, std::vector<PointF>& out) {
    // Pieces of at most a quarter turn, never fewer than one. A sweep of exactly pi/2 gives ceil(1
    // - 1e-6) = 1 piece; pi/2 + 0.1 gives 2; a zero sweep still gives 1.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - kQuarterTurnSlack)));
    double step = sweep / pieces;
    // Control-arm length as a fraction of r for a cubic that follows a circular arc of this step;
    // for a quarter turn k is about 0.5523.
    double k = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int i = 0; i < pieces; ++i) {
        double s = start + step * i, e = start + step * (i + 1);
        double cs = std::cos(s), ss = std::sin(s), ce = std::cos(e), se = std::sin(e);
        // First control point: the piece's start moved k*r along the tangent (-sin, cos). The
        // second steps back from the end along its own tangent. A negative step turns both arms,
        // so the curve follows the sign of the sweep.
        out.emplace_back(static_cast<float>(cx + r * (cs - k * ss)),
                         static_cast<float>(cy + r * (ss + k * cs)));
        out.emplace_back(static_cast<float>(cx + r * (ce + k * se)),
                         static_cast<float>(cy + r * (se - k * ce)));
        // Only the end point is emitted, so each piece is a control, control, end triple that
        // chains from the previous end.
        out.emplace_back(static_cast<float>(cx + r * ce), static_cast<float>(cy + r * se));
    }
}

// Whether the corner at v (between a and b) may be rounded: both sides longer than minSide and
// an arc exists.
bool CornerAdmitted(PointF a, PointF v, PointF b, double minSide, double radius) {
    // The negated comparisons also reject NaN lengths; with minSide 0 they only demand a side of
    // nonzero length.
    if (!(Dist(a, v) > minSide) || !(Dist(v, b) > minSide)) return false;
    SFillet f;
    return ComputeFillet(a, v, b, radius, &f);
}

}  // namespace

// ---- geometry ----

bool ComputeFillet(PointF a, PointF v, PointF b, double radius, SFillet* fillet) {
    // Side vectors from the vertex, in double, so long or nearly parallel sides keep their
    // precision.
    double ax = static_cast<double>(a.X) - v.X, ay = static_cast<double>(a.Y) - v.Y;
    double bx = static_cast<double>(b.X) - v.X, by = static_cast<double>(b.Y) - v.Y;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Written as negated comparisons so that a NaN radius is refused too.
    if (!(la > kSamePointMm) || !(lb > kSamePointMm) || !(radius > 0.0) || !std::isfinite(radius))
        return false;
    double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
    // The angle at v in full precision: sides in line (either way) have no arc.
    if (std::fabs(cross) <= vl::geom::kParallelSine * la * lb) return false;
    // Interior angle in [0, pi]. Taking |cross| makes the result independent of which side is a
    // and which is b.
    double theta = std::atan2(std::fabs(cross), dot);
    // The distance from the vertex to each tangent point is r / tan(theta / 2). At a right angle
    // with r = 5 this gives t = 5.
    double t = radius * std::tan(kPi / 2 - theta / 2);
    // Clamping t is what shrinks the radius. A right angle with sides 4 and 20 and r = 5 gives t =
    // min(5, 3.2, 16) = 3.2, and the arc then has radius 3.2.
    t = std::min({t, kTangentLimit * la, kTangentLimit * lb});
    if (!(t > kSamePointMm)) return false;
    // At a right angle with t = 5 the centre lies 5 / cos(45 degrees), about 7.07, from the
    // vertex.
    double e = t / std::cos(theta / 2);  // centre distance: (tan(theta / 2) t) / sin(theta / 2)
    double t1x = v.X + t * ax / la, t1y = v.Y + t * ay / la;
    double t2x = v.X + t * bx / lb, t2y = v.Y + t * by / lb;
    // The midpoint of the tangent points lies on the bisector, so its direction from v leads to
    // the centre. A zero length here means there is no usable bisector.
    double mx = (t1x + t2x) / 2 - v.X, my = (t1y + t2y) / 2 - v.Y;
    double ml = std::hypot(mx, my);
    if (!(ml > kSamePointMm)) return false;
    SFillet f;
    f.t1 = PointF(static_cast<float>(t1x), static_cast<float>(t1y));
    f.t2 = PointF(static_cast<float>(t2x), static_cast<float>(t2y));
    f.cx = v.X + e * mx / ml;
    f.cy = v.Y + e * my / ml;
    // Measured from the stored float tangent point and the centre, so the radius matches the
    // clamped t and not the requested value.
    f.radius = std::hypot(f.t1.X - f.cx, f.t1.Y - f.cy);
    ArcAngles(f.cx, f.cy, f.t1, f.t2, &f.start, &f.sweep);
    if (!(f.radius > kSamePointMm) || f.sweep == 0.0) return false;
    // fillet may be null when the caller only needs to know whether an arc exists.
    if (fillet) *fillet = f;
    return true;
}

// The sweep is brought into (-pi, pi] so the arc goes the short way. Starting at 170 degrees and
// ending at -170 degrees, d = -340 degrees becomes +20 degrees.
void ArcAngles(double cx, double cy, PointF t1, PointF t2, double* start, double* sweep) {
    double s = std::atan2(t1.Y - cy, t1.X - cx);
    double e = std::atan2(t2.Y - cy, t2.X - cx);
    double d = e - s;
    while (d > kPi) d -= 2 * kPi;
    while (d <= -kPi) d += 2 * kPi;
    if (start) *start = s;
    if (sweep) *sweep = d;
}

// Nothing is added for a non-positive radius or non-finite angles. A zero sweep adds only the
// start point.
void AddPathArc(GraphicsPath& path, double cx, double cy, double radius, double startDeg, double sweepDeg) {
    if (!(radius > 0.0) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
    double s = startDeg * kPi / 180.0, w = sweepDeg * kPi / 180.0;
    std::vector<PointF> pts;
    pts.emplace_back(static_cast<float>(cx + radius * std::cos(s)),
                     static_cast<float>(cy + radius * std::sin(s)));
    if (w == 0.0) {
        path.AddLines(pts.data(), 1);
        return;
    }
    ArcBeziers(cx, cy, radius, s, w, pts);
    // The start point plus 3 points per piece, the layout AddBeziers expects.
    path.AddBeziers(pts.data(), static_cast<int>(pts.size()));
}

bool FindPathCorner(const GraphicsPath& path, double px, double py, double zoom, double radius,
                    SCornerPick* pick) {
    // The zoom divides every coordinate below, so a zero or negative zoom finds nothing.
    if (!(zoom > 0.0)) return false;
    const PointF* m = path.Points();
    const BYTE* types = path.Types();
    auto near = [&](int i) {
        double dx = px - m[i].X / zoom, dy = py - m[i].Y / zoom;
        return std::sqrt(dx * dx + dy * dy) <= kPickPixels;
    };
    auto curve = [&](int i) { return IsCurvePoint(types[i]); };
    std::vector<SPathFigure> figures = PathFigures(path);
    for (int f = 0; f < static_cast<int>(figures.size()); ++f) {
        const int s = figures[static_cast<size_t>(f)].first, n = figures[static_cast<size_t>(f)].Count();
        // A figure of fewer than 3 points has no corner.
        if (n < 3) continue;
        // The first vertex in reach decides: offered or refused, the search ends.
        auto decide = [&](int a, int v, int b, double minSide) {
            if (!CornerAdmitted(m[a], m[v], m[b], minSide, radius)) return false;
            if (pick) *pick = SCornerPick{f, v};
            return true;
        };
        if (figures[static_cast<size_t>(f)].closed) {
            for (int i = 1; i < n; ++i) {
                // A vertex is skipped when it is itself a Bezier point or when the next point is
                // one, meaning one of its sides is a curve. The last vertex's outgoing side is the
                // closing line to the start, so it is not checked.
                if (curve(s + i) || (i < n - 1 && curve(s + i + 1))) continue;
                if (!near(s + i)) continue;
                // The last vertex wraps to the figure's start point as its second neighbour.
                return decide(s + i - 1, s + i, i < n - 1 ? s + i + 1 : s, kMinSide);
            }
            // The start point, when the figure does not come back onto it: its sides need only
            // some length.
            const int last = s + n - 1;
            bool apart = std::fabs(m[s].X - m[last].X) / zoom > kSamePointMm ||
                         std::fabs(m[s].Y - m[last].Y) / zoom > kSamePointMm;
            // The start point is tested only when the closing side from the last point is really
            // there and the side to s + 1 is a line.
            if (apart && (types[s + 1] & 1) && (types[last] & 1) && !curve(s + 1) && near(s))
                return decide(last, s, s + 1, 0.0);
        } else {
            int i = 1;
            // The end points of an open figure are never corners. A Bezier point advances the scan
            // by two; a vertex whose next point is a Bezier advances it by one.
            while (i < n - 1) {
                if (curve(s + i)) {
                    i += 2;
                } else if (i < n - 2 && curve(s + i + 1)) {
                    i += 1;
                } else if (near(s + i)) {
                    return decide(s + i - 1, s + i, s + i + 1, kMinSide);
                } else {
                    i += 1;
                }
            }
        }
    }
    return false;
}

bool BuildFilletPath(int corner, GraphicsPath& path, double radius) {
    std::vector<SPathFigure> figures = PathFigures(path);
    int f = FigureOfPoint(figures, corner);
    if (f < 0) return false;
    const SPathFigure& fig = figures[static_cast<size_t>(f)];
    const int n = fig.Count(), k = corner - fig.first;
    // A figure of fewer than 3 points, or an end point of an open figure, is refused and the path
    // is left as it was.
    if (n < 3 || (!fig.closed && (k == 0 || k == n - 1))) return false;
    SFigurePoints fp = FigurePoints(path, f);
    const std::vector<PointF>& p = fp.points;
    const std::vector<BYTE>& t = fp.types;
    // The neighbours wrap around for the first and last vertex of a closed figure.
    PointF a = k == 0 ? p[n - 1] : p[k - 1];
    PointF b = k == n - 1 ? p[0] : p[k + 1];
    SFillet fl;
    if (!ComputeFillet(a, p[k], b, radius, &fl)) return false;

    std::vector<PointF> out;
    std::vector<BYTE> types;
    auto push = [&](PointF q, BYTE type) {
        out.push_back(q);
        // The very first point of the rebuilt figure loses its segment type and becomes a start
        // point.
        types.push_back(out.size() == 1 ? static_cast<BYTE>(type & ~kTypeMask) : type);
    };
    // Points of the figure with their own types; the first one joins what precedes by a line.
    auto piece = [&](int from, int to) {
        for (int j = from; j <= to; ++j) {
            // Close flags are stripped here; only the figure's final point gets one again, after
            // the rebuild.
            BYTE type = static_cast<BYTE>(t[static_cast<size_t>(j)] & ~kClose);
            if (j == from) type = static_cast<BYTE>((type & ~kTypeMask) | PathPointTypeLine);
            push(p[static_cast<size_t>(j)], type);
        }
    };
    auto arc = [&]() {
        // The line to t1 is skipped when the rebuilt figure already ends exactly there.
        if (out.empty() || !out.back().Equals(fl.t1)) push(fl.t1, PathPointTypeLine);
        std::vector<PointF> beziers;
        ArcBeziers(fl.cx, fl.cy, fl.radius, fl.start, fl.sweep, beziers);
        // Forcing the last end point onto t2 removes the float drift of the Bezier end, so the
        // next straight side starts on the tangent point.
        beziers.back() = fl.t2;  // the arc ends exactly on the tangent point
        for (const PointF& q : beziers) push(q, PathPointTypeBezier);
    };
    // For the start vertex the figure is re-rooted at p[1]: its points run to p[n-1], then the
    // arc, and the close returns to p[1]. A closed square rounded at k = 2 becomes p0, p1, t1,
    // three Bezier points and p3, 7 points in all.
    if (k == 0) {
        piece(1, n - 1);
        arc();
    } else if (k == n - 1) {
        piece(0, n - 2);
        arc();
    } else {
        piece(0, k - 1);
        arc();
        piece(k + 1, n - 1);
    }
    if (fig.closed) types.back() = static_cast<BYTE>(types.back() | kClose);
    // Only this figure is replaced; the other figures of the path keep their points and types.
    path = ReplaceFigure(path, f, out.data(), types.data(), static_cast<int>(out.size()));
    return true;
}

// ---- the tool ----

CToolRoundCorner::CToolRoundCorner() : CToolAreaSelect(TOOL_TYPE_ROUND_CORNER) {
    cursor_ = CANVAS_CURSOR_ROUND_CORNER;
}

CToolRoundCorner::~CToolRoundCorner() {
    DropPreview();
}

void CToolRoundCorner::DropPreview() {
    // Clears the preview, the shape reference and the vertex index together, so none of them
    // outlives the others.
    preview_.reset();
    cornerShape_.Reset();
    cornerPoint_ = -1;
}

const CShape* CToolRoundCorner::CornerShape() const {
    return cornerShape_.In(Shapes());
}

void CToolRoundCorner::OnShapeListChanged() {
    // A changed list can leave the reference or the index stale, so the preview goes.
    DropPreview();
}

const CShape* CToolRoundCorner::FindCorner(int px, int py, double zoom) {
    if (!canvas_) return nullptr;
    const double radius = Shared().cornerRadius;
    const CShape* found = nullptr;
    SCornerPick pick;
    {
        CShapeView candidates = canvas_->Document().CollectSelectedShapes();
        // The first selected vector shape whose path offers a corner wins; shapes later in the
        // selection are not searched.
        for (int i = 0; i < candidates->GetCount() && !found; ++i) {
            const CShape* s = candidates->GetShape(i);
            if (s->GetShapeType() != SHAPE_TYPE_VECTOR) continue;
            if (FindPathCorner(*s->GetPath(), px, py, zoom, radius, &pick)) found = s;
        }
    }
    // The same shape and vertex with a live preview keeps it as it is: no rebuild and no redraw on
    // every small move.
    if (found && found->GetId() == cornerShape_.Id() && pick.point == cornerPoint_ && preview_) return found;
    ShapePtr preview;
    if (found) {
        GraphicsPath rounded(*found->GetPath());
        if (BuildFilletPath(pick.point, rounded, radius)) {
            preview = found->Clone();
            preview->SetPath(&rounded);
        } else {
            // A corner that cannot be rebuilt counts as no corner, so any old preview is dropped
            // below.
            found = nullptr;
        }
    }
    bool had = preview_ != nullptr;
    DropPreview();
    if (found) {
        preview_ = std::move(preview);
        // The reference is taken from the document list's own entry, which is the shape
        // CornerShape and the commit look up later.
        cornerShape_ = ShapeRef(*Shapes(), Shapes()->FindShape(found));
        cornerPoint_ = pick.point;
    }
    // A redraw happens only when a preview appears, changes or disappears.
    if (had || found) canvas_->Viewport().Redraw();
    return found;
}

int CToolRoundCorner::OnMouseMove(float x, float y, UINT flags) {
    if (PanMove(x, y, flags)) return 1;
    if (!canvas_) return 0;
    // While a press is held, the move only tracks the rubber band; corners are searched only when
    // idle.
    if (state_ != EState::Idle) return TrackRubberBand(x, y, flags);
    FindCorner(Px(x), Px(y), canvas_->Viewport().GetZoom());
    // The rounding cursor shows only while a corner is previewed.
    SetViewCursor(cornerShape_.IsSet() ? cursor_ : CANVAS_CURSOR_ARROW);
    return 1;
}

int CToolRoundCorner::OnLButtonDown(float x, float y, UINT flags) {
    if (!canvas_) return CToolAreaSelect::OnLButtonDown(x, y, flags);
    if (preview_) {
        const int index = cornerShape_.IndexIn(Shapes());
        // The reference no longer resolves in the current list, so there is nothing left to
        // commit.
        if (index < 0) {
            // The document changed under the preview: nothing to round any more.
            DropPreview();
            canvas_->Viewport().Redraw();
            return 1;
        }
        // The commit works on a clone of the list. The rounded shape ends up as the only selected
        // one, and the whole list is handed over in one commit.
        ShapeListPtr clone = Shapes()->Clone();
        CShape* target = clone->EditShape(index);
        target->SetPath(preview_->GetPath());
        if (target->GetShapeType() == SHAPE_TYPE_VECTOR)
            static_cast<CShapeVector*>(target)->SetVectorType(VECTOR_TYPE_NONE);
        clone->Select(FALSE);
        target->Select(TRUE);
        DropPreview();
        canvas_->Document().CommitShapeList(std::move(clone), FALSE);
        return 1;
    }
    PressSelect(x, y, flags);
    // The selected rectangle at the press is what EndDrag's move snapping is measured from.
    if (handle_ != kNoHandle) startRect_ = canvas_->Document().GetShapes()->GetSelectedRect();
    return 1;
}

void CToolRoundCorner::EndDrag(UINT flags) {
    switch (state_) {
        case EState::Band:
            BandSelect(flags);
            break;
        case EState::Move: {
            // The offset is snapped against the other shapes from the rectangle recorded at the
            // press.
            PointF d = SnapMoveOffset(canvas_, kSnapOthers, startRect_, startX_, startY_, curX_, curY_);
            canvas_->MoveSelectionBy(d.X, d.Y);
            break;
        }
        case EState::Resize: {
            const CShapeList* shapes = canvas_->Document().GetShapes();
            // With no selection the resize starts from an empty rectangle; a degenerate result is
            // not applied.
            RectF sel = shapes->GetSelectedCount(0) > 0 ? shapes->GetSelectedRect() : RectF();
            RectF r = ResizeRectByHandle(canvas_, handle_, kSnapOthers, sel.X, sel.Y, sel.Width, sel.Height,
                                         curX_ - startX_, curY_ - startY_);
            if (!IsDegenerateRect(r)) canvas_->ResizeSelection(r.X, r.Y, r.Width, r.Height);
            break;
        }
        case EState::Idle:
            break;
    }
}

int CToolRoundCorner::OnLButtonDblClk(float x, float y, UINT) {
    if (!canvas_) return 1;
    const int hit = HitShape(x, y, false);
    // A double click only selects a text shape on its own; this tool has no rotation mode.
    if (hit >= 0 && Shapes()->At(hit)->GetShapeType() == SHAPE_TYPE_TEXT) SelectOnly(hit);
    return 1;
}

void CToolRoundCorner::DrawOverlay(SMemDC* buffer) {
    if (preview_) DrawShapeOutline(buffer, preview_.get(), kPreviewArgb);
}

}  // namespace canvas
