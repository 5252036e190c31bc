/*
 * A vector shape keeps a rectangle, a corner radius and a type, and rebuilds the base shape's
 * path_ from them: a plain or rounded rectangle through SetShapeRect and SetCornerRadio, or an
 * ellipse through SetShapeEllipse. Copying carries those three fields together with the base
 * state, and SaveBody and ReadBody stream them in one fixed order. GetGuideLinePoints flattens a
 * copy of path_ to find the direction at each end and sets lead-in and lead-out points on the
 * normal there. ApplyMatrix lets the base transform the path, then takes the rectangle back from
 * the path's bounds.
 */
#include <algorithm>
#include <cmath>

#include "Shape.h"
#include "ShapeIO.h"
#include "platform/geometry/Tolerances.h"

namespace {

// Flattening used to find lead-line directions (mm).
constexpr float kGuideFlatness = 0.01f;

}  // namespace

CShapeVector::CShapeVector() = default;

CShapeVector::CShapeVector(const CShapeVector& other)
    : CShape(other),
      vectorType_(other.vectorType_),
      shapeRect_(other.shapeRect_),
      cornerRadius_(other.cornerRadius_) {}

CShapeVector::~CShapeVector() = default;

ESHAPE_TYPE CShapeVector::GetShapeType() const {
    return SHAPE_TYPE_VECTOR;
}

CShape* CShapeVector::MakeClone() const {
    return new CShapeVector(*this);
}

BOOL CShapeVector::Copy(const CShape* from) {
    if (!from || from->GetShapeType() != SHAPE_TYPE_VECTOR) return FALSE;
    const CShapeVector* v = static_cast<const CShapeVector*>(from);
    CopyBase(*v);
    vectorType_ = v->vectorType_;
    cornerRadius_ = v->cornerRadius_;
    shapeRect_ = v->shapeRect_;
    return TRUE;
}

void CShapeVector::SetShapeRect(const RectF& rect) {
    shapeRect_ = rect;
    // Rebuilds the path with the stored radius, clamped again to the new rectangle: a 10 by 4
    // rectangle with radius 3 keeps radius 2.
    SetCornerRadio(cornerRadius_);
}

void CShapeVector::SetShapeEllipse(const RectF& rect) {
    shapeRect_ = rect;
    path_.Reset();
    path_.AddEllipse(rect);
}

void CShapeVector::SetCornerRadio(double radius) {
    const RectF& r = shapeRect_;
    double w = std::fabs(r.Width), h = std::fabs(r.Height);
    // A NaN or infinite radius counts as 0, and the radius never exceeds half the shorter side, so
    // opposite arcs can meet but never overlap.
    double rad = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(w, h) / 2.0);
    cornerRadius_ = rad;
    path_.Reset();
    if (rad <= 0.0) {
        path_.AddRectangle(r);
        return;
    }
    // Takes the smaller edges so that a rectangle with a negative width or height still yields its
    // top-left corner.
    float x = std::min(r.X, r.GetRight()), y = std::min(r.Y, r.GetBottom());
    float fw = static_cast<float>(w), fh = static_cast<float>(h), d = static_cast<float>(2 * rad),
          fr = static_cast<float>(rad);
    // The figure runs top edge, top-right arc, right edge, and so on, clockwise on the y-down
    // page; each arc is a quarter of a 2r by 2r box set in its corner.
    path_.AddLine(x + fr, y, x + fw - fr, y);
    path_.AddArc(x + fw - d, y, d, d, 270.0f, 90.0f);
    path_.AddLine(x + fw, y + fr, x + fw, y + fh - fr);
    path_.AddArc(x + fw - d, y + fh - d, d, d, 0.0f, 90.0f);
    path_.AddLine(x + fw - fr, y + fh, x + fr, y + fh);
    path_.AddArc(x, y + fh - d, d, d, 90.0f, 90.0f);
    path_.AddLine(x, y + fh - fr, x, y + fr);
    path_.AddArc(x, y, d, d, 180.0f, 90.0f);
    path_.CloseFigure();
}

void CShapeVector::SetVectorType(int type) {
    vectorType_ = type;
}

