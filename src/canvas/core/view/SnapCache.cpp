/*
 * Keeps the document's visible shapes flattened and four snap indices between snaps; the copy is
 * remade only when the document's list or its length changed.
 */
#include "canvas/core/view/SnapCache.h"

#include "canvas/core/document/Document.h"

namespace canvas {

void CSnapCache::Invalidate() {
    shapes_.reset();
    for (CSnapIndex& index : index_) index.Clear();
}

const CShapeList* CSnapCache::Shapes(const CDocument& doc) {
    const CShapeList* list = doc.GetShapes();
    if (!shapes_ || list_ != list || count_ != list->GetCount()) {
        // Clears the indices too, since they recognise their shapes by address and a new copy
        // could reuse the old one's.
        Invalidate();
        shapes_ = CloneShapesFlat(list);
        doc.RemoveHiddenLayerShapes(shapes_.get());
        list_ = list;
        count_ = list->GetCount();
    }
    return shapes_.get();
}

const CSnapIndex& CSnapCache::Index(const SSnapSource& src, SSnapOptions options) {
    // Slot 0 to 3: the grid switch adds 2, the selected-shapes switch adds 1.
    CSnapIndex& index = index_[(options.grid ? 2 : 0) + (options.includeSelected ? 1 : 0)];
    if (!index.Matches(src, options)) index.Build(src, options);
    return index;
}

}  // namespace canvas
