// Between shapes and the polygon algorithms: figures of a shape's path as point lists, paths
// built from figures, new result shapes and the nesting tree of a shape list. Compiled into each
// path plug-in.
#pragma once

#include <vector>

#include "outside/shape/Shape.h"
#include "paths/core/Containment.h"
#include "paths/core/PolyTypes.h"

namespace vl::paths {

// The figures of the path flattened with flatness (mm); a figure is closed when its last point
// carries the close flag or its ends meet (FigureClosing::FlagOrMeetingEnds).
std::vector<Figure> FlattenedFigures(const GraphicsPath& path, float flatness);
// Every point of the path in order, all figures run together.
Contour AllPoints(const GraphicsPath& path);
int CountPoints(const std::vector<Figure>& figures);

// A path of straight-line figures; closed figures are closed.
GraphicsPath FiguresToPath(const std::vector<Figure>& figures);

// A new vector shape to hold a result derived from src: a clone of a vector shape (colour, lead
// lines and flags kept, free-path kind), otherwise a new vector shape in src's colour. The path
// is emptied.
ShapePtr NewResultShape(const CShape& src);

// Nesting tree of the shapes of a list (items index `shapes`). Images and texts never contain;
// with closeOpen an open vector path counts as closed (as its outline would be when closed).
struct ShapeNest {
    std::vector<const CShape*> shapes;
    NestLevel top;
};
ShapeNest BuildShapeNestTree(const CShapeList& list, bool closeOpen = false);

}  // namespace vl::paths
