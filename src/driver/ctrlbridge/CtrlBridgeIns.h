// CtrlBridge: the controller driver, CDriverApi on the controller library.
//
// Every operation that talks to the controller holds one internal recursive lock for its whole
// length, so operations from the canvas, PlantConfig and the device panel never interleave on
// the one link, and a status probe never opens or closes a link an operation holds. Polling
// disabled by several callers at once stays disabled until each of them has enabled it again.
// Waits go through an injectable sleep so tests run them in no time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>

#include "MotionKitApi.h"
#include "interfaces/DriverApi.h"

class CCtrlBridgeIns : public CDriverApi {
public:
    using SleepFn = std::function<void(int ms)>;

    // The plug-in's object: the MotionKit library and real sleeps.
    CCtrlBridgeIns();
    // Tests: a scripted library and a sleep of their own (null: no waiting at all).
    CCtrlBridgeIns(std::unique_ptr<IMotionKit> kit, SleepFn sleep);
    ~CCtrlBridgeIns() override;

    // The longest a time estimate or a calibration run waits for the controller, simulated or
    // not (the waits go through the sleep).
    static constexpr int kRunWaitLimitMs = 4 * 60 * 60 * 1000;
    // A document count above this is taken as a broken reply.
    static constexpr int kMaxDocuments = 10000;

    int Init(HWND host, UINT msgId, CLogApi* log) override;
    int SetNetworkLink(const char* address) override;
    int SetSerialPortLink(unsigned short port) override;
    void SetSerialAutoLink() override;
    int PollLinkStatus(int* linkKind, int* online, SMachinePos* pos) override;
    void EnablePolling(int enable) override;
    int IsPollingEnabled() override;
    int ProbeNetwork(const char* address, SMachinePos* pos) override;
    int ProbeSerialPort(int port, SMachinePos* pos) override;
    int ProbeSerialAuto(SMachinePos* pos) override;

    int PressPanelKey0() override { return PressKey(16); }
    int ReleasePanelKey0() override { return ReleaseKey(0); }
    int PressPanelKey1() override { return PressKey(17); }
    int ReleasePanelKey1() override { return ReleaseKey(1); }
    int PressPanelKey2() override { return PressKey(18); }
    int ReleasePanelKey2() override { return ReleaseKey(2); }
    int PressPanelKey3() override { return PressKey(19); }
    int ReleasePanelKey3() override { return ReleaseKey(3); }
    int FocusZ() override;
    int PressPanelKey5() override { return PressKey(21); }
    int ReleasePanelKey5() override { return ReleaseKey(5); }
    int PressPanelKey4() override { return PressKey(20); }
    int ReleasePanelKey4() override { return ReleaseKey(4); }
    int PressPanelKey9() override { return PressKey(25); }

    int StartOrResume() override;
    int Pause() override;
    int Stop() override;
    int MoveTo(double x, double y) override;
    int MoveBy(double dx, double dy) override;
    int Reserved30(int, int) override { return 0; }
    int Reserved31() override { return 0; }
    int SetOriginHere() override;
    int HomeXY() override;
    // The frame of a job (width x height mm from where the head stands) run with the laser off at
    // the jog (panel) speed: TraceBox's moves at power 0. 0 and nothing for a size of 0 or less;
    // DRIVER_ERR_BOX_OUT_OF_PLATFORM when the controller finds the frame leaves its work area (the
    // head is brought back to where it stood).
    int RunBox(double width, double height) override;
    // The frame at speed and power; a frame the controller finds outside its work area gives
    // DRIVER_ERR_BOX_OUT_OF_PLATFORM as RunBox does, every other failure DRIVER_ERR_FAILED.
    int TraceBox(double width, double height, double speed, double power) override;
    int GetPosition(double* x, double* y) override;
    int Reserved37(int) override { return 0; }
    int Reserved38(int) override { return 0; }

    int ReadFactoryParams(SFactoryParam* param) override;
    int WriteFactoryParams(SFactoryParam* param) override;
    int ReadUserParams(SUserParam* param) override;
    int WriteUserParams(const SUserParam* param) override;

    int WriteJobFile(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                     const char* path) override;
    int WriteJobFileOffline(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                            const char* path) override;

    int DownloadJobFile(const char* path) override;
    int UploadDocument(const char* file, int index) override;
    int ListDocuments(SDocumentInfo** list, int* count) override;
    int GetDocumentCount(int* count, int* current) override;
    int GetDocumentTime(int index, int* time) override;
    int FreeDocumentList(SDocumentInfo* list) override;
    int DeleteDocument(int index) override;
    int StartDocument(int index) override;
    int EstimateDocumentTime(int index) override;
    int SetCurrentDocument(int index) override;
    int RunCalibration(const char* path) override;
    int CreatePreviewBmp(const char* jobFile, const char* bmpFile, int width, int height) override;

