// Shape factories, the shape hit test and the plane-geometry helpers the drawing tools share.
// Everything works in page millimetres (y grows downwards) and keeps no state.
#pragma once

#include <functional>

#include "interfaces/WinTypes.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvasgeom {

// The smallest accepted width or height of a new rectangle, ellipse or rounded rectangle (mm):
// a size at or below it gives no shape.
constexpr float kMinShapeSize = 1.1920929e-7f;

}  // namespace canvasgeom

// ---- factories: each returns a new shape, or null ----

// A closed rectangle (vector type 0), from (x, y), clockwise on screen.
ShapePtr NewRectShape(float x, float y, float width, float height);
// The inscribed ellipse (vector type 1), running counterclockwise on screen from its right end.
ShapePtr NewEllipseShape(float x, float y, float width, float height);
// A rectangle with corners rounded by min(width, height) / 4 (vector type left unset).
ShapePtr NewRoundRectShape(float x, float y, float width, float height);
// A regular polygon with centre (cx, cy) and its first vertex towards (px, py), sides = the
// polygon side count; null when the radius is below 0.01 mm or sides < 3.
ShapePtr NewIsogonShape(float cx, float cy, float px, float py, int sides);
// A text shape whose bounding box starts at (x, y); null for a null record or an empty text.
ShapePtr NewTextShape(const SText* text, float x, float y);

// A new list with one vector shape (the shape's colour) per figure of its path; figures at most
// 0.01 mm wide and high are dropped. Empty for a null shape. (A tool's drop, a text effect and a
// job's cut of its texts take shapes apart through it.)
ShapeListPtr SplitShapeFigures(const CShape* shape);

// ---- hit test ----

// Tells whether shapes of a colour may be picked (their layer's output is on). Empty: all may.
using LayerOutputTest = std::function<bool(COLORREF colour)>;

// The first shape of list the point hits (CShape::Hit(point, tolerance) with the values as given:
// the tools pass the view pixel without the page origin and the zoom). fromFirst = 0 tries the
// shapes from the last (top-most) to the first, otherwise from the first. Groups are always
// tried; other shapes only when outputs(colour) is true. The index of the shape hit, -1 for none.
int HitTest(const CShapeList* list, BOOL fromFirst, Point point, double tolerance,
            const LayerOutputTest& outputs = LayerOutputTest());

// ---- geometry helpers ----

// r.X <= p.X < r.X + r.Width and r.Y <= p.Y < r.Y + r.Height.
BOOL PointInRect(PointF p, RectF r);
// Width or height at or below 1.1920929e-7.
BOOL IsDegenerateRect(RectF r);
// Distance from q to the segment s1-s2; foot receives the nearest point of the segment.
double DistanceToSegment(PointF s1, PointF s2, PointF q, PointF* foot);
// The angle at v between v-p1 and v-p2, 0 to pi (its sine rounded to four decimals). FALSE with
// angle 0 when two of the points coincide (within 1e-6).
BOOL GetAngleAtVertex(PointF p1, PointF v, PointF p2, double* angle);
// GetAngleAtVertex turned into 0 to 2 pi by the turning direction (UnitCross(p1, v, v, p2) < 0
// gives 2 pi - angle).
BOOL GetDirectedAngle(PointF p1, PointF v, PointF p2, double* angle);
// ((x3 - x2) y1 + (x1 - x3) y2 + (x2 - x1) y3) / 2 > 0.
BOOL IsCounterClockwise(PointF p1, PointF p2, PointF p3);
// The turning direction of a->b against only the x part of c->d: (-d1.y d2.x) / (|d1| |d2|) with
// d1 = b - a, d2 = (d.X - c.X, 0); 0 when either length is at most 1e-6.
double UnitCross(PointF a, PointF b, PointF c, PointF d);
