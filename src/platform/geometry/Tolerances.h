// Named tolerances the geometry helpers share. Each carries its unit in its name; a tolerance
// that only one piece of code uses stays next to that code.
#pragma once

namespace vl::geom {

// Two points on the page this close (per coordinate, or as a distance where a helper says so)
// are one point; a length at or below it is no length.
constexpr double kSamePointMm = 1e-6;

// Two directions are parallel when the sine of their angle is at most this (a ratio, no unit).
constexpr double kParallelSine = 1e-9;

}  // namespace vl::geom
