// Small pieces the generators share: single-precision outline points and new vector shapes.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "outside/shape/Shape.h"
#include "platform/geometry/GeomTypes.h"

namespace joinerkit {

// Appends (x, y) as single-precision floats, leaving out a point that repeats the last one.
void AppendPoint(std::vector<PointF>& points, double x, double y);
void AppendPoints(std::vector<PointF>& points, std::initializer_list<std::pair<double, double>> xy);
// A new vector shape holding the points as one closed figure, or as one open polyline.
ShapePtr NewClosedVector(const std::vector<PointF>& points);
ShapePtr NewOpenVector(const std::vector<PointF>& points);

}  // namespace joinerkit
