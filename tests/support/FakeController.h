// A controller driver that keeps what a controller keeps: the factory record, the counters and
// the firmware. It counts its calls, checks that each runs inside EnablePolling(0) ... (1),
// fails the call named in `failing` with failCode and runs out of memory (throws std::bad_alloc)
// in the one named in `throwing`.
#pragma once

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "support/NullDriver.h"

namespace vltest {

class FakeController final : public NullDriver {
public:
    SFactoryParam stored;  // the controller's record
    SMachineInfo info{3600, 1800, 1000, 2000, "V1.0-test"};
    std::vector<std::string> calls;
    std::string failing;
    std::string throwing;
    int failCode = 1005;
    int pollingDepth = 0, outsidePolling = 0;
    std::string calibrated, upgraded;

    int Rec(const char* name) {
        if (pollingDepth >= 0) ++outsidePolling;
        calls.push_back(name);
        if (throwing == name) throw std::bad_alloc();
        return failing == name ? failCode : 0;
    }
    int ReadFactoryParams(SFactoryParam* p) override {
        int rc = Rec("ReadFactoryParams");
        if (rc == 0 && p) *p = stored;
        return rc;
    }
    int WriteFactoryParams(SFactoryParam* p) override {
        int rc = Rec("WriteFactoryParams");
        if (rc == 0 && p) stored = *p;
        return rc;
    }
    int RunCalibration(const char* path) override {
        int rc = Rec("RunCalibration");
        if (rc == 0) calibrated = path;
        return rc;
    }
    int UpgradeFirmware(const char* file) override {
        int rc = Rec("UpgradeFirmware");
        if (rc == 0) upgraded = file;
        return rc;
    }
    int ReadMachineInfo(SMachineInfo* i) override {
        int rc = Rec("ReadMachineInfo");
        if (rc == 0 && i) *i = info;
        return rc;
    }
    int ResetTotals() override {
        int rc = Rec("ResetTotals");
        if (rc == 0) info.nWorkTime = info.nLaserTime = info.nLengthX = info.nLengthY = 0;
        return rc;
    }
    void EnablePolling(int enable) override { pollingDepth += enable ? 1 : -1; }
    int IsPollingEnabled() override { return pollingDepth >= 0; }
};

}  // namespace vltest
