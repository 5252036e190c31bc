// The driver on a scripted library: link handling, polling, result codes, log lines and the
// calls each operation makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Doubles.h"
#include "common/PluginLoader.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "platform/Files.h"
#include "support/DriverRig.h"
#include "support/TestSupport.h"

namespace {

using Rig = vltest::DriverRig;

using vltest::Status;

}  // namespace

// ---- link and polling ----

TEST(CtrlBridgeLink, NewDriverProbesTheAutomaticSerialPort) {
    Rig r;
    r.k().headX = 7;
    r.k().originY = 3;
    int kind = -1, online = -1;
    SMachinePos pos{};
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, &pos), 1);
    EXPECT_EQ(kind, LINK_SERIAL_AUTO);
    EXPECT_EQ(online, 1);
    EXPECT_EQ(r.k().calls.front(), "Open(0,0,)");
    EXPECT_EQ(r.k().calls.back(), "Close()");
    EXPECT_EQ(pos.dX, 7);
    EXPECT_EQ(pos.dOriginY, 3);
    r.k().Fail("Open", {MK_ERR_OPEN});
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, nullptr), 1);
    EXPECT_EQ(online, 0);

    r.d().SetNetworkLink("192.168.1.20");
    r.k().calls.clear();
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, nullptr), 1);
    EXPECT_EQ(kind, LINK_NETWORK);
    EXPECT_EQ(r.k().calls.front(), "Open(1,0,192.168.1.20)");
    // A text longer than the 16-character field is refused; the address stays.
    r.d().SetNetworkLink("1234567890.1234567890");
    r.k().calls.clear();
    r.d().ProbeNetwork("10.0.0.1", nullptr);
    r.d().PollLinkStatus(&kind, &online, nullptr);
    EXPECT_EQ(r.k().calls.back(), "Close()");
    EXPECT_EQ(r.k().Only({"Open"}).back(), "Open(1,0,192.168.1.20)");
    EXPECT_EQ(r.d().SetSerialPortLink(4), 4);
    EXPECT_EQ(r.d().ProbeSerialPort(4, nullptr), DRIVER_ONLINE);
    r.k().Fail("Open", {MK_ERR_OPEN});
    EXPECT_EQ(r.d().ProbeSerialAuto(nullptr), DRIVER_ERR_FAILED);
}

// Disabling is counted: two callers disable, so two enables are needed before polling resumes.
// While polling is off, the poll returns 0 and leaves kind and online at their sentinel 99.
TEST(CtrlBridgeLink, DisabledPollingIsCountedAndWritesNothing) {
    Rig r;
    r.d().EnablePolling(0);
    r.d().EnablePolling(0);  // a second caller
    int kind = 99, online = 99;
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, nullptr), 0);
    EXPECT_EQ(kind, 99);
    EXPECT_EQ(online, 99);
    EXPECT_EQ(r.d().IsPollingEnabled(), 0);
    r.d().EnablePolling(1);  // the first caller is done; the second is not
    EXPECT_EQ(r.d().IsPollingEnabled(), 0);
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, nullptr), 0);
    r.d().EnablePolling(1);
    EXPECT_EQ(r.d().IsPollingEnabled(), 1);
    r.d().EnablePolling(1);  // one enable too many does not count ahead
    r.d().EnablePolling(0);
    EXPECT_EQ(r.d().IsPollingEnabled(), 0);
    // None of the polls made while disabled reached the library, not even with an open.
    EXPECT_TRUE(r.k().calls.empty());
}

