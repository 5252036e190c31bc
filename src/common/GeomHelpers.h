// Plane geometry helpers shared by the plug-ins.
#pragma once

// The angle at B between the directions to A and to C, in radians from 0 to pi. Returns 0
// (angle 0) when |AB|, |BC| or |AC| is 1e-6 or less, else 1.
int GetAngleAtVertex(double* angle, float ax, float ay, float bx, float by, float cx, float cy);

// Distance from P to the segment A-B and the nearest point of the segment (the foot).
double DistanceToSegment(double ax, double ay, double bx, double by, double px, double py, double* footX,
                         double* footY);
