#include "platform/geometry/Matrix.h"

#include <cmath>
#include <numbers>

namespace {

// r = a * b for row-vector matrices (a applied first).
void Mul(const double* a, const double* b, double* r) {
    double t[6];
    t[0] = a[0] * b[0] + a[1] * b[2];
    t[1] = a[0] * b[1] + a[1] * b[3];
    t[2] = a[2] * b[0] + a[3] * b[2];
    t[3] = a[2] * b[1] + a[3] * b[3];
    t[4] = a[4] * b[0] + a[5] * b[2] + b[4];
    t[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    for (int i = 0; i < 6; ++i) r[i] = t[i];
}

}  // namespace

Matrix::Matrix() : e_{1, 0, 0, 1, 0, 0} {}

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
    : e_{m11, m12, m21, m22, dx, dy} {}

Matrix::Matrix(const RectF& rect, const PointF* dstplg) : Matrix() {
    if (!dstplg || rect.Width == 0.0f || rect.Height == 0.0f) return;
    double sx = 1.0 / rect.Width, sy = 1.0 / rect.Height;
    // unit square -> parallelogram
    double ux = dstplg[1].X - dstplg[0].X, uy = dstplg[1].Y - dstplg[0].Y;
    double vx = dstplg[2].X - dstplg[0].X, vy = dstplg[2].Y - dstplg[0].Y;
    double toUnit[6] = {sx, 0, 0, sy, -rect.X * sx, -rect.Y * sy};
    double fromUnit[6] = {ux, uy, vx, vy, dstplg[0].X, dstplg[0].Y};
    Mul(toUnit, fromUnit, e_);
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
    if (order == MatrixOrderAppend)
        Mul(e_, m->e_, e_);
    else
        Mul(m->e_, e_, e_);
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
    t.e_[0] = c;
    t.e_[1] = s;
    t.e_[2] = -s;
    t.e_[3] = c;
    return Multiply(&t, order);
}

Status Matrix::RotateAt(float degrees, const PointF& centre, MatrixOrder order) {
    Matrix t;
    t.Translate(-centre.X, -centre.Y, MatrixOrderAppend);
    t.Rotate(degrees, MatrixOrderAppend);
    t.Translate(centre.X, centre.Y, MatrixOrderAppend);
    return Multiply(&t, order);
}

Status Matrix::Shear(float shx, float shy, MatrixOrder order) {
    Matrix t(1, shy, shx, 1, 0, 0);
    return Multiply(&t, order);
}

Status Matrix::Invert() {
    double det = e_[0] * e_[3] - e_[1] * e_[2];
    if (det == 0.0 || !std::isfinite(det)) return InvalidParameter;
    double r[6];
    r[0] = e_[3] / det;
    r[1] = -e_[1] / det;
    r[2] = -e_[2] / det;
    r[3] = e_[0] / det;
    r[4] = -(e_[4] * r[0] + e_[5] * r[2]);
    r[5] = -(e_[4] * r[1] + e_[5] * r[3]);
    for (int i = 0; i < 6; ++i) e_[i] = r[i];
    return Ok;
}

Status Matrix::TransformPoints(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) pts[i] = Map(pts[i]);
    return Ok;
}

Status Matrix::TransformVectors(PointF* pts, int count) const {
    if (!pts || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        double x = pts[i].X, y = pts[i].Y;
        pts[i] = PointF(static_cast<float>(x * e_[0] + y * e_[2]), static_cast<float>(x * e_[1] + y * e_[3]));
    }
    return Ok;
}

PointF Matrix::Map(const PointF& p) const {
    double x, y;
    MapDouble(p.X, p.Y, &x, &y);
    return PointF(static_cast<float>(x), static_cast<float>(y));
}

void Matrix::MapDouble(double x, double y, double* ox, double* oy) const {
    *ox = x * e_[0] + y * e_[2] + e_[4];
    *oy = x * e_[1] + y * e_[3] + e_[5];
}

bool Matrix::IsIdentity() const {
    return e_[0] == 1 && e_[1] == 0 && e_[2] == 0 && e_[3] == 1 && e_[4] == 0 && e_[5] == 0;
}

bool Matrix::IsInvertible() const {
    double det = e_[0] * e_[3] - e_[1] * e_[2];
    return det != 0.0 && std::isfinite(det);
}

bool Matrix::Equals(const Matrix* m) const {
    if (!m) return false;
    for (int i = 0; i < 6; ++i)
        if (e_[i] != m->e_[i]) return false;
    return true;
}
