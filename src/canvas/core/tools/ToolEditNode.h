// The node editing tool: every point of the path of every selected vector shape is shown as a dot
// (anchors blue, Bezier control points green with a line to their anchor); a press on a dot and a
// drag move that point, the paired control point across the same anchor moving the opposite way
// and an anchor carrying its own control points; the release puts the changed path into a clone of
// the document list and commits it as one undo step. A press on another shape selects it alone.
// The tool adds or removes no points and never changes a point type.
//
// Pairing looks at the dragged point's own figure: its first and last points stand for the path's
// start and end, so a closed curve figure (an ellipse) stays smooth and closed at its own start
// point, and no point of one figure moves with a point of another.
//
// The node lists refer to the shapes of the document's current list by their ids: they are
// rebuilt whenever the document list changes (OnShapeListChanged), which also drops a drag in
// progress, and the release finds its shape again by its id, whatever a backup or another
// holder of the shapes did meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "canvas/core/tools/PathFigures.h"
#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

// One point of a shape's path: position (mm), point type with its flags, and whether it is a
// Bezier control point (handle 1) or an on-curve point (handle 0).
struct SEditNode {
    float x = 0;
    float y = 0;
    BYTE type = 0;
    int handle = 0;
};

// The nodes of one selected vector shape of the current document list, in path order, with the
// path's figures and fill rule; the shape is known by its id (and where it stood).
struct SEditShape {
    ShapeRef shape;
    FillMode fill = FillModeAlternate;
    std::vector<SEditNode> nodes;
    std::vector<SPathFigure> figures;
};

// A node of the lists: record and node index, (-1, -1) for none.
struct SNodeRef {
    int record = -1;
    int node = -1;
    bool IsSet() const { return record >= 0 && node >= 0; }
    bool operator==(const SNodeRef&) const = default;
};

class CToolEditNode final : public CTool {
public:
    CToolEditNode();
    ~CToolEditNode() override;

    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    void DrawOverlay(SMemDC* buffer) override;
    void DrawSelectionHandles(SMemDC*, RectF, int) override {}
    void SetCanvas(IToolHost* canvas) override;
    void OnRedo() override;
    void OnUndo() override;
    void OnShapeListChanged() override;

    // The node lists for the selected vector shapes of list (locked ones included), in list order;
    // the current node, the hot node and the pending path are dropped.
    void RebuildNodes(const CShapeList* list);
    // The first node (records in order, nodes in path order) within 4 pixels of the origin-free
    // pixel point, or none.
    SNodeRef HitTestNode(int px, int py) const;

    const std::vector<SEditShape>& Records() const { return records_; }
    SNodeRef CurrentNode() const { return current_; }
    SNodeRef HotNode() const { return hot_; }
    const GraphicsPath* PendingPath() const { return pending_.get(); }

    // The handle rule over a path: for each point, 1 for a Bezier control point, 0 for an anchor.
    // Within each figure a point of Bezier type is a control point; after the second control point
    // in a row the next point of the figure is its anchor whatever its type.
    static std::vector<SEditNode> NodesOf(const GraphicsPath& path);
    // What a drag step shows besides the nodes: dashed lines between point indices, then dots on
    // point indices (the dragged point's own dot last).
    struct SDragFeedback {
        std::vector<std::pair<int, int>> lines;
        std::vector<int> dots;
    };
    // The points of record's path after node e moved by (dx, dy) mm with the points paired with
    // it (see the top of the file), and the feedback of that step.
    static std::vector<PointF> DragPoints(const SEditShape& record, int e, float dx, float dy,
                                          SDragFeedback* feedback);

private:
    // Hovering (Idle: the node or shape under the mouse shown), a press on a node dragging it
    // (NodeDrag), or a press elsewhere held (Held).
    enum class EState { Idle, NodeDrag, Held };

    // One drag step: the pending path from the nodes plus the offset since the press, and its
    // feedback by an overlay refresh.
    void DragNode();
    void ShowHotNode(SNodeRef node);
    void ShowHotShape(const CShape* shape);
    // The shape at index of the document's list becomes the only one selected and edited.
    void SelectForEdit(int index);
    // The nodes' dots and handle lines, in view pixels.
    void DrawNodes(SMemDC* buffer);
    // DrawNodes over a frame that is a copy of the back buffer, from the kept node picture when
    // it still stands for them (see nodeLayer_).
    void DrawNodesOverBack(SMemDC* buffer);
    int ViewX(float mm) const { return pageX_ + Px(mm); }
    int ViewY(float mm) const { return pageY_ + Px(mm); }
    void ReadPageOrigin();

    EState state_ = EState::Idle;
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    std::vector<SEditShape> records_;
    SNodeRef current_;
    std::unique_ptr<GraphicsPath> pending_;
    // The dot highlighted under the hovering mouse and whether a shape's outline is shown; both
    // belong to this tool and are dropped with the node lists.
    SNodeRef hot_;
    bool shapeHighlighted_ = false;
    int pageX_ = 0, pageY_ = 0;
    // DrawNodes' working memory, kept from call to call (a drag draws the nodes on every move).
    struct SNodeDot {
        int x, y;
        COLORREF colour;
    };
    GraphicsPath nodeLines_;
    std::vector<SNodeDot> nodeDots_;
    std::vector<Rect> nodeBoxes_;
    std::vector<uint32_t> coverStamps_;
    uint32_t coverRound_ = 0;
    // The frame after DrawNodes over the back buffer. The nodes stay where they are during a drag
    // (the path changes at the release), so every move after the first starts from this picture
    // instead of drawing all the nodes again. It stands for them while the back buffer keeps its
    // picture (the view's repaint count), the page origin and zoom are the same and the node lists
    // are not rebuilt.
    struct SNodeLayer {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        int redraws = 0, pageX = 0, pageY = 0;
        double zoom = 0;
        bool valid = false;
    };
    SNodeLayer nodeLayer_;
};

}  // namespace canvas
