/*
 * Builds the shapes the drawing tools create, finds which shape of a list a point hits, and
 * supplies the plane-geometry helpers they share; each function is free and reads only its
 * arguments. Rectangles, ellipses and rounded rectangles start from a box that must pass TooSmall,
 * the regular polygon from a centre and a vertex, and text from a record placed by its bounding
 * box. The angle helpers pass their points on to the platform plane-geometry functions in double
 * precision.
 */
#include "CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/geometry/PlaneGeometry.h"

namespace {

constexpr double kPi = std::numbers::pi;
using vl::geom::kSamePointMm;

double Len(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// Written as !(size > minimum) so that a NaN width or height also counts as too small.
bool TooSmall(float width, float height) {
    return !(width > canvasgeom::kMinShapeSize) || !(height > canvasgeom::kMinShapeSize);
}

}  // namespace

ShapePtr NewRectShape(float x, float y, float width, float height) {
    if (TooSmall(width, height)) return nullptr;
    ShapePtr made(CShape::NewShape(SHAPE_TYPE_VECTOR));
    auto* s = static_cast<CShapeVector*>(made.get());
    s->SetShapeRect(RectF(x, y, width, height));
    s->SetVectorType(VECTOR_TYPE_RECT);
    return made;
}

ShapePtr NewEllipseShape(float x, float y, float width, float height) {
    if (TooSmall(width, height)) return nullptr;
    ShapePtr made(CShape::NewShape(SHAPE_TYPE_VECTOR));
    auto* s = static_cast<CShapeVector*>(made.get());
    s->SetShapeEllipse(RectF(x, y, width, height));
    // Mirroring about the vertical centre line keeps the ellipse in its box but reverses the
    // direction its path runs.
    s->MirrorX(x + width / 2);
    s->SetVectorType(VECTOR_TYPE_ELLIPSE);
    return made;
}

ShapePtr NewRoundRectShape(float x, float y, float width, float height) {
    if (TooSmall(width, height)) return nullptr;
    ShapePtr made(CShape::NewShape(SHAPE_TYPE_VECTOR));
    auto* s = static_cast<CShapeVector*>(made.get());
    s->SetShapeRect(RectF(x, y, width, height));
    // The radius comes from the shorter side: a 40 x 20 box gets corners of radius 5.
    s->SetCornerRadio(std::min(width, height) / 4.0);
    return made;
}

ShapePtr NewIsogonShape(float cx, float cy, float px, float py, int sides) {
    double r = Len(static_cast<double>(px) - cx, static_cast<double>(py) - cy);
    if (r < 0.01 || sides < 3) return nullptr;
    double a0;
    // The axis-aligned cases are taken directly: there (px, cy) would coincide with the centre or
    // with the vertex, and GetDirectedAngle returns FALSE for coinciding points.
    if (std::fabs(cx - px) <= kSamePointMm) {
        a0 = py < cy ? 3 * kPi / 2 : kPi / 2;
    } else if (std::fabs(cy - py) <= kSamePointMm) {
        a0 = px >= cx ? 0.0 : kPi;
    } else {
        double a = 0;
        GetDirectedAngle(PointF(px, py), PointF(cx, cy), PointF(px, cy), &a);
        // The angle against the horizontal through the vertex needs a half turn when the vertex
        // lies left of the centre.
        a0 = px < cx ? a + kPi : a;
    }
    std::vector<PointF> pts(sides);
    // Vertices follow at equal steps of 2 pi / sides from a0; with sides 4 they lie at a0, a0 +
    // pi/2, a0 + pi and a0 + 3 pi/2.
    for (int k = 0; k < sides; ++k) {
        double a = a0 + k * 2 * kPi / sides;
        pts[k] = PointF(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)));
    }
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->GetPath()->AddLines(pts.data(), sides);
    s->GetPath()->CloseFigure();
    return s;
}

ShapePtr NewTextShape(const SText* text, float x, float y) {
    if (!text || !text->pText || !text->pText[0]) return nullptr;
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_TEXT));
    static_cast<CShapeText*>(s.get())->SetText(*text);
    RectF box = s->GetRect(0);
    // Shifts the shape so that its bounding box's top-left corner lands on (x, y).
    s->Offset(static_cast<double>(x) - box.X, static_cast<double>(y) - box.Y);
    return s;
}

