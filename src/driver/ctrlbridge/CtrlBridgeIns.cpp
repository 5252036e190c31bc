// The driver object: link settings, connecting, status polling, probes, logging, panel keys,
// motion, frame trace and counters.
#include "CtrlBridgeIns.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "interfaces/LogApi.h"
#include "platform/ThreadSanitizer.h"
#include "platform/Utf8.h"

// The plug-in's constructor delegates to the injectable one, so the real library and a thread
// sleep use the same members that test objects use.
CCtrlBridgeIns::CCtrlBridgeIns()
    : CCtrlBridgeIns(NewMotionKitLibrary(),
                     [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

CCtrlBridgeIns::CCtrlBridgeIns(std::unique_ptr<IMotionKit> kit, SleepFn sleep)
    : kit_(std::move(kit)), sleep_(std::move(sleep)) {}

// Taking the operation lock first makes destruction wait for an operation still running on another
// thread. The link is closed only when an operation left it open.
CCtrlBridgeIns::~CCtrlBridgeIns() {
    Lock lock(opLock_);
    if (connected_) kit_->Close();
}

void CCtrlBridgeIns::Sleep(int ms) {
    // With a null sleep, every wait in the driver returns at once, including the 50 ms connect
    // retries and the one-second status reads.
    if (sleep_) sleep_(ms);
}

void CCtrlBridgeIns::Log(int level, const char* source, int line, const char* fmt, ...) {
    // Until Init supplies a log, every Log call returns here without formatting anything.
    if (!log_) return;
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // A line the log's 256-byte buffer cannot hold is cut on a character boundary.
    const std::string out = vl::Utf8CutBytes(std::string("[Driver]") + text, 255);
    log_->Write(level, out.c_str(), source, line);
}

// ---- link settings ----

int CCtrlBridgeIns::Init(HWND host, UINT msgId, CLogApi* log) {
    // Init only stores the values, takes no lock and always returns 0; the link is opened later,
    // once per operation.
    host_ = host;
    msgId_ = msgId;
    log_ = log;
    return 0;
}

int CCtrlBridgeIns::SetNetworkLink(const char* address) {
    Lock lock(opLock_);
    // The link kind switches to network even when the text below is refused, so the next connect
    // uses whichever address was stored last.
    linkKind_ = LINK_NETWORK;
    // A text that does not fit the 16-character field is refused; the old address stays.
    if (address && std::strlen(address) < sizeof address_) {
        std::memset(address_, 0, sizeof address_);
        std::memcpy(address_, address, std::strlen(address));
    }
    return 0;
}

int CCtrlBridgeIns::SetSerialPortLink(unsigned short port) {
    Lock lock(opLock_);
    linkKind_ = LINK_SERIAL_PORT;
    serialPort_ = port;
    // The port number itself is returned, not 0.
    return port;
}

void CCtrlBridgeIns::SetSerialAutoLink() {
    Lock lock(opLock_);
    linkKind_ = LINK_SERIAL_AUTO;
}

// ---- connecting ----

int CCtrlBridgeIns::Connect(const char* source, int line) {
    // Connect takes no lock; callers reach it through OnLink, which holds the operation lock, so a
    // link that is already connected belongs to an outer operation on this thread. That case logs
    // an error line but succeeds, and only raises the depth that Disconnect counts down.
    if (connected_) {
        Log(LOG_ERROR, source, line, "通信已打开");
        ++connectDepth_;
        return 0;
    }
    short r;
    // Open takes 1 with the stored address for the network, 0 with the stored port for a serial
    // port, and 0 with port 0 and an empty text for the automatic search.
    switch (linkKind_) {
        case LINK_NETWORK:
            r = kit_->Open(1, 0, address_);
            break;
        case LINK_SERIAL_PORT:
            r = kit_->Open(0, serialPort_, "");
            break;
        default:
            r = kit_->Open(0, 0, "");
            break;
    }
    // A failed open leaves connected_ false and the depth unchanged, so no Disconnect is owed;
    // OnLink returns before it builds its closing guard.
    if (r != 0) {
        switch (linkKind_) {
            case LINK_NETWORK:
                Log(LOG_ERROR, source, line, "打开网络(%s)失败", address_);
                break;
            case LINK_SERIAL_PORT:
                Log(LOG_ERROR, source, line, "打开串口(%d)失败", serialPort_);
                break;
            default:
                Log(LOG_ERROR, source, line, "打开串口(自动)失败");
                break;
        }
        return DRIVER_ERR_CONNECT;
    }
    connected_ = true;
    connectDepth_ = 1;
    return 0;
}

void CCtrlBridgeIns::Disconnect() {
    // An operation nested in another one leaves the link to the outer one.
    if (connectDepth_ > 1) {
        --connectDepth_;
        return;
    }
    kit_->Close();
    connected_ = false;
    connectDepth_ = 0;
}

int CCtrlBridgeIns::ReadStatus(MK_STATUS& st, const char* source, int line) {
    if (kit_->GetMachineStatus(&st) != 0) {
        Log(LOG_ERROR, source, line, "MK_GetMachineStauts失败");
        return DRIVER_ERR_STATUS;
    }
    return 0;
}

int CCtrlBridgeIns::CheckStatus(const char* source, int line) {
    MK_STATUS st{};
    if (int rc = ReadStatus(st, source, line)) return rc;
    // Only the running flag is checked, so a paused job still counts as running and blocks the
    // caller.
    if (st.nRunning) {
        Log(LOG_ERROR, source, line, "机器正在运行");
        return DRIVER_ERR_RUNNING;
    }
    return 0;
}

// ---- probes and polling ----

int CCtrlBridgeIns::Probe(int kind, int port, const char* address, SMachinePos* pos) {
    // The lock is recursive: the thread already inside an operation passes straight through, while
    // any other thread waits until that operation ends.
    Lock lock(opLock_);
    if (connected_) {
        // Called from inside an operation on this thread: the link is open and in use; it
        // answers, and it must stay open.
        if (pos) {
            // The position reads are not checked. The result depends only on whether Open
            // answered, and pos may keep partial values.
            kit_->GetPositionPoint(&pos->dOriginX, &pos->dOriginY);
            kit_->GetAxisPos(1, &pos->dX);
            kit_->GetAxisPos(2, &pos->dY);
        }
        return DRIVER_ONLINE;
    }
    // This open uses the arguments given, not the stored link settings, and never sets connected_,
    // so Connect and Disconnect never see it.
    if (kit_->Open(kind, port, address ? address : "") != 0) return DRIVER_ERR_FAILED;
    if (pos) {
        kit_->GetPositionPoint(&pos->dOriginX, &pos->dOriginY);
        kit_->GetAxisPos(1, &pos->dX);
        kit_->GetAxisPos(2, &pos->dY);
    }
    kit_->Close();
    return DRIVER_ONLINE;
}

int CCtrlBridgeIns::ProbeNetwork(const char* address, SMachinePos* pos) {
    return Probe(1, 0, address, pos);
}
int CCtrlBridgeIns::ProbeSerialPort(int port, SMachinePos* pos) {
    return Probe(0, port, "", pos);
}
int CCtrlBridgeIns::ProbeSerialAuto(SMachinePos* pos) {
    return Probe(0, 0, "", pos);
}

int CCtrlBridgeIns::PollLinkStatus(int* linkKind, int* online, SMachinePos* pos) {
    {
        // pollMutex_ guards only the disable count and the probe flag. It is held briefly, so
        // EnablePolling never waits behind the 200 ms lock attempt.
        std::lock_guard g(pollMutex_);
        // While any caller has polling disabled, the call returns 0 and writes none of the
        // outputs.
        if (pollDisabled_ > 0) return 0;
        if (linkKind) *linkKind = linkKind_;
        if (connected_) {
            if (online) *online = 1;
            return 1;
        }
        // The flag is set under pollMutex_, so a concurrent EnablePolling(0) waits for this probe
        // to finish before it returns.
        probeRunning_ = true;
    }
    // The last probe's answer is the fallback when the lock cannot be had and no link is open; pos
    // is then left untouched.
    int result = lastOnline_;
    // An operation that did not disable polling may hold the link: never probe through it.
    Lock lock(opLock_, std::defer_lock);
#ifdef VL_THREAD_SANITIZER
    // The sanitizer follows a timed lock only by the system clock (the steady one's call is not
    // intercepted): the same wait, so that it sees the lock taken.
    const bool locked =
        lock.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(200));
#else
    const bool locked = lock.try_lock_for(std::chrono::milliseconds(200));
#endif
    if (locked) {
        if (connected_) {
            result = 1;
        } else {
            // The address is copied under the operation lock, the same lock SetNetworkLink takes,
            // so the probe sees one whole address.
            char address[sizeof address_];
            std::memcpy(address, address_, sizeof address);
            int r;
            switch (linkKind_) {
                case LINK_SERIAL_PORT:
                    r = ProbeSerialPort(serialPort_, pos);
                    break;
                case LINK_NETWORK:
                    r = ProbeNetwork(address, pos);
                    break;
                default:
                    r = ProbeSerialAuto(pos);
                    break;
            }
            result = (r == DRIVER_ONLINE) ? 1 : 0;
            // Only a real probe updates lastOnline_; the connected cases do not.
            lastOnline_ = result;
        }
        lock.unlock();
    } else if (connected_) {
        result = 1;
    }
    {
        std::lock_guard g(pollMutex_);
        // The flag is cleared and signalled after the operation lock is released, so a thread
        // waiting in EnablePolling wakes only once the probe is over.
        probeRunning_ = false;
    }
    pollCv_.notify_all();
    if (online) *online = result;
    return 1;
}

void CCtrlBridgeIns::EnablePolling(int enable) {
    std::unique_lock g(pollMutex_);
    // Because it first waits out a running probe, a disabling call guarantees on return that no
    // probe runs until polling is enabled again.
    pollCv_.wait(g, [this] { return !probeRunning_; });
    if (enable) {
        // Enabling at a count of 0 leaves it at 0. Example: two disables make 2, one enable makes
        // 1, and polling stays off until a second enable.
        if (pollDisabled_ > 0) --pollDisabled_;
    } else {
        ++pollDisabled_;
    }
}

int CCtrlBridgeIns::IsPollingEnabled() {
    std::lock_guard g(pollMutex_);
    return pollDisabled_ == 0 ? 1 : 0;
}

// ---- panel keys ----

int CCtrlBridgeIns::PressKey(int code) {
    // The library key code is taken here; the header maps panel key n to code 16 + n. Only one
    // connect attempt is made.
    return OnLink(CB_SRC_LINK, [&]() -> int {
        if (kit_->KeyDown(code) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "按键(%d)失败", code);
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

// The 50 ms retries mean a link that opens within about 100 ms still gets the key-up.
int CCtrlBridgeIns::ReleaseKey(int number) {
    // A key that stays down keeps the head moving: the key-up goes out whatever else fails,
    // and a link that does not open at once is tried again.
    return OnLink(
        CB_SRC_LINK,
        [&]() -> int {
            // The speed is set to 100.0 before the key goes up. A speed failure is kept as the
            // result but does not stop the key-up.
            int result = 0;
            if (kit_->SetEngVel(100.0) != 0) {
                Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置当前速度失败");
                result = DRIVER_ERR_SET;
            }
            if (kit_->KeyUp(number) != 0) {
                Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "松开按键(%d)失败", number);
                // The first failure wins: a key-up failure is reported only when setting the speed
                // succeeded.
                if (result == 0) result = DRIVER_ERR_FAILED;
            }
            return result;
        },
        3);
}

int CCtrlBridgeIns::FocusZ() {
    return OnLink(CB_SRC_LINK, [&] { return kit_->FocusZ() == 0 ? 0 : DRIVER_ERR_FAILED; });
}

int CCtrlBridgeIns::HomeXY() {
    return OnLink(CB_SRC_LINK, [&] { return kit_->HomeXY() == 0 ? 0 : DRIVER_ERR_FAILED; });
}

// ---- run control ----

int CCtrlBridgeIns::StartOrResume() {
    // One status read picks the case: running and paused resumes, idle starts the controller's
    // current document, and running without pause does nothing and returns 0.
    return OnLink(CB_SRC_KEY, [&]() -> int {
        MK_STATUS st{};
        if (int rc = ReadStatus(st, CB_SRC_KEY, __LINE__)) return rc;
        if (st.nRunning && st.nPaused) {
            if (kit_->RestoreProcess() != 0) {
                Log(LOG_ERROR, CB_SRC_KEY, __LINE__, "MK_RestoreProcess失败");
                return DRIVER_ERR_FAILED;
            }
        } else if (!st.nRunning) {
            int index = 0;
            // The index is passed on as read, in the library's 1-based counting that StartSelected
            // expects.
            if (kit_->GetCurFileIdx(&index) != 0) {
                Log(LOG_ERROR, CB_SRC_KEY, __LINE__, "MK_GetCurFileIdx失败");
                return DRIVER_ERR_READ;
            }
            return StartSelected(index, CB_SRC_KEY, __LINE__);
        }
        return 0;
    });
}

int CCtrlBridgeIns::StartSelected(int index, const char* source, int line) {
    const short r = kit_->StrtSelDocument(index);
    if (r == 0) return 0;
    if (r == MK_ERR_OUT_OF_RANGE) {
        // The controller refuses a job that leaves its work area; the operator is told so.
        Log(LOG_ERROR, source, line, "加工范围超出幅面");
        return DRIVER_ERR_BOX_OUT_OF_PLATFORM;
    }
    Log(LOG_ERROR, source, line, "MK_StrtSelDocument失败");
    return DRIVER_ERR_FAILED;
}

int CCtrlBridgeIns::Pause() {
    return OnLink(CB_SRC_KEY, [&]() -> int {
        MK_STATUS st{};
        if (int rc = ReadStatus(st, CB_SRC_KEY, __LINE__)) return rc;
        // The pause is sent only for a running, unpaused job; an idle or already paused machine
        // gives 0 without a call.
        if (st.nRunning && !st.nPaused && kit_->PauseProcess() != 0) {
            Log(LOG_ERROR, CB_SRC_KEY, __LINE__, "MK_PauseProcess失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

int CCtrlBridgeIns::Stop() {
    return OnLink(CB_SRC_KEY, [&]() -> int {
        MK_STATUS st{};
        if (int rc = ReadStatus(st, CB_SRC_KEY, __LINE__)) return rc;
        if (st.nRunning && kit_->StopProcess() != 0) {
            Log(LOG_ERROR, CB_SRC_KEY, __LINE__, "MK_StopProcess失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

// ---- motion ----

// Both run on an open link.
int CCtrlBridgeIns::ReadHeadPosition(double* x, double* y) {
    // Axis 1 is X and axis 2 is Y throughout; when the Y read fails, *x has already been written.
    if (kit_->GetAxisPos(1, x) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取X坐标失败");
        return DRIVER_ERR_READ;
    }
    if (kit_->GetAxisPos(2, y) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取Y坐标失败");
        return DRIVER_ERR_READ;
    }
    return 0;
}

int CCtrlBridgeIns::UsePanelSpeed() {
    double speed = 0;
    // The panel (jog) speed becomes the working speed, so the moves that follow run at it.
    if (kit_->GetPanelVel(&speed) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取面板速度失败");
        return DRIVER_ERR_READ;
    }
    if (kit_->SetEngVel(speed) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置当前速度失败");
        return DRIVER_ERR_SET;
    }
    return 0;
}

int CCtrlBridgeIns::GetPosition(double* x, double* y) {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        double px = 0, py = 0;
        // The outputs are written only after both axes were read, and either pointer may be null.
        if (int rc = ReadHeadPosition(&px, &py); rc != 0) return rc;
        if (x) *x = px;
        if (y) *y = py;
        return 0;
    });
}

int CCtrlBridgeIns::MoveTo(double x, double y) {
    // The lock spans the position read and the move, so no other thread's operation can move the
    // head between them. Each step still opens and closes its own link.
    Lock lock(opLock_);
    double hx = 0, hy = 0;
    int rc = GetPosition(&hx, &hy);
    if (rc != 0) return rc;
    return OnLink(CB_SRC_LINK, [&]() -> int {
        if (int speedRc = UsePanelSpeed(); speedRc != 0) return speedRc;
        // The move is relative. Example: a head at (10, 20) and a target of (50, 5) give a move by
        // (40, -15).
        if (kit_->AxisMove(5, x - hx, y - hy, 2) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "移到失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

int CCtrlBridgeIns::MoveBy(double dx, double dy) {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        if (int speedRc = UsePanelSpeed(); speedRc != 0) return speedRc;
        // The X move goes first, and the Y move is not sent when X fails. When only Y fails, the X
        // move has already run.
        if (kit_->AxisMove(1, dx, 0, 2) != 0 || kit_->AxisMove(2, dy, 0, 2) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "移到失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}

int CCtrlBridgeIns::SetOriginHere() {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        double x = 0, y = 0;
        if (int rc = ReadHeadPosition(&x, &y); rc != 0) return rc;
        if (kit_->SetPositionPoint(x, y) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置定位点失败");
            return DRIVER_ERR_SET;
        }
        return 0;
    });
}

int CCtrlBridgeIns::TraceFrame(double width, double height, double speed, double power) {
    // An open link is needed. A speed failure returns before the power is touched, so there is
    // nothing to switch off.
    if (kit_->SetEngVel(speed) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置速度失败");
        return DRIVER_ERR_FAILED;
    }
    // A trace that stops half-way must not leave the laser at the trace power.
    auto laserOff = [&] {
        kit_->ExSetMaxPower(0, 0, 1);
        kit_->ExSetMinPower(0, 0, 1);
    };
    if (kit_->ExSetMinPower(power, power, 1) != 0 || kit_->ExSetMaxPower(power, power, 1) != 0) {
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置功率失败");
        laserOff();
        return DRIVER_ERR_FAILED;
    }
    // The sides run the rectangle from the head's position and back to it: +width on X, +height on
    // Y, -width, -height. Example: a 30 x 20 frame moves 30, 20, -30, -20.
    const struct {
        int axis;
        double by;
    } sides[] = {{1, width}, {2, height}, {1, -width}, {2, -height}};
    for (size_t i = 0; i < std::size(sides); ++i) {
        const short r = kit_->AxisMove(sides[i].axis, sides[i].by, 0, 3);
        if (r == 0) continue;
        laserOff();
        if (r == MK_ERR_OUT_OF_RANGE) {
            // The controller refused the side that leaves its work area before moving: the sides
            // already run are run back, laser off, so the head ends where it stood.
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "边框超出幅面");
            // Example: when the third side (i = 2) is refused, k runs 1 then 0, so a 30 x 20 frame
            // moves -20 on Y and then -30 on X. These return moves are not checked.
            for (size_t k = i; k-- > 0;) kit_->AxisMove(sides[k].axis, -sides[k].by, 0, 2);
            return DRIVER_ERR_BOX_OUT_OF_PLATFORM;
        }
        Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "移到失败");
        return DRIVER_ERR_FAILED;
    }
    return 0;
}

int CCtrlBridgeIns::TraceBox(double width, double height, double speed, double power) {
    // A size of zero or less returns 0 without opening the link.
    if (width <= 0 || height <= 0) return 0;
    return OnLink(CB_SRC_LINK, [&]() -> int {
        int rc = CheckStatus(CB_SRC_LINK, __LINE__);
        if (rc != 0) return rc;
        return TraceFrame(width, height, speed, power);
    });
}

int CCtrlBridgeIns::RunBox(double width, double height) {
    // Written as negated comparisons, the test also refuses a NaN width or height.
    if (!(width > 0) || !(height > 0)) return 0;
    return OnLink(CB_SRC_LINK, [&]() -> int {
        int rc = CheckStatus(CB_SRC_LINK, __LINE__);
        if (rc != 0) return rc;
        double speed = 0;
        if (kit_->GetPanelVel(&speed) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取面板速度失败");
            return DRIVER_ERR_READ;
        }
        // The frame runs at the panel speed with power 0, so nothing is cut.
        return TraceFrame(width, height, speed, 0.0);
    });
}

// ---- counters and firmware ----

int CCtrlBridgeIns::ReadMachineInfo(SMachineInfo* info) {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        SMachineInfo out{};
        // Starting from the caller's record keeps any fields the reads do not fill. The record is
        // written back only when every read succeeded, so a failure leaves it unchanged; a null
        // info still runs every read.
        if (info) out = *info;
        char version[MK_VERSION_SIZE] = {};
        if (kit_->GetManiboardVer(version) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取版本号失败");
            return DRIVER_ERR_READ;
        }
        std::memcpy(out.szVersion, version, sizeof out.szVersion);
        // A version that fills the field is cut at its last byte and terminated.
        out.szVersion[sizeof out.szVersion - 1] = 0;
        if (kit_->GetTotalWorkTime(&out.nWorkTime) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取累计加工时间失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->GetTotalLaserWorkTime(&out.nLaserTime) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取累计出光时间失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->GetTotalWorkLength(1, &out.nLengthX) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取累计行程(X)失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->GetTotalWorkLength(2, &out.nLengthY) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取累计行程(Y)失败");
            return DRIVER_ERR_READ;
        }
        if (info) *info = out;
        return 0;
    });
}

int CCtrlBridgeIns::ResetTotals() {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        // The counters are reset in turn; the first failure stops the sequence, and those already
        // reset stay at 0.
        if (kit_->SetTotalWorkTime(0) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置累计加工时间失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->SetTotalOpenTime(0) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置累计开机时间失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->SetTotalLaserWorkTime(0) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置累计出光时间失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->SetTotalWorkLength(1, 0) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置累计行程(X)失败");
            return DRIVER_ERR_READ;
        }
        if (kit_->SetTotalWorkLength(2, 0) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "设置累计行程(Y)失败");
            return DRIVER_ERR_READ;
        }
        return 0;
    });
}

int CCtrlBridgeIns::ReadMachineState(SMachineState* state) {
    if (!state) return DRIVER_ERR_FAILED;
    return OnLink(CB_SRC_LINK, [&]() -> int {
        MK_STATUS st{};
        if (int rc = ReadStatus(st, CB_SRC_LINK, __LINE__)) return rc;
        state->nRunning = st.nRunning ? 1 : 0;
        // Pause and progress are reported only for a running job; an idle machine reports 0 for
        // both, whatever the controller sends.
        state->nPaused = st.nRunning && st.nPaused ? 1 : 0;
        state->nProgress = st.nRunning ? st.nProgress : 0;
        state->dX = st.dX;
        state->dY = st.dY;
        state->nLimits = st.nLimits;
        return 0;
    });
}

int CCtrlBridgeIns::GetFlashSpace(int* space) {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        int v = 0;
        if (kit_->GetFlashSpace(&v) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "读取剩余空间失败");
            return DRIVER_ERR_READ;
        }
        if (space) *space = v;
        return 0;
    });
}

int CCtrlBridgeIns::UpgradeFirmware(const char* file) {
    return OnLink(CB_SRC_LINK, [&]() -> int {
        // A null file name still opens the link, and is logged as an upgrade failure.
        if (!file || kit_->Upgrade(file) != 0) {
            Log(LOG_ERROR, CB_SRC_LINK, __LINE__, "主板升级失败");
            return DRIVER_ERR_FAILED;
        }
        return 0;
    });
}
