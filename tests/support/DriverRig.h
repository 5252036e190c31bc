// The controller driver on a scripted library: the driver, its library, its log and the waits
// it asked for (which take no time).
#pragma once

#include <memory>
#include <vector>

#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "support/FakeMotionKit.h"
#include "support/RecordingLog.h"

namespace vltest {

struct DriverRig {
    FakeMotionKit* kit;
    RecordingLog log;
    std::vector<int> sleeps;
    std::unique_ptr<CCtrlBridgeIns> driver;
    DriverRig() {
        auto k = std::make_unique<FakeMotionKit>();
        kit = k.get();
        driver = std::make_unique<CCtrlBridgeIns>(std::move(k), [this](int ms) { sleeps.push_back(ms); });
        driver->Init(nullptr, 0, &log);
    }
    CCtrlBridgeIns& d() { return *driver; }
    FakeMotionKit& k() { return *kit; }
};

// The status the fake library answers: running or not, paused or not.
inline MK_STATUS Status(int running, int paused = 0) {
    MK_STATUS s{};
    s.nRunning = running;
    s.nPaused = paused;
    return s;
}

}  // namespace vltest