TEST(CtrlBridgeLink, PollDuringAnOperationNeverTouchesItsLink) {
    Rig r;
    int online = -1, kind = -1;
    int pollResult = -1;
    // The hook runs inside the driver's GetFlashSpace call, while that operation holds its open
    // link.
    r.k().onCall = [&](const std::string& name) {
        if (name != "GetFlashSpace") return;
        // From this thread (the operation's) and from the poller's own thread.
        pollResult = r.d().PollLinkStatus(&kind, &online, nullptr);
        // The second poll runs on a fresh thread that is joined at once, so it shares kind and
        // online without a race. Its result is not checked; the test checks only that it adds no
        // Open or Close.
        std::thread([&] { r.d().PollLinkStatus(&kind, &online, nullptr); }).join();
    };
    int space = 0;
    EXPECT_EQ(r.d().GetFlashSpace(&space), 0);
    EXPECT_EQ(pollResult, 1);
    EXPECT_EQ(online, 1);
    // One Open and one Close in total: both polls reported the operation's link as online instead
    // of opening one of their own.
    EXPECT_EQ(r.k().Count("Open"), 1);
    EXPECT_EQ(r.k().Count("Close"), 1);
    EXPECT_EQ(r.k().calls.back(), "Close()");
}

TEST(CtrlBridgeLink, DisablingWaitsForARunningProbe) {
    Rig r;
    // disabler holds the kernel thread id of the thread that calls EnablePolling(0), so the hook
    // can ask whether that thread is blocked.
    std::atomic<pid_t> disabler{0};
    std::atomic<bool> inside{false}, disabled{false}, closed{false}, returnedDuringProbe{false};
    r.k().onCall = [&](const std::string& name) {
        if (name == "Open") {
            inside = true;
            // The probe holds its link until the disabling call either blocks or returns.
            while (disabler == 0) std::this_thread::yield();
            while (!disabled && !vltest::ThreadBlocked(disabler)) std::this_thread::yield();
            // If the disabling call had returned while the probe still held its link, disabled
            // would already be true here and the expectation below fails.
            returnedDuringProbe = disabled.load();
        }
        if (name == "Close") closed = true;
    };
    std::thread poller([&] {
        int kind, online;
        r.d().PollLinkStatus(&kind, &online, nullptr);
    });
    while (!inside) std::this_thread::yield();
    bool closedFirst = false;
    std::thread([&] {
        disabler = gettid();
        r.d().EnablePolling(0);
        // This is read before disabled is set, so it shows that the probe's Close had already
        // happened by the time EnablePolling(0) returned.
        closedFirst = closed;
        disabled = true;
    }).join();
    poller.join();
    // r is destroyed after the locals the hook captures, so the hook is cleared before the test
    // ends.
    r.k().onCall = nullptr;
    EXPECT_FALSE(returnedDuringProbe);
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(r.d().IsPollingEnabled(), 0);
}

TEST(CtrlBridgeLink, NestedOperationReusesTheOpenLink) {
    Rig r;
    double x = 0, y = 0;
    int rc = -1;
    r.k().onCall = [&](const std::string& name) {
        // GetPosition runs while GetFlashSpace holds the link. It must succeed on that link and
        // leave the log line checked below.
        if (name == "GetFlashSpace") rc = r.d().GetPosition(&x, &y);
    };
    int space = 0;
    EXPECT_EQ(r.d().GetFlashSpace(&space), 0);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(r.log.Has("[Driver]通信已打开"));
    // A single Open shows the inner call did not open a second link.
    EXPECT_EQ(r.k().Count("Open"), 1);
    EXPECT_EQ(r.k().Count("Close"), 1);  // the inner operation left the link to the outer one
    EXPECT_EQ(r.k().calls.back(), "Close()");
}

