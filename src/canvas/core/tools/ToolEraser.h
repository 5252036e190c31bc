// The eraser: while the mouse hovers over a selected unlocked vector shape, the segment nearest to
// it is outlined in red; a double click removes the nearest segment of the selected shape under
// the mouse, locked or not, once an unlocked shape is selected (one undo step). Curves of the edited figure
// are flattened first, so it becomes a polyline: a closed figure opens at the removed segment, an open one
// loses its first or last segment or splits in two, the second piece becoming a new shape right after the
// edited one. Clicks and drags select as an area-selecting tool does.
//
// Every figure of a path has its own segments (a closed figure also its closing one); only the
// figure of the removed segment changes, the others keep their points and curves.
#pragma once

#include <vector>

#include "canvas/core/tools/ToolAreaSelect.h"
#include "interfaces/WinTypes.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FlatFigures.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

// The path with the segment nearest to q removed: the figure becomes an open polyline (a closed
// one from the segment's end round to its start), or loses an end segment, or keeps the piece
// before the segment while the piece after it goes to split. False (nothing changes) for a path
// without segments and for a figure of a single segment.
struct SEraseResult {
    GraphicsPath path;
    bool hasSplit = false;
    GraphicsPath split;
};
bool EraseSegment(const GraphicsPath& path, PointF q, SEraseResult* result);

class CToolEraser final : public CToolAreaSelect {
public:
    CToolEraser();
    ~CToolEraser() override;

    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    void DrawOverlay(SMemDC* buffer) override;
    void OnShapeListChanged() override;

    // The outlined segment (a shape of its own, owned), or null.
    const CShape* HotSegment() const { return hot_.get(); }

private:
    void Hover(float x, float y);
    void DropHot();
    const std::vector<vl::geom::FlatFigure>& FiguresOf(const GraphicsPath& path);

    ShapePtr hot_;
    // The hovered outline's figures, flattened, kept while the mouse stays over the same outline:
    // a path is the same while its form stamp, point count and first point are.
    struct SFlatOutline {
        uint64_t stamp = 0;
        int count = 0;
        PointF first;
        std::vector<vl::geom::FlatFigure> figures;
    } flat_;
};

}  // namespace canvas