BOOL CShapeVector::GetGuideLinePoints(PointF points[4]) const {
    if (!points) return FALSE;
    for (int i = 0; i < 4; ++i) points[i] = PointF();
    // Flattens a copy so the shape's own curves stay unchanged.
    GraphicsPath flat(path_);
    flat.Flatten(nullptr, kGuideFlatness);
    int n = flat.GetPointCount();
    if (n == 0) return FALSE;
    const PointF* p = flat.Points();
    bool closed = IsClose() != FALSE;
    PointF first = p[0];
    // A closed figure ends where it starts, so the lead-out is taken at the first point.
    PointF last = closed ? p[0] : p[n - 1];
    // Direction at the start: towards the first point that differs.
    double sx = 0, sy = 0;
    // When every point lies within the tolerance of the first, sx and sy keep a near-zero
    // difference and the check below returns FALSE.
    for (int i = 1; i < n; ++i) {
        sx = static_cast<double>(p[i].X) - first.X;
        sy = static_cast<double>(p[i].Y) - first.Y;
        if (std::hypot(sx, sy) > vl::geom::kSamePointMm) break;
    }
    // Direction at the end: from the last point that differs into the end point.
    double ex = 0, ey = 0;
    // A closed figure measures from its last flattened point back into p[0]; an open one skips p[n
    // - 1] itself.
    for (int i = closed ? n - 1 : n - 2; i >= 0; --i) {
        ex = static_cast<double>(last.X) - p[i].X;
        ey = static_cast<double>(last.Y) - p[i].Y;
        if (std::hypot(ex, ey) > vl::geom::kSamePointMm) break;
    }
    double ls = std::hypot(sx, sy), le = std::hypot(ex, ey);
    // These defaults leave the path's own ends in place even when the result is FALSE.
    points[0] = points[1] = first;
    points[2] = points[3] = last;
    if (ls <= vl::geom::kSamePointMm || le <= vl::geom::kSamePointMm) return FALSE;
    // Turning sense on the y-down page: a positive area runs clockwise on screen, with the inside
    // on the right of the direction of travel.
    double area = 0;
    // Shoelace sum over all edges, including the one that wraps from the last point to the first.
    for (int i = 0; i < n; ++i) {
        const PointF& a = p[i];
        const PointF& b = p[(i + 1) % n];
        area += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    double toInside = area >= 0 ? 1.0 : -1.0;  // 1: inside is (-dy, dx)
    const SGuideLine guide = GetGuideLine();
    double sideSign = guide.nSide == 0 ? toInside : -toInside;
    auto normal = [&](double dx, double dy, double len, double dist, const PointF& at) {
        // On the rounded rectangle's top edge, travel is along +x and the area is positive, so
        // (-dy, dx) = (0, 1) points down into the rectangle.
        double nx = -dy / len * sideSign, ny = dx / len * sideSign;
        return PointF(static_cast<float>(at.X + nx * dist), static_cast<float>(at.Y + ny * dist));
    };
    // A lead is placed only when it is switched on and its length is positive.
    bool in = guide.bLeadIn && guide.dLeadInLen > 0.0;
    bool out = guide.bLeadOut && guide.dLeadOutLen > 0.0;
    if (in) points[0] = normal(sx, sy, ls, guide.dLeadInLen, first);
    if (out) points[3] = normal(ex, ey, le, guide.dLeadOutLen, last);
    return in || out ? TRUE : FALSE;
}

// ReadBody reads these values back in this same order.
void CShapeVector::SaveBody(vl::ByteWriter& out) const {
    out.WriteI32(vectorType_);
    out.WriteF64(cornerRadius_);
    out.Write(shapeRect_.X);
    out.Write(shapeRect_.Y);
    out.Write(shapeRect_.Width);
    out.Write(shapeRect_.Height);
}

BOOL CShapeVector::ReadBody(vl::ByteReader& in, uint32_t) {
    int32_t type = 0;
    double radius = 0;
    RectF r;
    in.ReadI32(type);
    in.ReadF64(radius);
    in.Read(r.X);
    in.Read(r.Y);
    in.Read(r.Width);
    in.Read(r.Height);
    // Nothing is stored unless every field was read, so a truncated body leaves the shape as it
    // was.
    if (!in.Ok()) return FALSE;
    vectorType_ = type;
    cornerRadius_ = std::isfinite(radius) ? radius : 0.0;
    shapeRect_ = r;
    return TRUE;
}

void CShapeVector::ApplyMatrix(const Matrix& m, bool reverses) {
    CShape::ApplyMatrix(m, reverses);
    // After a rotation the rectangle becomes the axis-aligned bounds of the turned path, which are
    // larger than the shape.
    shapeRect_ = path_.GetBounds();
}