TEST(CtrlBridgeLink, FailedOpenIsLoggedByLinkKind) {
    struct Case {
        std::function<void(CCtrlBridgeIns&)> setup;
        const char* text;
    };
    std::vector<Case> cases = {
        {[](CCtrlBridgeIns& d) { d.SetSerialPortLink(3); }, "[Driver]打开串口(3)失败"},
        {[](CCtrlBridgeIns& d) { d.SetNetworkLink("10.1.2.3"); }, "[Driver]打开网络(10.1.2.3)失败"},
        {[](CCtrlBridgeIns& d) { d.SetSerialAutoLink(); }, "[Driver]打开串口(自动)失败"},
    };
    // A fresh Rig per case keeps the log empty, so the one refused open must produce exactly one
    // line. That line is at error level, tagged with the driver's source name, and names the link
    // kind with its port or address.
    for (auto& c : cases) {
        Rig r;
        c.setup(r.d());
        r.k().Fail("Open", {MK_ERR_OPEN});
        double x, y;
        EXPECT_EQ(r.d().GetPosition(&x, &y), DRIVER_ERR_CONNECT);
        ASSERT_EQ(r.log.lines.size(), 1u);
        EXPECT_EQ(r.log.lines[0].text, c.text);
        EXPECT_EQ(r.log.lines[0].level, LOG_ERROR);
        EXPECT_EQ(r.log.lines[0].source, "src\\CtrlBridgeIns");
        // A refused open leaves the driver not connected.
        EXPECT_FALSE(r.d().Connected());
    }
    // Without a log nothing is written and nothing breaks.
    Rig quiet;
    // Init is given a null log pointer; the refused open then shows only in HomeXY's
    // DRIVER_ERR_CONNECT.
    quiet.d().Init(nullptr, 0, nullptr);
    quiet.k().Fail("Open", {MK_ERR_OPEN});
    EXPECT_EQ(quiet.d().HomeXY(), DRIVER_ERR_CONNECT);
}

// ---- panel keys, run control, motion ----

TEST(CtrlBridgeKeys, PressAndReleaseCodes) {
    Rig r;
    CCtrlBridgeIns& d = r.d();
    // Each press sends KeyDown with the key number plus 16 (key 0 gives 16, key 9 gives 25), and
    // each release sends KeyUp with the bare number. FocusZ and HomeXY follow the same open, call,
    // close shape.
    std::vector<std::pair<int (CCtrlBridgeIns::*)(), std::string>> keys = {
        {&CCtrlBridgeIns::PressPanelKey0, "KeyDown(16)"},
        {&CCtrlBridgeIns::ReleasePanelKey0, "KeyUp(0)"},
        {&CCtrlBridgeIns::PressPanelKey1, "KeyDown(17)"},
        {&CCtrlBridgeIns::ReleasePanelKey1, "KeyUp(1)"},
        {&CCtrlBridgeIns::PressPanelKey2, "KeyDown(18)"},
        {&CCtrlBridgeIns::ReleasePanelKey2, "KeyUp(2)"},
        {&CCtrlBridgeIns::PressPanelKey3, "KeyDown(19)"},
        {&CCtrlBridgeIns::ReleasePanelKey3, "KeyUp(3)"},
        {&CCtrlBridgeIns::PressPanelKey4, "KeyDown(20)"},
        {&CCtrlBridgeIns::ReleasePanelKey4, "KeyUp(4)"},
        {&CCtrlBridgeIns::PressPanelKey5, "KeyDown(21)"},
        {&CCtrlBridgeIns::ReleasePanelKey5, "KeyUp(5)"},
        {&CCtrlBridgeIns::PressPanelKey9, "KeyDown(25)"},
        {&CCtrlBridgeIns::FocusZ, "FocusZ()"},
        {&CCtrlBridgeIns::HomeXY, "HomeXY()"},
    };
    // The checked call must be the last one before Close; other calls may come between it and the
    // Open.
    for (auto& [op, call] : keys) {
        r.k().calls.clear();
        EXPECT_EQ((d.*op)(), 0) << call;
        EXPECT_EQ(r.k().calls.front(), "Open(0,0,)");
        EXPECT_EQ(r.k().calls[r.k().calls.size() - 2], call);
        EXPECT_EQ(r.k().calls.back(), "Close()");
    }
    r.k().calls.clear();
    // A release sets the engine speed to 100 straight after opening, before its KeyUp.
    d.ReleasePanelKey2();
    EXPECT_EQ(r.k().calls[1], "SetEngVel(100)");
}

