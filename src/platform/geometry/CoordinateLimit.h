// How far from the origin an imported drawing may reach, for every reader. Both DXF readers
// leave out, whole, an entity with a point (or the extent of a circle, arc or ellipse) beyond it
// or not finite; the SVG reader ends such an element as an error, and the plotter and stitch
// readers end the instruction there. Such values overflow the single-precision outlines of the
// shapes and the angle arithmetic of their arcs. The rest of the drawing imports.
#pragma once

namespace vl::geom {

constexpr double kMaxCoordinateMm = 1e9;

}  // namespace vl::geom
