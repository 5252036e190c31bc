// Text set along an arc, as the text-effect dialog previews and commits it.
#pragma once

struct SText;
class CShapeList;

namespace canvas {

// Lays the text out character by character along the arc of the circle of the given diameter
// whose leftmost point is (x, y), from angle start to angle end (degrees, clockwise from the
// leftmost point; lengths in mm), and appends one text shape per UTF-8 character, then a selected
// pie of the arc's sector, to out. w and h are not used. An empty text, or one whose characters
// have no width, appends nothing.
void BuildTextOnArc(const SText* text, CShapeList* out, float x, float y, float w, float h, double start,
                    double end, double diameter);

}  // namespace canvas