TEST(CtrlBridgeKeys, ReleaseAlwaysSendsTheKeyUp) {
    Rig r;
    // A failed speed setting still lets the key-up go out, and the result reports the speed
    // failure.
    r.k().Fail("SetEngVel", {MK_ERR_FAILED});
    EXPECT_EQ(r.d().ReleasePanelKey1(), DRIVER_ERR_SET);
    EXPECT_EQ(r.k().Count("KeyUp(1)"), 1);
    EXPECT_TRUE(r.log.Has("[Driver]设置当前速度失败"));

    // A link that fails to open is tried again for the key-up.
    r.k().calls.clear();
    r.k().Fail("Open", {MK_ERR_OPEN, MK_ERR_OPEN});
    EXPECT_EQ(r.d().ReleasePanelKey3(), 0);
    EXPECT_EQ(r.k().Count("Open"), 3);
    EXPECT_EQ(r.k().Count("KeyUp(3)"), 1);

    // Only three failures are scripted, so a fourth open would succeed. DRIVER_ERR_CONNECT
    // therefore shows the release gives up after the third refused open.
    r.k().Fail("Open", {MK_ERR_OPEN, MK_ERR_OPEN, MK_ERR_OPEN});
    EXPECT_EQ(r.d().ReleasePanelKey3(), DRIVER_ERR_CONNECT);
    // Timeouts from the key calls themselves become DRIVER_ERR_FAILED for both press and release.
    r.k().Fail("KeyUp", {MK_ERR_TIMEOUT});
    EXPECT_EQ(r.d().ReleasePanelKey0(), DRIVER_ERR_FAILED);
    r.k().Fail("KeyDown", {MK_ERR_TIMEOUT});
    EXPECT_EQ(r.d().PressPanelKey0(), DRIVER_ERR_FAILED);
}

TEST(CtrlBridgeKeys, RunControlByStatus) {
    struct Case {
        int (CCtrlBridgeIns::*op)();
        MK_STATUS status;
        std::vector<std::string> calls;  // between the status read and the close
    };
    // With Status(0), StartOrResume starts the current document, read as 3. With Status(1, 1) it
    // resumes, and with Status(1, 0) it does nothing. Pause and Stop act only in the listed
    // states.
    std::vector<Case> cases = {
        {&CCtrlBridgeIns::StartOrResume, Status(0), {"GetCurFileIdx()", "StrtSelDocument(3)"}},
        {&CCtrlBridgeIns::StartOrResume, Status(1, 1), {"RestoreProcess()"}},
        {&CCtrlBridgeIns::StartOrResume, Status(1, 0), {}},
        {&CCtrlBridgeIns::Pause, Status(1, 0), {"PauseProcess()"}},
        {&CCtrlBridgeIns::Pause, Status(1, 1), {}},
        {&CCtrlBridgeIns::Pause, Status(0), {}},
        {&CCtrlBridgeIns::Stop, Status(1, 1), {"StopProcess()"}},
        {&CCtrlBridgeIns::Stop, Status(0), {}},
    };
    for (auto& c : cases) {
        Rig r;
        r.k().status = c.status;
        r.k().currentDoc = 3;
        EXPECT_EQ((r.d().*c.op)(), 0);
        // begin() + 2 skips the open and the status read, which must come first, and end() - 1
        // drops the final Close.
        std::vector<std::string> mid(r.k().calls.begin() + 2, r.k().calls.end() - 1);
        EXPECT_EQ(mid, c.calls);
    }
}

