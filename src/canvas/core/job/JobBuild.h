// Turning a document into segment chains for the controller, the plotter file and the
// simulation. The builds work on a job source taken from the document on the user-interface
// thread: a snapshot of the document (its shapes shared, its layer set copied) and copies of the
// layer parameters; the live layer set only gets its sweep minimum powers reset, when the source
// is taken. The shapes are flattened where the job is built.
#pragma once

#include <memory>
#include <vector>

#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/document/SheetSource.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PathModel.h"
#include "outside/shape/Shape.h"

class CPassBookApi;

namespace canvas {

class CCanvas;

// A zeroed set: no chains, origin and size 0.
inline SPathSet EmptyPathSet() {
    return SPathSet{nullptr, 0.0, 0.0, 0.0, 0.0};
}

// What a job is built from, taken on the user-interface thread (TakeJobSourceAndResetSweepMinPower): the work
// may then go to a worker, which reads nothing of the document. The shapes are shared with the document, so
// they stay as they were taken whatever the document does meanwhile (a selection included: selecting a shape
// changes the document's copy of it).
struct SJobSource {
    // The document when the job was asked for; its layer set is the one the job file is written
    // with (its sweep minimum powers reset, see ResetSweepMinPower), null without a layer set.
    SDocumentSnapshot document;
    std::vector<SLayerParam> layers;  // the layer parameters the chains are built with
    SSharedSettings settings;
    SUserParam user;
    bool haveUser = false;   // AccountDesk answered
    SSheetSource sheet;      // the spreadsheet the shapes came from (see WriteJobFileChecked)
    bool selection = false;  // the selection's shapes (SelectionJobShapes), not the whole document
    // The document's services (the plug-ins that build the job, the driver's lock); null in a
    // source of no document, which builds nothing.
    ICanvasServices* services = nullptr;

    // The layer set of the snapshot (null without one).
    CPassBookApi* LayerSet() const { return document.layers.get(); }
};
// The whole document's job source, or the selection's. The live layer set's sweep minimum
// powers are reset here (ResetSweepMinPower), after the parameters for the chains are copied.
SJobSource TakeJobSourceAndResetSweepMinPower(CCanvas* doc, bool selection = false);
// The shapes a source's job is built from, flattened (groups replaced by their members) and
// shared with the snapshot: every shape of the document, or for a selection's source what
// SelectionJobShapes gives for the snapshot. Any thread.
ShapeListPtr JobShapes(const SJobSource& source);

// The whole document. keepScanOffsets 0 switches the scan-offset table off; vectorOnly makes
// every layer copy a cut layer and leaves images out. Shapes of layers whose output is off are
// left out and the chains stay where they would be with them. Returns 0 (out untouched when
// AccountDesk or StrokeChain is missing). Any thread.
int BuildOutput(const SJobSource& source, SPathSet* out, BOOL keepScanOffsets, BOOL vectorOnly);
// The same from the document as it is now (the user-interface thread).
int BuildOutput(CCanvas* doc, SPathSet* out, BOOL keepScanOffsets, BOOL vectorOnly);
int BuildSimulationOutput(const SJobSource& source, SPathSet* out);
// The shapes of a selection's source only (no re-basing). 0 with out untouched when they are
// none; the code of a failed controller read of the machine record, or 1005 without the driver.
// Any thread.
int BuildSelectionOutput(const SJobSource& source, SPathSet* out);
int BuildSelectionOutput(CCanvas* doc, SPathSet* out);
// What a selection download sends, flattened: the selection follows the top-level shapes, so a
// selected group gives all its members and an unselected one none, whatever the members' own
// flags (grouping leaves them set). Shapes of layers whose output is off and shapes with fewer
// than two points are left out. Empty when no unlocked shape is selected. The shapes are shared
// with the document.
ShapeListPtr SelectionJobShapes(CCanvas* doc);
// The same of a list of shapes and the layer set they are drawn with (null: none). Any thread,
// for shapes it may read.
ShapeListPtr SelectionJobShapes(const CShapeList* shapes, CPassBookApi* layers);

// The bounds of what a download of the whole document sends: every shape (groups expanded) of a
// layer whose output is on (every shape without a layer set). Count 0 when no shape is output.
struct SOutputExtent {
    int count = 0;  // shapes output
    RectF bounds;   // mm
};
SOutputExtent DocumentOutputExtent(CCanvas* doc);

// A copy of every layer of the set, in layer order (empty without a set).
std::vector<SLayerParam> CopyLayerParams(CPassBookApi* layers);
// Pointers to the copies, for the calls that take the layers that way.
std::vector<SLayerParam*> LayerPointers(std::vector<SLayerParam>& copies);
// Both sweep lasers of every layer get POWER_MIN 5.0 (nothing without PlantConfig).
void ResetSweepMinPower(const SPluginTable& plugins, CPassBookApi* layers);

// The machine record of a build: the controller's when the rotary axis is in use (motor[1]
// pulse 1.0 when that read fails), else PlantConfig's.
SFactoryParam ReadBuildFactoryParam(ICanvasServices& services, const SUserParam& user);

}  // namespace canvas
