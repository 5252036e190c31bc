// A controller driver that keeps what a controller keeps: the factory record, the counters and
// the firmware. It counts its calls, checks that each runs inside EnablePolling(0) ... (1) and
// fails the call named in `failing` with failCode.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/DriverApi.h"

namespace vltest {

class FakeController final : public CDriverApi {
public:
    SFactoryParam stored;  // the controller's record
    SMachineInfo info{3600, 1800, 1000, 2000, "V1.0-test"};
    std::vector<std::string> calls;
    std::string failing;
    int failCode = 1005;
    int pollingDepth = 0, outsidePolling = 0;
    std::string calibrated, upgraded;

    int Rec(const char* name) {
        if (pollingDepth >= 0) ++outsidePolling;
        calls.push_back(name);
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

    int Init(HWND, UINT, CLogApi*) override { return 0; }
    int SetNetworkLink(const char*) override { return 0; }
    int SetSerialPortLink(unsigned short p) override { return p; }
    void SetSerialAutoLink() override {}
    int PollLinkStatus(int*, int*, SMachinePos*) override { return 0; }
    int ProbeNetwork(const char*, SMachinePos*) override { return 0; }
    int ProbeSerialPort(int, SMachinePos*) override { return 0; }
    int ProbeSerialAuto(SMachinePos*) override { return 0; }
    int PressPanelKey0() override { return 0; }
    int ReleasePanelKey0() override { return 0; }
    int PressPanelKey1() override { return 0; }
    int ReleasePanelKey1() override { return 0; }
    int PressPanelKey2() override { return 0; }
    int ReleasePanelKey2() override { return 0; }
    int PressPanelKey3() override { return 0; }
    int ReleasePanelKey3() override { return 0; }
    int FocusZ() override { return 0; }
    int PressPanelKey5() override { return 0; }
    int ReleasePanelKey5() override { return 0; }
    int PressPanelKey4() override { return 0; }
    int ReleasePanelKey4() override { return 0; }
    int PressPanelKey9() override { return 0; }
    int StartOrResume() override { return 0; }
    int Pause() override { return 0; }
    int Stop() override { return 0; }
    int MoveTo(double, double) override { return 0; }
    int MoveBy(double, double) override { return 0; }
    int Reserved30(int, int) override { return 0; }
    int Reserved31() override { return 0; }
    int SetOriginHere() override { return 0; }
    int HomeXY() override { return 0; }
    int RunBox(double, double) override { return 0; }
    int TraceBox(double, double, double, double) override { return 0; }
    int GetPosition(double*, double*) override { return 0; }
    int Reserved37(int) override { return 0; }
    int Reserved38(int) override { return 0; }
    int ReadUserParams(SUserParam*) override { return 0; }
    int WriteUserParams(const SUserParam*) override { return 0; }
    int WriteJobFile(CPassBookApi*, SPathSet*, int, const SUserParam*, const char*) override { return 0; }
    int WriteJobFileOffline(CPassBookApi*, SPathSet*, int, const SUserParam*, const char*) override {
        return 0;
    }
    int DownloadJobFile(const char*) override { return 0; }
    int UploadDocument(const char*, int) override { return 0; }
    int ListDocuments(SDocumentInfo**, int*) override { return 0; }
    int GetDocumentCount(int*, int*) override { return 0; }
    int GetDocumentTime(int, int*) override { return 0; }
    int FreeDocumentList(SDocumentInfo*) override { return 0; }
    int DeleteDocument(int) override { return 0; }
    int StartDocument(int) override { return 0; }
    int EstimateDocumentTime(int) override { return 0; }
    int SetCurrentDocument(int) override { return 0; }
    int CreatePreviewBmp(const char*, const char*, int, int) override { return 0; }
    int GetFlashSpace(int*) override { return 0; }
    int ReadMachineState(SMachineState*) override { return 0; }
};

}  // namespace vltest