ShapeListPtr SplitShapeFigures(const CShape* shape) {
    ShapeListPtr out = NewShapeList();
    if (!shape) return out;
    const GraphicsPath* path = shape->GetPath();
    const int n = path->GetPointCount();
    const PointF* pts = path->Points();
    const BYTE* types = path->Types();
    int start = 0;
    while (start < n) {
        int end = start + 1;
        while (end < n && (types[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        GraphicsPath figure;
        figure.SetPathData(pts + start, types + start, end - start);
        RectF r = figure.GetBounds();
        // Only figures small in both directions are dropped: a straight horizontal line with zero
        // height is kept.
        if (r.Width > 0.01f || r.Height > 0.01f) {
            ShapePtr v(CShape::NewShape(SHAPE_TYPE_VECTOR));
            v->SetPath(&figure);
            v->SetColor(shape->GetColor());
            out->Add(std::move(v));
        }
        start = end;
    }
    return out;
}

int HitTest(const CShapeList* list, BOOL fromFirst, Point point, double tolerance,
            const LayerOutputTest& outputs) {
    if (!list) return -1;
    int n = list->GetCount();
    for (int k = 0; k < n; ++k) {
        const int index = fromFirst ? k : n - 1 - k;
        const CShape* s = list->At(index);
        // An empty outputs function lets every shape through; groups skip the colour test in every
        // case.
        if (s->GetShapeType() != SHAPE_TYPE_GROUP && outputs && !outputs(s->GetColor())) continue;
        if (s->Hit(point, tolerance)) return index;
    }
    return -1;
}

BOOL PointInRect(PointF p, RectF r) {
    return p.X >= r.X && p.X < r.X + r.Width && p.Y >= r.Y && p.Y < r.Y + r.Height ? TRUE : FALSE;
}

BOOL IsDegenerateRect(RectF r) {
    return r.Width <= canvasgeom::kMinShapeSize || r.Height <= canvasgeom::kMinShapeSize ? TRUE : FALSE;
}

double DistanceToSegment(PointF s1, PointF s2, PointF q, PointF* foot) {
    vl::geom::PointD f;
    const double d = vl::geom::DistanceToSegment(vl::geom::AsPointD(s1), vl::geom::AsPointD(s2),
                                                 vl::geom::AsPointD(q), &f);
    if (foot) *foot = vl::geom::AsPointF(f);
    return d;
}

BOOL GetAngleAtVertex(PointF p1, PointF v, PointF p2, double* angle) {
    const std::optional<double> a =
        vl::geom::AngleAtVertex(vl::geom::AsPointD(p1), vl::geom::AsPointD(v), vl::geom::AsPointD(p2));
    // On failure the angle is written as 0, so callers may read it without checking the result.
    if (angle) *angle = a.value_or(0.0);
    return a ? TRUE : FALSE;
}

BOOL GetDirectedAngle(PointF p1, PointF v, PointF p2, double* angle) {
    double a = 0.0;
    if (!GetAngleAtVertex(p1, v, p2, &a)) {
        if (angle) *angle = 0.0;
        return FALSE;
    }
    // A negative turn makes the angle reflex: pi/2 becomes 3 pi/2.
    if (UnitCross(p1, v, v, p2) < 0) a = 2 * kPi - a;
    if (angle) *angle = a;
    return TRUE;
}

BOOL IsCounterClockwise(PointF p1, PointF p2, PointF p3) {
    double v = ((static_cast<double>(p3.X) - p2.X) * p1.Y + (static_cast<double>(p1.X) - p3.X) * p2.Y +
                (static_cast<double>(p2.X) - p1.X) * p3.Y) /
               2.0;
    return v > 0 ? TRUE : FALSE;
}

double UnitCross(PointF a, PointF b, PointF c, PointF d) {
    double d1x = static_cast<double>(b.X) - a.X, d1y = static_cast<double>(b.Y) - a.Y;
    double d2x = static_cast<double>(d.X) - c.X;
    double l1 = Len(d1x, d1y), l2 = std::fabs(d2x);
    if (l1 <= kSamePointMm || l2 <= kSamePointMm) return 0.0;
    // d2's y part is taken as 0, so only -d1y * d2x remains; with a->b = (0, 1) and c->d = (2, 0)
    // this gives (0 - 1 * 2) / (1 * 2) = -1.
    return (d1x * 0.0 - d1y * d2x) / (l1 * l2);
}
