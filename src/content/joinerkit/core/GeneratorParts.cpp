/*
 * Collects outline points in single precision and turns them into new vector shapes, each holding
 * one line figure, open or closed.
 */
#include "content/joinerkit/core/GeneratorParts.h"

namespace joinerkit {

void AppendPoint(std::vector<PointF>& points, double x, double y) {
    const PointF p(static_cast<float>(x), static_cast<float>(y));
    // The comparison is made after the float conversion, so two doubles that round to the same
    // float also count as a repeat.
    if (!points.empty() && points.back().Equals(p)) return;
    points.push_back(p);
}

void AppendPoints(std::vector<PointF>& points, std::initializer_list<std::pair<double, double>> xy) {
    for (const auto& [x, y] : xy) AppendPoint(points, x, y);
}

ShapePtr NewOpenVector(const std::vector<PointF>& points) {
    ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
    if (!points.empty()) shape->GetPath()->AddLines(points.data(), static_cast<int>(points.size()));
    return shape;
}

ShapePtr NewClosedVector(const std::vector<PointF>& points) {
    ShapePtr shape = NewOpenVector(points);
    shape->GetPath()->CloseFigure();
    return shape;
}

}  // namespace joinerkit
