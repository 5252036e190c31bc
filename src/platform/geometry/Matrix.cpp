/*
 * Keeps the six elements as doubles and hands every product, inverse and point mapping to the
 * Affine type, converting with AsAffine and Store at the edges. Translate, Scale, Rotate, RotateAt
 * and Shear each build a small matrix and pass it to Multiply, so the order argument is handled in
 * one place. Floats come in and go out only at the public calls; every intermediate result stays
 * in double.
 */
#include "platform/geometry/Matrix.h"

#include <cmath>
#include <numbers>

#include "platform/geometry/Affine.h"

namespace {

// The six values M11 M12 M21 M22 DX DY are the affine map's a b c d e f.
vl::geom::Affine AsAffine(const double* m) {
    // The element order matches Store, so Store(AsAffine(m), m) leaves m unchanged.
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

void Store(const vl::geom::Affine& a, double* m) {
    const double e[6] = {a.a, a.b, a.c, a.d, a.e, a.f};
    for (int i = 0; i < 6; ++i) m[i] = e[i];
}

}  // namespace

Matrix::Matrix() : e_{1, 0, 0, 1, 0, 0} {}

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
    : e_{m11, m12, m21, m22, dx, dy} {}

Matrix::Matrix(const RectF& rect, const PointF* dstplg) : Matrix() {
    // A missing parallelogram or a zero width or height leaves the identity, since 1 / Width would
    // not be finite.
    if (!dstplg || rect.Width == 0.0f || rect.Height == 0.0f) return;
    double sx = 1.0 / rect.Width, sy = 1.0 / rect.Height;
    // unit square -> parallelogram
    double ux = dstplg[1].X - dstplg[0].X, uy = dstplg[1].Y - dstplg[0].Y;
    double vx = dstplg[2].X - dstplg[0].X, vy = dstplg[2].Y - dstplg[0].Y;
    // toUnit maps rect onto the unit square, e.g. rect (10, 20, 4, 2) sends x 10 to 0 and x 14 to
    // 1; fromUnit then sends (0,0), (1,0), (0,1) to dstplg[0], dstplg[1], dstplg[2]. In a product,
    // the right-hand map is applied first.
    const vl::geom::Affine toUnit{sx, 0, 0, sy, -rect.X * sx, -rect.Y * sy};
    const vl::geom::Affine fromUnit{ux, uy, vx, vy, dstplg[0].X, dstplg[0].Y};
    Store(fromUnit * toUnit, e_);
}

Matrix* Matrix::Clone() const {
    return new Matrix(*this);
}

void Matrix::GetElements(float* m) const {
    for (int i = 0; i < 6; ++i) m[i] = static_cast<float>(e_[i]);
}

void Matrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy) {
    e_[0] = m11;
    e_[1] = m12;
    e_[2] = m21;
    e_[3] = m22;
    e_[4] = dx;
    e_[5] = dy;
}

void Matrix::GetElementsDouble(double* m) const {
    for (int i = 0; i < 6; ++i) m[i] = e_[i];
}

void Matrix::SetElementsDouble(const double* m) {
    for (int i = 0; i < 6; ++i) e_[i] = m[i];
}

Status Matrix::Reset() {
    *this = Matrix();
    return Ok;
}

Status Matrix::Multiply(const Matrix* m, MatrixOrder order) {
    if (!m) return InvalidParameter;
    // Append: this map first, then m; prepend: m first.
    const vl::geom::Affine self = AsAffine(e_), other = AsAffine(m->e_);
    // Because the right-hand factor acts first, Append puts m after this matrix and Prepend puts
    // it before.
    Store(order == MatrixOrderAppend ? other * self : self * other, e_);
    return Ok;
}

Status Matrix::Translate(float dx, float dy, MatrixOrder order) {
    Matrix t(1, 0, 0, 1, dx, dy);
    return Multiply(&t, order);
}

Status Matrix::Scale(float sx, float sy, MatrixOrder order) {
    Matrix t(sx, 0, 0, sy, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Rotate(float degrees, MatrixOrder order) {
    Matrix t;
    double a = degrees * std::numbers::pi / 180.0;
    double c = std::cos(a), s = std::sin(a);
    // Exact quarter turns keep axis-parallel figures exact.
    double q = std::fmod(static_cast<double>(degrees), 90.0);
    if (q == 0.0) {
        c = std::round(c);
        s = std::round(s);
    }
    // With row vectors this gives x' = x c - y s and y' = x s + y c.
    Store({c, s, -s, c, 0, 0}, t.e_);
    return Multiply(&t, order);
}

Status Matrix::RotateAt(float degrees, const PointF& centre, MatrixOrder order) {
    Matrix t;
    // Move the centre to the origin, rotate, move back, each appended in turn, so the centre maps
    // to itself.
    t.Translate(-centre.X, -centre.Y, MatrixOrderAppend);
    t.Rotate(degrees, MatrixOrderAppend);
    t.Translate(centre.X, centre.Y, MatrixOrderAppend);
    return Multiply(&t, order);
}

Status Matrix::Shear(float shx, float shy, MatrixOrder order) {
    // shx goes in M21 (x' = x + y shx) and shy in M12 (y' = x shy + y).
    Matrix t(1, shy, shx, 1, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Invert() {
    const std::optional<vl::geom::Affine> inverse = AsAffine(e_).Inverse();
    if (!inverse) return InvalidParameter;
    Store(*inverse, e_);
    return Ok;
}

Status Matrix::TransformPoints(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    // A count of 0 is accepted; a null array is refused even then.
    for (int i = 0; i < count; ++i) pts[i] = Map(pts[i]);
    return Ok;
}

Status Matrix::TransformVectors(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        const vl::geom::PointD v = AsAffine(e_).Linear({x, y});
        pts[i] = PointF(static_cast<float>(v.x), static_cast<float>(v.y));
    }
    return Ok;
}

PointF Matrix::Map(const PointF& p) const {
    double x, y;
    // Rounded to float once, after the whole mapping in double.
    MapDouble(p.X, p.Y, &x, &y);
    return PointF(static_cast<float>(x), static_cast<float>(y));
}

void Matrix::MapDouble(double x, double y, double* ox, double* oy) const {
    const vl::geom::PointD p = AsAffine(e_).Apply({x, y});
    *ox = p.x;
    *oy = p.y;
}

bool Matrix::IsIdentity() const {
    // Exact comparison: a matrix off by rounding, such as one rotated by 360 degrees, is not the
    // identity.
    return e_[0] == 1 && e_[1] == 0 && e_[2] == 0 && e_[3] == 1 && e_[4] == 0 && e_[5] == 0;
}

bool Matrix::IsInvertible() const {
    return AsAffine(e_).Inverse().has_value();
}

bool Matrix::Equals(const Matrix* m) const {
    if (!m) return false;
    // Compares the double elements, so two matrices equal as floats can still differ.
    for (int i = 0; i < 6; ++i)
        if (e_[i] != m->e_[i]) return false;
    return true;
}
