// The gallery's drag tool (never a document's current tool): the shapes of a design float under
// the cursor over the active canvas, snapped as a whole, and a drop adds them selected as one
// undo step. The gallery owner holds the one object and drives it.
#pragma once

#include <string>

#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CToolDrag final : public CTool {
public:
    CToolDrag();
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_DRAG; }

    // Takes the design's name and a floating copy of source (which stays the caller's); an
    // earlier floating list is freed. 0 without a source.
    int SetDragDesign(const std::string& name, const CShapeList* source);
    // Screen pixels: the floating shapes centred on the point and snapped. 0 without a floating
    // list; without a canvas the floating list is freed and nothing changes.
    int DragMoveTo(int screenX, int screenY);
    // Page mm.
    void DragPreview(float x, float y);
    // Adds the floating shapes to the canvas, selected, as one undo step; an "Untitled" document
    // takes the design's name. Without a canvas the floating list is freed and nothing changes.
    int DropFloating();
    // Frees the floating list (a cancelled drag).
    void CancelFloating() { floating_.reset(); }

    CShapeList* Floating() const { return floating_.get(); }

private:
    void BuildFloatingList(const CShapeList* source);

    ShapeListPtr floating_;
    std::string name_;
};

// Drops repeated points of a vector or text shape's path (Bezier points always stay; a closed
// figure loses the trailing copies of its first point).
void RemoveRepeatedPoints(CShape* shape);

}  // namespace canvas
