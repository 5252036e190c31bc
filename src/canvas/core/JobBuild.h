// Turning a document into segment chains for the controller, the plotter file and the
// simulation. The builds work on copies: a flattened clone of the shapes and copies of the layer
// parameters; the live layer set only gets its sweep minimum powers reset.
#pragma once

#include <vector>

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

// The whole document. keepScanOffsets 0 switches the scan-offset table off; vectorOnly makes
// every layer copy a cut layer and leaves images out. Shapes of layers whose output is off are
// left out and the chains stay where they would be with them. Returns 0 (out untouched when
// AccountDesk or StrokeChain is missing).
int BuildOutput(CCanvas* doc, SPathSet* out, BOOL keepScanOffsets, BOOL vectorOnly);
int BuildSimulationOutput(CCanvas* doc, SPathSet* out);
// The shapes of SelectionJobShapes only (no re-basing). 0 with out untouched when they are
// none; the code of a failed controller read of the machine record, or 1005 without the driver.
int BuildSelectionOutput(CCanvas* doc, SPathSet* out);
// What a selection download sends, as clones flattened: the selection follows the top-level
// shapes, so a selected group gives all its members and an unselected one none, whatever the
// members' own flags (grouping leaves them set). Shapes of layers whose output is off and shapes
// with fewer than two points are left out. Empty when no unlocked shape is selected.
ShapeListPtr SelectionJobShapes(CCanvas* doc);

// A copy of every layer of the set, in layer order (empty without a set).
std::vector<SLayerParam> CopyLayerParams(CPassBookApi* layers);
// Pointers to the copies, for the calls that take the layers that way.
std::vector<SLayerParam*> LayerPointers(std::vector<SLayerParam>& copies);
// Both sweep lasers of every layer get POWER_MIN 5.0 (nothing without PlantConfig).
void ResetSweepMinPower(CPassBookApi* layers);

// The machine record of a build: the controller's when the rotary axis is in use (motor[1]
// pulse 1.0 when that read fails), else PlantConfig's.
SFactoryParam ReadBuildFactoryParam(const SUserParam& user);

}  // namespace canvas
