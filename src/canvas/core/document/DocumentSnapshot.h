// A document as it was at one moment, for work that goes on while the document changes (a save
// or a backup written, a frame painted, a job built on a worker). Taken on the user-interface
// thread; the worker then reads only the snapshot, never the document.
//
// What is shared and what copied: the shapes are shared (the snapshot's list holds the
// document's shapes; whichever side changes one copies it first, see the sharing note in
// Shape.h), the layer set and the guide lines are copied. The counts say which document state it
// is, so that an owner can tell on the user-interface thread whether the document moved on.
//
// The value is cheap to copy (its parts are shared between the copies) and read-only once taken:
// any thread may read it and free its copy. The last copy freed lets go of the shapes, so a
// worker that drops its copy when done spares the window the freeing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "canvas/core/document/LayerSetCopy.h"
#include "canvas/core/view/Snapper.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CDocument;

// What of the layer set a snapshot copies: the records (what reading and drawing need), the
// records and the layer chunk's bytes as the set writes them (what a project file needs), or
// nothing (work that reads only the shapes; the snapshot's layers are then null).
enum class ESnapshotLayers { Records, RecordsAndChunk, None };

struct SDocumentSnapshot {
    std::shared_ptr<const CShapeList> shapes;  // the document's list, its shapes shared
    std::shared_ptr<CLayerSetCopy> layers;     // null without a layer set, or taken without (None)
    std::shared_ptr<const AttachLineArray> guides;
    uint64_t revision = 0;  // CDocument::Revision when taken
    uint64_t changes = 0;   // CDocument::ChangeCount when taken
    uint64_t edits = 0;     // CDocument::EditCount when taken

    // Lets go of the shapes, layers and guides (the counts stay).
    void Release();
};

// The document as it is now (the user-interface thread). Nothing when the document has a layer
// set whose chunk could not be written (RecordsAndChunk only): a file without its layers would be
// no copy of the document.
std::optional<SDocumentSnapshot> TakeDocumentSnapshot(const CDocument& doc, ESnapshotLayers layers);

}  // namespace canvas