    int UpgradeFirmware(const char* file) override;
    int ReadMachineInfo(SMachineInfo* info) override;
    int ResetTotals() override;
    int GetFlashSpace(int* space) override;
    int ReadMachineState(SMachineState* state) override;

    // State for tests.
    int LinkKind() const { return linkKind_; }
    bool Connected() const { return connected_; }
    bool ParamsUploaded() const { return paramsUploaded_; }

private:
    int ReadHeadPosition(double* x, double* y);
    int UsePanelSpeed();
    // TraceBox's road on the open link after its status check.
    int TraceFrame(double width, double height, double speed, double power);
    // Starts document index (1-based, as the library counts); logs a failure. A job that does
    // not fit the work area gives DRIVER_ERR_BOX_OUT_OF_PLATFORM, other failures DRIVER_ERR_FAILED.
    int StartSelected(int index, const char* source, int line);
    using Lock = std::unique_lock<std::recursive_timed_mutex>;

    // Runs op on the open link and returns its result. The operation lock is held for op's whole
    // length; the link is opened (or the one an outer operation holds is shared), tried up to
    // `attempts` times 50 ms apart, and when it does not open op is skipped and the connect error
    // (logged at the caller's line under `source`) returned. The link closes when op returns.
    template <class Op>
    int OnLink(const char* source, Op&& op, int attempts = 1,
               std::source_location where = std::source_location::current()) {
        Lock lock(opLock_);
        int rc = DRIVER_ERR_CONNECT;
        for (int attempt = 0; attempt < attempts && rc != 0; ++attempt) {
            if (attempt > 0) Sleep(50);
            rc = Connect(source, static_cast<int>(where.line()));
        }
        if (rc != 0) return rc;
        struct Session {
            CCtrlBridgeIns& driver;
            ~Session() { driver.Disconnect(); }
        } session{*this};
        return op();
    }

    // Link use: Connect opens (or reuses) the link, Disconnect closes it.
    int Connect(const char* source, int line);
    void Disconnect();
    int Probe(int kind, int port, const char* address, SMachinePos* pos);
    // Status check of downloads, starts, estimates and frame traces: 0, 1010 or 1004 (the link
    // is left open; the caller closes it).
    // Reads the controller status into st; logs and returns DRIVER_ERR_STATUS when it fails.
    int ReadStatus(MK_STATUS& st, const char* source, int line);
    int CheckStatus(const char* source, int line);
    int PressKey(int code);
    int ReleaseKey(int number);
    int WriteJob(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                 const char* path);
    // Waits until a job or calculation the controller started has run to its end: status read
    // every second, "running" seen before "idle" (or idle for three reads in a row).
    int WaitUntilIdle(const char* source, int line, const char* readFailText, bool logThirdFailure);
    int UploadParams();
    int DownloadParams();
    // The parameter records (CtrlBridgeIns_Param.cpp), each through its one transfer: a read
    // uploads the tables and runs the transfer with its read rules on a copy, which replaces the
    // record when whole; a write runs `before` on the open link, the transfer and the download.
    template <class Rec, class Transfer>
    int ReadRecord(Rec* param, Transfer transfer);
    template <class Rec, class Transfer, class Before>
    int WriteRecord(Rec* param, Transfer transfer, Before before);
    void Sleep(int ms);

    void Log(int level, const char* source, int line, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));

    std::unique_ptr<IMotionKit> kit_;
    SleepFn sleep_;
    std::recursive_timed_mutex opLock_;

    HWND host_ = nullptr;
    UINT msgId_ = 0;
    CLogApi* log_ = nullptr;
    unsigned short serialPort_ = 0;
    char address_[16] = {};
    std::atomic<int> linkKind_{LINK_SERIAL_AUTO};
    bool paramsUploaded_ = false;
    std::atomic<bool> connected_{false};
    int connectDepth_ = 0;  // operations on this thread sharing the open link

    std::mutex pollMutex_;
    std::condition_variable pollCv_;
    int pollDisabled_ = 0;  // callers that disabled polling and have not enabled it again
    bool probeRunning_ = false;
    std::atomic<int> lastOnline_{0};
};

// Source names of the log lines.
#define CB_SRC_LINK "src\\CtrlBridgeIns"
#define CB_SRC_DOC "src\\CtrlBridgeIns_Doc"
#define CB_SRC_KEY "src\\CtrlBridgeIns_Key"
#define CB_SRC_PARAM "src\\CtrlBridgeIns_Param"