TEST(CtrlBridgeKeys, RunControlReportsTheControllersFailures) {
    struct Case {
        int (CCtrlBridgeIns::*op)();
        MK_STATUS status;
        const char* failing;
        int result;
        short code = MK_ERR_FAILED;  // the controller's answer to the failing call
    };
    // Each controller failure maps to a driver code. A refused start, resume, pause or stop gives
    // DRIVER_ERR_FAILED; a failed file index read gives DRIVER_ERR_READ; a failed status read
    // gives DRIVER_ERR_STATUS; an out-of-range start gives DRIVER_ERR_BOX_OUT_OF_PLATFORM.
    for (Case c : {Case{&CCtrlBridgeIns::StartOrResume, Status(0), "StrtSelDocument", DRIVER_ERR_FAILED},
                   // A job that leaves the work area: the frame code FaultBook shows.
                   Case{&CCtrlBridgeIns::StartOrResume, Status(0), "StrtSelDocument",
                        DRIVER_ERR_BOX_OUT_OF_PLATFORM, MK_ERR_OUT_OF_RANGE},
                   Case{&CCtrlBridgeIns::StartOrResume, Status(0), "GetCurFileIdx", DRIVER_ERR_READ},
                   Case{&CCtrlBridgeIns::StartOrResume, Status(1, 1), "RestoreProcess", DRIVER_ERR_FAILED},
                   Case{&CCtrlBridgeIns::Pause, Status(1), "PauseProcess", DRIVER_ERR_FAILED},
                   Case{&CCtrlBridgeIns::Stop, Status(1), "StopProcess", DRIVER_ERR_FAILED},
                   Case{&CCtrlBridgeIns::Stop, Status(1), "GetMachineStatus", DRIVER_ERR_STATUS}}) {
        Rig r;
        r.k().status = c.status;
        r.k().Fail(c.failing, {c.code});
        EXPECT_EQ((r.d().*c.op)(), c.result) << c.failing;
        // Even on failure the link is closed last, and the first log line carries the key module's
        // source name. at() throws, failing the test, if nothing was logged.
        EXPECT_EQ(r.k().calls.back(), "Close()");
        EXPECT_EQ(r.log.lines.at(0).source, "src\\CtrlBridgeIns_Key");
    }
}

TEST(CtrlBridgeMotion, MoveToMovesByTheDifferenceAtThePanelSpeed) {
    Rig r;
    r.k().headX = 4;
    r.k().headY = 5;
    r.k().panelSpeed = 80;
    // With the head at (4, 5), the move to (10, 20) is sent as one call with differences 10 - 4 =
    // 6 and 20 - 5 = 15, after the speed is set to the panel's 80.
    EXPECT_EQ(r.d().MoveTo(10, 20), 0);
    EXPECT_EQ(r.k().Only({"SetEngVel", "AxisMove"}),
              (std::vector<std::string>{"SetEngVel(80)", "AxisMove(5,6,15,2)"}));
    r.k().calls.clear();
    // MoveBy sends the offsets as given, one axis per call: axis 1 with -1.5, then axis 2 with 2.
    EXPECT_EQ(r.d().MoveBy(-1.5, 2), 0);
    EXPECT_EQ(r.k().Only({"AxisMove"}),
              (std::vector<std::string>{"AxisMove(1,-1.5,0,2)", "AxisMove(2,2,0,2)"}));

    struct Case {
        const char* failing;
        int result;
        const char* text;
    };
    // Each failing step gives its own code and log line. A failed speed set is DRIVER_ERR_SET
    // here, and a single scripted GetAxisPos failure hits the X read.
    for (Case c : {Case{"GetPanelVel", DRIVER_ERR_READ, "[Driver]读取面板速度失败"},
                   Case{"SetEngVel", DRIVER_ERR_SET, "[Driver]设置当前速度失败"},
                   Case{"AxisMove", DRIVER_ERR_FAILED, "[Driver]移到失败"},
                   Case{"GetAxisPos", DRIVER_ERR_READ, "[Driver]读取X坐标失败"}}) {
        Rig f;
        f.k().Fail(c.failing, {MK_ERR_FAILED});
        EXPECT_EQ(f.d().MoveTo(1, 1), c.result) << c.failing;
        EXPECT_TRUE(f.log.Has(c.text)) << c.failing;
        // After any of these failures the link is closed again.
        EXPECT_FALSE(f.d().Connected());
    }
    Rig m;
    // The first axis move succeeds and the second fails, so a half-done relative move still
    // reports DRIVER_ERR_FAILED.
    m.k().Fail("AxisMove", {0, MK_ERR_FAILED});
    EXPECT_EQ(m.d().MoveBy(1, 1), DRIVER_ERR_FAILED);
}

