#include "canvas/dialogs/CanvasDialogs.h"

#include "canvas/core/DeviceOps.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "canvas/dialogs/DlgSimulate.h"

namespace canvas {

void InstallCanvasDialogs() {
    SDeviceHooks& h = DeviceHooks();
    h.simulationDialog = [](CCanvas* doc) { RunSimulationDialog(doc); };
    h.maintenanceTip = [](const SMaintenanceDue& due) { RunMaintenanceTip(due); };
}

void RemoveCanvasDialogs() {
    SDeviceHooks& h = DeviceHooks();
    h.simulationDialog = nullptr;
    h.maintenanceTip = nullptr;
}

}  // namespace canvas
