// One call into the controller's driver from a document's thread: under the component's driver
// lock, with the driver's polling held off meanwhile.
#pragma once

#include <mutex>

#include "canvas/core/services/CanvasServices.h"
#include "interfaces/DriverApi.h"
#include "interfaces/ParamRecords.h"

namespace canvas {

// Runs call(driver) and returns its result; DRIVER_ERR_FAILED without the driver. The polling
// comes back on whichever way the call ends: one that throws fails the task it belongs to, not
// the device panel.
template <typename F>
int WithDriver(ICanvasServices& services, F&& call) {
    std::lock_guard g(services.DriverLock());
    CDriverApi* driver = services.Plugins().ctrlBridge;
    if (!driver) return DRIVER_ERR_FAILED;
    driver->EnablePolling(0);
    struct SPollingBack {
        CDriverApi* driver;
        ~SPollingBack() { driver->EnablePolling(1); }
    } back{driver};
    return call(*driver);
}

// The machine record as the controller holds it (the rotary's job needs the controller's own).
inline int ReadFactoryParamsChecked(ICanvasServices& services, SFactoryParam* param) {
    return WithDriver(services, [&](CDriverApi& d) { return d.ReadFactoryParams(param); });
}

}  // namespace canvas