TEST(CtrlBridgeMotion, OriginHereAndPosition) {
    Rig r;
    r.k().headX = 12;
    r.k().headY = 34;
    // SetOriginHere reads both axes and writes them back as the positioning point (12, 34).
    EXPECT_EQ(r.d().SetOriginHere(), 0);
    EXPECT_EQ(r.k().Count("SetPositionPoint(12,34)"), 1);
    // Failing only the second axis read, Y, gives DRIVER_ERR_READ with the Y log line.
    r.k().Fail("GetAxisPos", {0, MK_ERR_FAILED});
    EXPECT_EQ(r.d().SetOriginHere(), DRIVER_ERR_READ);
    EXPECT_TRUE(r.log.Has("[Driver]读取Y坐标失败"));
    r.k().Fail("SetPositionPoint", {MK_ERR_FAILED});
    EXPECT_EQ(r.d().SetOriginHere(), DRIVER_ERR_SET);
    EXPECT_TRUE(r.log.Has("[Driver]设置定位点失败"));
    double x = 0, y = 0;
    r.k().Fail("GetAxisPos", {0, MK_ERR_FAILED});
    EXPECT_EQ(r.d().GetPosition(&x, &y), DRIVER_ERR_READ);
    // The scripted failure was used up by the previous call, so this read succeeds and returns the
    // head's Y.
    EXPECT_EQ(r.d().GetPosition(&x, &y), 0);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(r.d().Reserved30(1, 2), 0);
}

// The frame of a job: TraceBox's road with the laser at 0 and the panel's jog speed. A side the
// controller refuses as outside its work area is reported as such, and the sides run before it
// are run back with the laser off.
TEST(CtrlBridgeMotion, RunBoxTracesTheFrameWithTheLaserOff) {
    Rig r;
    // A frame with a zero or negative side is accepted without any library call, not even an open.
    EXPECT_EQ(r.d().RunBox(0, 10), 0);
    EXPECT_EQ(r.d().RunBox(10, -1), 0);
    EXPECT_TRUE(r.k().calls.empty());

    r.k().panelSpeed = 80;
    EXPECT_EQ(r.d().RunBox(30, 20), 0);
    // The frame is traced from the current point: +30 on axis 1, +20 on axis 2, then back by -30
    // and -20. Both power limits are set to 0, and the speed is read from the panel.
    EXPECT_EQ(r.k().Only({"GetPanelVel", "SetEngVel", "ExSet", "AxisMove"}),
              (std::vector<std::string>{"GetPanelVel()", "SetEngVel(80)", "ExSetMinPower(0,0,1)",
                                        "ExSetMaxPower(0,0,1)", "AxisMove(1,30,0,3)", "AxisMove(2,20,0,3)",
                                        "AxisMove(1,-30,0,3)", "AxisMove(2,-20,0,3)"}));

    r.k().calls.clear();
    // The first side succeeds and the second is refused as out of range. Only the first side is
    // run back, with 2 in place of 3 as the last AxisMove argument.
    r.k().Fail("AxisMove", {0, MK_ERR_OUT_OF_RANGE});
    EXPECT_EQ(r.d().RunBox(30, 20), DRIVER_ERR_BOX_OUT_OF_PLATFORM);
    EXPECT_EQ(r.k().Only({"AxisMove"}),
              (std::vector<std::string>{"AxisMove(1,30,0,3)", "AxisMove(2,20,0,3)", "AxisMove(1,-30,0,2)"}));
    EXPECT_TRUE(r.log.Has("[Driver]边框超出幅面"));

    // With Status(1), RunBox refuses with DRIVER_ERR_RUNNING.
    r.k().status = Status(1);
    EXPECT_EQ(r.d().RunBox(30, 20), DRIVER_ERR_RUNNING);
    r.k().status = Status(0);
    r.k().Fail("GetPanelVel", {MK_ERR_FAILED});
    EXPECT_EQ(r.d().RunBox(30, 20), DRIVER_ERR_READ);
    EXPECT_TRUE(r.log.Has("[Driver]读取面板速度失败"));
}

