// The three generators. Each appends its shapes to the list it is given (the caller owns them)
// with the drawing's bounding rectangle starting at (0, 0), and returns 1. A record that would
// not give a sound drawing (see the Check functions) appends nothing: the list stays empty.
// Label texts come from this deliverable's language file, section "DLG_JOINER_KIT".
#pragma once

#include <vector>

#include "content/joinerkit/core/JoinerKitRecords.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GeomTypes.h"

namespace joinerkit {

// Upper bound on the fingers of one edge, the slit columns of one hinge and the teeth of a gear:
// far above what any material allows, low enough that a wild record cannot run for hours.
constexpr double kMaxPiecesPerEdge = 10000.0;
constexpr int kMaxTeeth = 1000;

// True when the generator can draw the record: finite values, positive finger width and
// thickness, positive sizes whose straight sections are not negative, and piece counts within
// kMaxPiecesPerEdge.
bool CheckRectBox(const SRectBoxParam& p);
// As CheckRectBox for the rounded box, after the generator's own bounds on the corner values,
// and slits of positive length.
bool CheckFilletBox(const SFilletBoxParam& p);
// Finite values, positive module and bores, 1 to kMaxTeeth teeth per gear.
bool CheckGearPair(const SGearPairParam& p);

// Six faces (front, left, top, behind, right, bottom; the top and bottom only when present) as
// closed outlines, then their labels (text shapes, colour 0x0000FF).
int GenerateRectBox(SRectBoxParam p, CShapeList* list);
// The slits of the four hinges, the strip and zero to two lids.
int GenerateFilletBox(CShapeList* list, SFilletBoxParam p);
// Bore and outline of gear 2, then bore and outline of gear 1.
int GenerateGearPair(SGearPairParam p, CShapeList* list);

// Face builders of the finger-jointed box: a closed outline of the nominal rectangle at (x0, y0)
// of width x height, fingers of width e; p is the finger depth of the top and bottom edges, q of
// the left and right edges (>= 0 tabs standing d + 0.2 out, < 0 notches |d| deep narrowed by k
// on both sides).
ShapePtr MakeFrontFace(int noTop, int noBottom, double x0, double y0, double width, double height, double e,
                       double p, double q, double k);
ShapePtr MakeSideFace(int noTop, int noBottom, double x0, double y0, double width, double height, double e,
                      double p, double q, double k);
ShapePtr MakeLidFace(double x0, double y0, double width, double height, double e, double p, double q,
                     double k);

// One straight finger edge from x0 to x1 along y (at least one finger), appended to points (the
// first point is left out when it repeats the last one).
void AddFingerEdge(double x0, double x1, double y, double e, double d, double k, std::vector<PointF>& points);
// The slits of one hinge zone, each its own open single-line shape appended to list.
void AddSlitLattice(CShapeList* list, double x0, double x1, double y0, double y1, double xSpace,
                    double ySpace, int yCount);

// Fingers of an edge of nominal length L with finger width e: (trunc(L / e) - 1) / 2, rounded
// toward zero.
int FingerCount(double length, double e);

// The point turned about centre by degrees (positive clockwise on the y-down page).
PointF RotatePointDegrees(PointF point, PointF centre, double degrees);

}  // namespace joinerkit
