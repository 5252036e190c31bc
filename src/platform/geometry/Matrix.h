// A 2-D affine matrix acting on row vectors: x' = x * M11 + y * M21 + DX, y' = x * M12 + y * M22 + DY.
// Operations combine with the present matrix in front (Prepend, the default: the new operation is
// applied first) or behind it (Append: applied last). Angles are degrees; on the y-down page a
// positive angle turns clockwise on screen.
#pragma once

#include "interfaces/Export.h"
#include "platform/geometry/GeomTypes.h"

enum MatrixOrder : int {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

class VL_EXPORT Matrix {
public:
    Matrix();  // identity
    Matrix(float m11, float m12, float m21, float m22, float dx, float dy);
    // The matrix that maps rect onto the parallelogram with corners dstplg[0] (top-left),
    // dstplg[1] (top-right) and dstplg[2] (bottom-left).
    Matrix(const RectF& rect, const PointF* dstplg);

    Matrix* Clone() const;             // a new copy the caller deletes
    void GetElements(float* m) const;  // six values: M11 M12 M21 M22 DX DY
    void SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    // The six values in double precision (what the matrix keeps internally).
    void GetElementsDouble(double* m) const;
    void SetElementsDouble(const double* m);
    float OffsetX() const { return static_cast<float>(e_[4]); }
    float OffsetY() const { return static_cast<float>(e_[5]); }

    Status Reset();
    Status Multiply(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(float degrees, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(float degrees, const PointF& centre, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(float shx, float shy, MatrixOrder order = MatrixOrderPrepend);
    // InvalidParameter (and no change) when the matrix cannot be inverted.
    Status Invert();

    Status TransformPoints(PointF* pts, int count = 1) const;
    Status TransformVectors(PointF* pts, int count = 1) const;  // without the translation
    PointF Map(const PointF& p) const;

    bool IsIdentity() const;
    bool IsInvertible() const;
    bool Equals(const Matrix* m) const;

    // The same in double precision (used where float rounding would pile up).
    void MapDouble(double x, double y, double* ox, double* oy) const;

private:
    double e_[6];
};
