// CurveKit: turns a B-spline into a chain of cubic Bezier pieces of the path model.
#pragma once

#include <string>

#include "PathModel.h"

// A spline as the DXF readers hand it over. The arrays belong to whoever filled the record;
// CurveKit only reads them.
struct SSpline {
    std::string lineType = "CONTINUOS";
    int color = 0;  // ACI colour index
    double lineTypeScale = 1.0;
    int layer = 0;
    double* controlPoints = nullptr;  // 4 doubles per point: x, y, z, weight
    double* fitPoints = nullptr;      // 4 doubles per point, same layout
    int controlCount = 0;
    int knotCount = 0;
    int degree = 3;
    double* knots = nullptr;
};

class CCurveKitApi {
public:
    virtual ~CCurveKitApi() = default;
    // Sets *out to one new PATH_BEZIER path (a ring of one, bounds 0) whose segments are the
    // legs of the control polygons of the spline's pieces: always three per cubic, in curve
    // order, each piece starting where the previous one ended. Degree 1 and 2 pieces are raised
    // exactly to cubics; higher degrees are replaced by close cubic fits. Only x and y of the
    // control points are read; weights count as 1. An unclamped knot vector is used on its
    // valid range. A spline with a wrong knot count, decreasing or non-finite knots, no control
    // point or an empty range gives *out = null. Returns 0. The path must be given back
    // through FreePath.
    virtual int ConvertSpline(const SSpline* spline, SPath** out) = 0;
    // Frees every path of the ring with its segments; null is accepted. Returns 0.
    virtual int FreePath(SPath* ring) = 0;
};
