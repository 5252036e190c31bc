// What the snapping of a document keeps between snaps (a drag snaps several times a mouse move):
// the document's shapes flattened without those of hidden layers, and the candidate lines
// gathered from them, one index per grid and selected-shapes option (a drag snaps with one, the
// cursor between drags with another), so that a mouse move looks up the lines within reach
// instead of gathering every line of the document. The user-interface thread.
#pragma once

#include "canvas/core/view/Snapper.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CDocument;

class CSnapCache {
public:
    // Drops the flattened shapes and the candidate lines gathered from them. The owner calls it
    // at every recount (commits, undo, selection changes), before a change in place and when a
    // layer changed; while the flattened shapes share the document's, a change in place would
    // copy them.
    void Invalidate();
    // The document's shapes flattened, without the shapes of hidden layers: those kept, or made
    // again when none are kept or the document's list or its length changed.
    const CShapeList* Shapes(const CDocument& doc);
    // The candidates of src for options: those kept, or gathered again when a switch, the grid
    // step, the canvas size, a guide line or the flattened shapes changed. The zoom and the edge
    // gap are applied per snap.
    const CSnapIndex& Index(const SSnapSource& src, SSnapOptions options);

private:
    ShapeListPtr shapes_;
    const CShapeList* list_ = nullptr;  // the document's list shapes_ was made from
    int count_ = -1;                    // and its length then
    CSnapIndex index_[4];
};

}  // namespace canvas
