/*
 * Copies one document's state for readers off the user-interface thread: the layer set as asked,
 * the shape list through Clone, a fresh copy of each guide line, and the three counts.
 */
#include "canvas/core/document/DocumentSnapshot.h"

#include "canvas/core/document/Document.h"

namespace canvas {

void SDocumentSnapshot::Release() {
    shapes.reset();
    layers.reset();
    guides.reset();
}

std::optional<SDocumentSnapshot> TakeDocumentSnapshot(const CDocument& doc, ESnapshotLayers layers) {
    SDocumentSnapshot snap;
    if (layers != ESnapshotLayers::None) {
        CPassBookApi* docLayers = doc.GetLayers();
        snap.layers = CLayerSetCopy::Take(docLayers, layers == ESnapshotLayers::RecordsAndChunk);
        // A null set gives null layers and still a snapshot; a set that exists but yields no copy
        // gives nothing.
        if (docLayers && !snap.layers) return std::nullopt;
    }
    snap.shapes = std::shared_ptr<const CShapeList>(doc.GetShapes()->Clone());
    auto guides = std::make_shared<AttachLineArray>();
    guides->reserve(doc.GuideLines().size());
    for (const auto& g : doc.GuideLines()) guides->push_back(std::make_unique<SAttachLine>(*g));
    snap.guides = std::move(guides);
    snap.revision = doc.Revision();
    snap.changes = doc.ChangeCount();
    snap.edits = doc.EditCount();
    return snap;
}

}  // namespace canvas