TEST(CtrlBridgeMotion, TraceBox) {
    Rig r;
    // The first two arguments are the sides; zero or negative sides make no call.
    EXPECT_EQ(r.d().TraceBox(0, 10, 50, 5), 0);
    EXPECT_EQ(r.d().TraceBox(10, -1, 50, 5), 0);
    EXPECT_TRUE(r.k().calls.empty());

    // Unlike RunBox, the speed and both power limits come from the arguments: 50 and 5.
    EXPECT_EQ(r.d().TraceBox(30, 20, 50, 5), 0);
    EXPECT_EQ(r.k().Only({"SetEngVel", "ExSet", "AxisMove"}),
              (std::vector<std::string>{"SetEngVel(50)", "ExSetMinPower(5,5,1)", "ExSetMaxPower(5,5,1)",
                                        "AxisMove(1,30,0,3)", "AxisMove(2,20,0,3)", "AxisMove(1,-30,0,3)",
                                        "AxisMove(2,-20,0,3)"}));

    r.k().status = Status(1);
    EXPECT_EQ(r.d().TraceBox(30, 20, 50, 5), DRIVER_ERR_RUNNING);
    EXPECT_TRUE(r.log.Has("[Driver]机器正在运行"));
    r.k().status = Status(0);
    r.k().Fail("GetMachineStatus", {MK_ERR_TIMEOUT});
    EXPECT_EQ(r.d().TraceBox(30, 20, 50, 5), DRIVER_ERR_STATUS);

    // A trace that fails half-way switches the laser off.
    r.k().calls.clear();
    // The second side fails, and the laser is then switched off with max power cleared before min
    // power, the reverse of the order in which they were set.
    r.k().Fail("AxisMove", {0, MK_ERR_FAILED});
    EXPECT_EQ(r.d().TraceBox(30, 20, 50, 5), DRIVER_ERR_FAILED);
    EXPECT_TRUE(r.log.Has("[Driver]移到失败"));
    auto power = r.k().Only({"ExSet"});
    ASSERT_EQ(power.size(), 4u);
    EXPECT_EQ(power[2], "ExSetMaxPower(0,0,1)");
    EXPECT_EQ(power[3], "ExSetMinPower(0,0,1)");
    // In TraceBox, a refused speed or max power setting is reported as DRIVER_ERR_FAILED, not
    // DRIVER_ERR_SET as in MoveTo.
    for (const char* failing : {"SetEngVel", "ExSetMaxPower"}) {
        Rig f;
        f.k().Fail(failing, {MK_ERR_FAILED});
        EXPECT_EQ(f.d().TraceBox(30, 20, 50, 5), DRIVER_ERR_FAILED) << failing;
    }
}

