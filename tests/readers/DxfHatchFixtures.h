// HATCH and DIMENSION drawings the reader tests and the fuzz seeds share: whole drawings written
// from "code|value|..." texts, a plain one and hostile ones.
#pragma once

#include <string>
#include <vector>

namespace dxftest {

// "0|LINE|8|0" -> "0\nLINE\n8\n0\n".
std::string HatchGroups(const std::string& text);

// A HATCH on the layer with an edge loop of a line, an arc, an elliptic arc and a spline, then a
// polyline loop (a bulge, closed), its pattern groups, seed point and all.
std::string HatchEntity(const std::string& layer, double x = 0);
// A DIMENSION on the layer drawn by the named block.
std::string DimensionEntity(const std::string& layer, const std::string& block);
// The block a DIMENSION names: a line, an arc and its text.
std::string DimensionBlock(const std::string& name);

// n DIMENSIONs that all name one block of n LINEs (their groups would copy n * n lines), after a
// LINE of the drawing's own and an INSERT of the block; without dimensions, the same drawing
// without them. Written with few groups, for n in the thousands.
std::string DimensionsOfOneBlock(int n, bool dimensions = true);

// A hostile HATCH or DIMENSION, and what the reader keeps of it: exact counts, and for the
// spline cases a bound on the values the spline edges keep (points and knots together).
struct HostileHatch {
    const char* name;
    std::string entity;  // "0|HATCH|..." (pipes)
    int loops, vertices, lines, arcs, ellipses, splines;
    int splineValuesAtMost;
};
std::vector<HostileHatch> HostileHatches();

struct NamedDxf {
    std::string name, dxf;
};
// Whole drawings with HATCH and DIMENSION entities (in ENTITIES and in blocks), the hostile ones
// each followed by a LINE, and 600 dimensions naming one block of 600 lines.
std::vector<NamedDxf> HatchDimensionDrawings();

}  // namespace dxftest
