// A controller driver that does nothing and reports success for every call (the serial link
// answers with the port it was given). Test doubles derive from it and override what they record.
#pragma once

#include "interfaces/DriverApi.h"

namespace vltest {

// Every method ignores its arguments apart from SetSerialPortLink, and none writes through the
// pointers it is given, so a caller that reads PollLinkStatus, GetPosition or the Read methods
// gets back whatever it stored there before the call.
class NullDriver : public CDriverApi {
public:
    int Init(HWND, UINT, CLogApi*) override { return 0; }
    int SetNetworkLink(const char*) override { return 0; }
    // The port number comes back as the result, so a test can see which port the code under test
    // asked for; port 0 returns 0, as the other calls do.
    int SetSerialPortLink(unsigned short p) override { return p; }
    void SetSerialAutoLink() override {}
    int PollLinkStatus(int*, int*, SMachinePos*) override { return 0; }
    // EnablePolling keeps no state, so IsPollingEnabled returns 1 even after polling was switched
    // off with 0; a double that needs the switch to hold overrides both methods.
    void EnablePolling(int) override {}
    int IsPollingEnabled() override { return 1; }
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
    // No state links StartOrResume, Pause and Stop, so any order of calls returns 0.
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
    int ReadFactoryParams(SFactoryParam*) override { return 0; }
    int WriteFactoryParams(SFactoryParam*) override { return 0; }
    int ReadUserParams(SUserParam*) override { return 0; }
    int WriteUserParams(const SUserParam*) override { return 0; }
    // Both job writers return 0 without reading the pass book, path set or parameters and without
    // creating a file at the given path.
    int WriteJobFile(CPassBookApi*, SPathSet*, int, const SUserParam*, const char*) override { return 0; }
    int WriteJobFileOffline(CPassBookApi*, SPathSet*, int, const SUserParam*, const char*) override {
        return 0;
    }
    int DownloadJobFile(const char*) override { return 0; }
    int UploadDocument(const char*, int) override { return 0; }
    // ListDocuments leaves the list pointer and the count as the caller set them, and
    // FreeDocumentList frees nothing, so a caller that starts from null and zero sees an empty
    // list.
    int ListDocuments(SDocumentInfo**, int*) override { return 0; }
    int GetDocumentCount(int*, int*) override { return 0; }
    int GetDocumentTime(int, int*) override { return 0; }
    int FreeDocumentList(SDocumentInfo*) override { return 0; }
    int DeleteDocument(int) override { return 0; }
    int StartDocument(int) override { return 0; }
    int EstimateDocumentTime(int) override { return 0; }
    int SetCurrentDocument(int) override { return 0; }
    int RunCalibration(const char*) override { return 0; }
    int CreatePreviewBmp(const char*, const char*, int, int) override { return 0; }
    int UpgradeFirmware(const char*) override { return 0; }
    int ReadMachineInfo(SMachineInfo*) override { return 0; }
    int ResetTotals() override { return 0; }
    int GetFlashSpace(int*) override { return 0; }
    int ReadMachineState(SMachineState*) override { return 0; }
};

}  // namespace vltest