TEST(CtrlBridgeCounters, MachineInfoResetsFlashAndFirmware) {
    Rig r;
    SMachineInfo info{};
    // The fake's counters and version string come back unchanged in the info fields.
    EXPECT_EQ(r.d().ReadMachineInfo(&info), 0);
    EXPECT_EQ(info.nWorkTime, 3661);
    EXPECT_EQ(info.nLaserTime, 61);
    EXPECT_EQ(info.nLengthX, 1234);
    EXPECT_EQ(info.nLengthY, 567);
    EXPECT_STREQ(info.szVersion, "FAKE 1.0");
    struct Case {
        const char* failing;
        std::initializer_list<short> results;
        const char* text;
    };
    // Each read failure gives DRIVER_ERR_READ with its own log line. The length read is called for
    // X first and Y second, so {0, 1} fails only Y.
    for (Case c : {Case{"GetManiboardVer", {1}, "[Driver]读取版本号失败"},
                   Case{"GetTotalWorkTime", {1}, "[Driver]读取累计加工时间失败"},
                   Case{"GetTotalLaserWorkTime", {1}, "[Driver]读取累计出光时间失败"},
                   Case{"GetTotalWorkLength", {1}, "[Driver]读取累计行程(X)失败"},
                   Case{"GetTotalWorkLength", {0, 1}, "[Driver]读取累计行程(Y)失败"}}) {
        Rig f;
        f.k().Fail(c.failing, c.results);
        SMachineInfo i{};
        EXPECT_EQ(f.d().ReadMachineInfo(&i), DRIVER_ERR_READ) << c.text;
        EXPECT_TRUE(f.log.Has(c.text)) << c.text;
    }
    // The reset writes zero to the work, open and laser times and to the length of axis 1 and then
    // axis 2.
    EXPECT_EQ(r.d().ResetTotals(), 0);
    EXPECT_EQ(
        r.k().Only({"SetTotal"}),
        (std::vector<std::string>{"SetTotalWorkTime(0)", "SetTotalOpenTime(0)", "SetTotalLaserWorkTime(0)",
                                  "SetTotalWorkLength(1,0)", "SetTotalWorkLength(2,0)"}));
    // A failed reset write is reported as DRIVER_ERR_READ, with a log line naming the counter; for
    // the length, the line names the X axis.
    for (auto [failing, text] : {std::pair{"SetTotalOpenTime", "[Driver]设置累计开机时间失败"},
                                 std::pair{"SetTotalWorkLength", "[Driver]设置累计行程(X)失败"}}) {
        Rig f;
        f.k().Fail(failing, {1});
        EXPECT_EQ(f.d().ResetTotals(), DRIVER_ERR_READ);
        EXPECT_TRUE(f.log.Has(text));
    }
    int space = 0;
    EXPECT_EQ(r.d().GetFlashSpace(&space), 0);
    EXPECT_EQ(space, 4096);
    // A refused flash read gives DRIVER_ERR_READ with its log line.
    r.k().Fail("GetFlashSpace", {1});
    EXPECT_EQ(r.d().GetFlashSpace(&space), DRIVER_ERR_READ);
    EXPECT_TRUE(r.log.Has("[Driver]读取剩余空间失败"));
    EXPECT_EQ(r.d().UpgradeFirmware("/x.upd"), 0);
    // A refused upgrade gives DRIVER_ERR_FAILED.
    r.k().Fail("Upgrade", {MK_ERR_FAILED});
    EXPECT_EQ(r.d().UpgradeFirmware("/x.upd"), DRIVER_ERR_FAILED);
    EXPECT_TRUE(r.log.Has("[Driver]主板升级失败"));
}

// ---- the plug-in ----

TEST(CtrlBridgePlugin, LoadsByNameAndStartsWithItsDefaults) {
    vltest::ProgramFolder folder(std::vector<std::string>{});
    // The driver is loaded from its library by file name and used only through the CDriverApi
    // interface.
    auto* d = LoadInterfaceAs<CDriverApi>("CtrlBridge.dll", false);
    ASSERT_NE(d, nullptr);
    RecordingLog log;
    EXPECT_EQ(d->Init(nullptr, 1324, &log), 0);
    // Polling is on right after Init.
    EXPECT_EQ(d->IsPollingEnabled(), 1);
    EXPECT_EQ(d->SetSerialPortLink(7), 7);
    EXPECT_EQ(d->RunBox(0, 1), 0);  // no frame: the link is not even opened
    SDocumentInfo* none = nullptr;
    // Freeing a null document list is accepted and returns 0.
    EXPECT_EQ(d->FreeDocumentList(none), 0);
    // UnloadInterface returns 1 for the loaded driver.
    EXPECT_EQ(UnloadInterface(d), 1);
}
