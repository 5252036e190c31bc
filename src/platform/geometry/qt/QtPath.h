// Conversions between our paths and QPainterPath: for painting a path with QPainter and for taking
// outlines from Qt (text). Points are copied as they stand (no unit change).
#pragma once

#include <QPainterPath>

#include "interfaces/Export.h"
#include "platform/geometry/GraphicsPath.h"

namespace vl {

// Every figure becomes a subpath (moveTo, lineTo, cubicTo, closeSubpath); the fill rule follows
// the path's fill mode.
VL_EXPORT QPainterPath ToQPainterPath(const GraphicsPath& path);
// Appends the subpaths of a QPainterPath as figures (quadratic pieces, if any, raised to cubic).
VL_EXPORT void AppendQPainterPath(GraphicsPath& out, const QPainterPath& in);

}  // namespace vl
