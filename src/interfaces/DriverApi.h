// The controller driver's interface (CtrlBridge): link, status polling, jog and motion, job-file
// writing and download, controller documents, parameters, firmware and counters. Every other
// component reaches the laser controller only through this object.
//
// Results are EDRIVER_CODE values (SharedEnums.h) unless an operation says otherwise. Indices of
// documents are 0-based for the callers. Every operation opens the link at its start and closes it
// at its end; callers bracket their calls with EnablePolling(0) and EnablePolling(1).
// Slot order is binding (the plug-in is reached through this vtable).
#pragma once

#include "ParamRecords.h"
#include "PathModel.h"
#include "SharedEnums.h"
#include "WinTypes.h"

class CLogApi;
class CPassBookApi;

// Filled by the probes when the caller passes one; millimetres.
struct SMachinePos {
    double dX;        // head position, axis 1
    double dY;        // head position, axis 2
    double dOriginX;  // the controller's positioning point
    double dOriginY;
};

// The machine's state (ReadMachineState).
struct SMachineState {
    int nRunning;   // non-zero while a job runs
    int nPaused;    // non-zero while the running job is paused
    int nProgress;  // per mille of the running job done
    double dX;      // head position, mm
    double dY;
    int nLimits;  // edges of the work area that stopped the last jog: 1 X-, 2 X+, 4 Y-, 8 Y+; 0 none
};

// One controller document of a list (ListDocuments).
struct SDocumentInfo {
    char szName[65];  // zero-terminated, zero-filled before reading
    int nTime;        // work time as the controller reports it
};

// Counters and version of the controller (ReadMachineInfo).
struct SMachineInfo {
    int nWorkTime;   // total work time, seconds
    int nLaserTime;  // total laser-on time, seconds
    int nLengthX;    // total travel of the X axis
    int nLengthY;    // total travel of the Y axis
    char szVersion[64];
};

class CDriverApi {
public:
    virtual ~CDriverApi() = default;                            // 0
    virtual int Init(HWND host, UINT msgId, CLogApi* log) = 0;  // 1
    virtual int SetNetworkLink(const char* address) = 0;        // 2
    virtual int SetSerialPortLink(unsigned short port) = 0;     // 3: returns the port
    virtual void SetSerialAutoLink() = 0;                       // 4
    // Writes the link kind and online (1/0) and returns 1; returns 0 and writes nothing while
    // polling is disabled.
    virtual int PollLinkStatus(int* linkKind, int* online, SMachinePos* pos) = 0;  // 5
    // 0 waits for a running probe and keeps new probes out; 1 lets them run again. Disabling is
    // counted: polling runs again when every caller that disabled it has enabled it.
    virtual void EnablePolling(int enable) = 0;  // 6
    virtual int IsPollingEnabled() = 0;          // 7
    // Probes open and close the link themselves: DRIVER_ONLINE (1008) or DRIVER_ERR_FAILED.
    virtual int ProbeNetwork(const char* address, SMachinePos* pos) = 0;  // 8
    virtual int ProbeSerialPort(int port, SMachinePos* pos) = 0;          // 9
    virtual int ProbeSerialAuto(SMachinePos* pos) = 0;                    // 10

    // Jog keys of the controller's own panel; a release always sends the key-up.
    virtual int PressPanelKey0() = 0;    // 11
    virtual int ReleasePanelKey0() = 0;  // 12
    virtual int PressPanelKey1() = 0;    // 13
    virtual int ReleasePanelKey1() = 0;  // 14
    virtual int PressPanelKey2() = 0;    // 15
    virtual int ReleasePanelKey2() = 0;  // 16
    virtual int PressPanelKey3() = 0;    // 17
    virtual int ReleasePanelKey3() = 0;  // 18
    virtual int FocusZ() = 0;            // 19
    virtual int PressPanelKey5() = 0;    // 20
    virtual int ReleasePanelKey5() = 0;  // 21
    virtual int PressPanelKey4() = 0;    // 22
    virtual int ReleasePanelKey4() = 0;  // 23
    virtual int PressPanelKey9() = 0;    // 24

    virtual int StartOrResume() = 0;                                                    // 25
    virtual int Pause() = 0;                                                            // 26
    virtual int Stop() = 0;                                                             // 27
    virtual int MoveTo(double x, double y) = 0;                                         // 28
    virtual int MoveBy(double dx, double dy) = 0;                                       // 29
    virtual int Reserved30(int a, int b) = 0;                                           // 30
    virtual int Reserved31() = 0;                                                       // 31
    virtual int SetOriginHere() = 0;                                                    // 32
    virtual int HomeXY() = 0;                                                           // 33
    virtual int RunBox(double width, double height) = 0;                                // 34
    virtual int TraceBox(double width, double height, double speed, double power) = 0;  // 35
    virtual int GetPosition(double* x, double* y) = 0;                                  // 36
    virtual int Reserved37(int a) = 0;                                                  // 37
    virtual int Reserved38(int a) = 0;                                                  // 38

    virtual int ReadFactoryParams(SFactoryParam* param) = 0;   // 39
    virtual int WriteFactoryParams(SFactoryParam* param) = 0;  // 40
    virtual int ReadUserParams(SUserParam* param) = 0;         // 41
    virtual int WriteUserParams(const SUserParam* param) = 0;  // 42

    // Writes the controller job file of the chains and the live layer set to path.
    virtual int WriteJobFile(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                             const char* path) = 0;  // 43
    virtual int WriteJobFileOffline(CPassBookApi* layers, SPathSet* chains, int repeat,
                                    const SUserParam* user, const char* path) = 0;  // 44

    virtual int DownloadJobFile(const char* path) = 0;  // 45
    // Creates file with the bytes of document index.
    virtual int UploadDocument(const char* file, int index) = 0;  // 46
    // *list is made with new[] and freed with FreeDocumentList.
    virtual int ListDocuments(SDocumentInfo** list, int* count) = 0;  // 47
    virtual int GetDocumentCount(int* count, int* current) = 0;       // 48
    virtual int GetDocumentTime(int index, int* time) = 0;            // 49
    virtual int FreeDocumentList(SDocumentInfo* list) = 0;            // 50
    virtual int DeleteDocument(int index) = 0;                        // 51
    virtual int StartDocument(int index) = 0;                         // 52
    virtual int EstimateDocumentTime(int index) = 0;                  // 53
    virtual int SetCurrentDocument(int index) = 0;                    // 54
    virtual int RunCalibration(const char* path) = 0;                 // 55
    // Draws a job file as a bitmap file (width x height pixels); MotionKit's result.
    virtual int CreatePreviewBmp(const char* jobFile, const char* bmpFile, int width, int height) = 0;  // 56

    virtual int UpgradeFirmware(const char* file) = 0;    // 57
    virtual int ReadMachineInfo(SMachineInfo* info) = 0;  // 58
    virtual int ResetTotals() = 0;                        // 59
    virtual int GetFlashSpace(int* space) = 0;            // 60
    // Reads the machine's state over the link (the device panel shows it).
    virtual int ReadMachineState(SMachineState* state) = 0;  // 61
};
