// The driver on the real library against the simulated controller, over loopback TCP and a
// pseudo-terminal. The driver's waits advance the controller's simulated time.
#include <gtest/gtest.h>

#include "Doubles.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/Protocol.h"
#include "outside/motionkit/SimFixture.h"
#include "platform/Files.h"

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;

struct SimRig {
    vltest::SimFixture f;
    RecordingLog log;
    std::unique_ptr<CCtrlBridgeIns> driver;
    int slept = 0;
    explicit SimRig(bool pty = false) : f(pty) {
        driver = std::make_unique<CCtrlBridgeIns>(NewMotionKitLibrary(), [this](int ms) {
            slept += ms;
            f.sim.Advance(ms);
        });
        driver->Init(nullptr, 0, &log);
        driver->SetNetworkLink("127.0.0.1");
    }
    CCtrlBridgeIns& d() { return *driver; }
    // A job of two layers written by the driver, ready to download.
    std::string WriteJob(const std::string& name, CCtrlBridgeIns& drv) {
        FakeLayers layers;
        layers.Add(kRed).cut.CUT_SPEED = 20;
        layers.Add(kBlue, EWORK_SWP_SHALLOW).sweep.SWEEP_SPEED = 50;
        Chains chains(0, 0, 100, 100);
        chains.Group(kRed, {{0, 0, 100, 0, 100, 100}}).Group(kBlue, {{0, 0, 0, 50}});
        SUserParam user;
        user.nRefPointMode = 0;
        const std::string path = f.tmp / (name + ".hv");
        EXPECT_EQ(drv.WriteJobFile(&layers, chains.get(), 1, &user, path.c_str()), 0);
        return path;
    }
};

}  // namespace

TEST(CtrlBridgeSim, PollingAndProbesOverLoopback) {
    SimRig r;
    ASSERT_TRUE(r.f.ok());
    r.f.sim.SetPosition(12, 34);
    int kind = -1, online = -1;
    SMachinePos pos{};
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, &pos), 1);
    EXPECT_EQ(kind, LINK_NETWORK);
    EXPECT_EQ(online, 1);
    EXPECT_EQ(pos.dX, 12);
    EXPECT_EQ(pos.dY, 34);
    EXPECT_EQ(r.d().ProbeNetwork("127.0.0.1", nullptr), DRIVER_ONLINE);
    r.f.sim.DropLinkAfter(0);
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, &pos), 1);
    EXPECT_EQ(online, 0);
    r.f.sim.RestoreLink();
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, &pos), 1);
    EXPECT_EQ(online, 1);
}

TEST(CtrlBridgeSim, DownloadListRunAndCounters) {
    SimRig r;
    // Settings the machine has and the job must not overwrite.
    r.f.sim.SetMachineParam(0x1000, 400.0);
    r.f.sim.SetMachineParam(0x1008, 55.0);
    const std::string path = r.WriteJob("part", r.d());
    auto m = r.f.sim.MachineParams();
    EXPECT_EQ(m[0x1000], 400.0);
    EXPECT_EQ(m[0x1008], 55.0);
    EXPECT_EQ(m[5382], 10.0);  // the rotary settings travel with the job
    EXPECT_EQ(m[5383], 16000.0);

    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);  // replaces the first
    const std::string other = r.WriteJob("other", r.d());
    ASSERT_EQ(r.d().DownloadJobFile(other.c_str()), 0);
    SDocumentInfo* list = nullptr;
    int n = 0;
    ASSERT_EQ(r.d().ListDocuments(&list, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[0].szName, "part");
    EXPECT_STREQ(list[1].szName, "other");
    r.d().FreeDocumentList(list);
    int count = 0, current = -1;
    ASSERT_EQ(r.d().GetDocumentCount(&count, &current), 0);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(r.f.sim.Documents()[0].bytes, *vl::ReadFileBytes(path));

    // The time estimate waits in simulated time: 100/20 + 100/20 s of cutting, 50/50 s engraving
    // and the travel from (100, 100) back to (0, 0) at the machine's 400 mm/s.
    ASSERT_EQ(r.d().EstimateDocumentTime(0), 0);
    int ms = 0;
    ASSERT_EQ(r.d().GetDocumentTime(0, &ms), 0);
    EXPECT_EQ(ms, 11000 + 354);

    // Run, pause, resume, to the end; counters advance.
    ASSERT_EQ(r.d().SetCurrentDocument(0), 0);
    ASSERT_EQ(r.d().StartOrResume(), 0);
    r.f.sim.Advance(4000);
    ASSERT_EQ(r.d().Pause(), 0);
    EXPECT_TRUE(r.f.sim.Paused());
    EXPECT_EQ(r.d().DownloadJobFile(path.c_str()), DRIVER_ERR_RUNNING);
    EXPECT_TRUE(r.log.Has("[Driver]机器正在运行"));
    EXPECT_EQ(r.d().TraceBox(10, 10, 100, 5), DRIVER_ERR_RUNNING);
    double x = 0, y = 0;
    ASSERT_EQ(r.d().GetPosition(&x, &y), 0);
    EXPECT_NEAR(x, 80.0, 1e-6);
    ASSERT_EQ(r.d().StartOrResume(), 0);
    EXPECT_FALSE(r.f.sim.Paused());
    r.f.sim.Advance(20000);
    EXPECT_FALSE(r.f.sim.Running());
    SMachineInfo info{};
    ASSERT_EQ(r.d().ReadMachineInfo(&info), 0);
    EXPECT_EQ(info.nWorkTime, 11);
    EXPECT_EQ(info.nLaserTime, 11);
    EXPECT_EQ(info.nLengthX, 200);
    EXPECT_STREQ(info.szVersion, "MKSim 1.0.0");
    ASSERT_EQ(r.d().ResetTotals(), 0);
    ASSERT_EQ(r.d().ReadMachineInfo(&info), 0);
    EXPECT_EQ(info.nWorkTime, 0);

    // Upload gives back the downloaded bytes; delete takes the document away.
    const std::string up = r.f.tmp / "up.hv";
    ASSERT_EQ(r.d().UploadDocument(up.c_str(), 1), 0);
    EXPECT_EQ(*vl::ReadFileBytes(up), *vl::ReadFileBytes(other));
    ASSERT_EQ(r.d().DeleteDocument(0), 0);
    ASSERT_EQ(r.d().GetDocumentCount(&count, &current), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r.d().DeleteDocument(5), DRIVER_ERR_READ);
}

TEST(CtrlBridgeSim, MotionAndJogKeys) {
    SimRig r;
    r.f.sim.SetPanelSpeed(80);
    r.f.sim.SetPosition(4, 5);
    ASSERT_EQ(r.d().MoveTo(10, 20), 0);
    double x, y;
    r.f.sim.GetPosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(r.f.sim.EngraveSpeed(), 80);
    ASSERT_EQ(r.d().SetOriginHere(), 0);
    SMachinePos pos{};
    ASSERT_EQ(r.d().ProbeNetwork("127.0.0.1", &pos), DRIVER_ONLINE);
    EXPECT_EQ(pos.dOriginX, 10);
    ASSERT_EQ(r.d().PressPanelKey1(), 0);
    EXPECT_EQ(r.f.sim.KeysDown(), std::vector<int>{17});
    r.f.sim.Advance(500);  // the head jogs while the key is down
    ASSERT_EQ(r.d().ReleasePanelKey1(), 0);
    EXPECT_TRUE(r.f.sim.KeysDown().empty());
    r.f.sim.GetPosition(&x, &y);
    EXPECT_EQ(x, 50);
    ASSERT_EQ(r.d().HomeXY(), 0);
    ASSERT_EQ(r.d().TraceBox(30, 20, 100, 5), 0);
    EXPECT_EQ(r.f.sim.LaserPower(), 5);
    // A trace whose move the controller fails leaves the laser off.
    r.f.sim.FailNthReply(6);  // status, speed, two powers, first move, second move
    EXPECT_EQ(r.d().TraceBox(30, 20, 100, 7), DRIVER_ERR_FAILED);
    EXPECT_EQ(r.f.sim.LaserPower(), 0);
}

// The work area of the simulated controller is its machine record's travel of X and Y (900 mm
// each until set). Parameters 4 and 260: MOTOR_SIZE of motors 1 and 2.
constexpr int kBedWidthParam = 4, kBedHeightParam = 260;

// Frame: the job's outline run from the head's place at the jog speed with the laser off, the head
// back where it stood; a frame the work area cannot hold is refused, and what ran of it is run
// back.
TEST(CtrlBridgeSim, FrameRunsWithTheLaserOffInsideTheWorkArea) {
    SimRig r;
    r.f.sim.SetPanelSpeed(80);
    r.f.sim.SetPosition(100, 100);
    ASSERT_EQ(r.d().TraceBox(10, 10, 100, 5), 0);  // leaves the laser power at 5
    const size_t before = r.f.sim.HeadMoves().size();
    ASSERT_EQ(r.d().RunBox(40, 30), 0);
    std::vector<mksim::HeadMove> moves = r.f.sim.HeadMoves();
    ASSERT_EQ(moves.size(), before + 4);
    moves.erase(moves.begin(), moves.begin() + static_cast<long>(before));
    const double corners[5][2] = {{100, 100}, {140, 100}, {140, 130}, {100, 130}, {100, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(moves[i].x0, corners[i][0], 1e-9) << i;
        EXPECT_NEAR(moves[i].y0, corners[i][1], 1e-9) << i;
        EXPECT_NEAR(moves[i].x1, corners[i + 1][0], 1e-9) << i;
        EXPECT_NEAR(moves[i].y1, corners[i + 1][1], 1e-9) << i;
        EXPECT_EQ(moves[i].speed, 80) << i;
        EXPECT_EQ(moves[i].power, 0) << i;
    }
    EXPECT_EQ(r.f.sim.LaserPower(), 0);

    struct Case {
        double width, height;  // of the work area
        size_t moves;          // the head makes: none, or one side out and back
    } cases[] = {{120, 900, 0}, {900, 110, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        r.f.sim.SetMachineParam(kBedWidthParam, c.width);
        r.f.sim.SetMachineParam(kBedHeightParam, c.height);
        const size_t had = r.f.sim.HeadMoves().size();
        EXPECT_EQ(r.d().RunBox(40, 30), DRIVER_ERR_BOX_OUT_OF_PLATFORM);
        EXPECT_EQ(r.f.sim.HeadMoves().size(), had + c.moves);
        for (size_t i = had; i < r.f.sim.HeadMoves().size(); ++i) EXPECT_EQ(r.f.sim.HeadMoves()[i].power, 0);
        double x = 0, y = 0;
        r.f.sim.GetPosition(&x, &y);
        EXPECT_NEAR(x, 100, 1e-9);
        EXPECT_NEAR(y, 100, 1e-9);
    }
}

// Jog keys drive X (keys 0 and 1) and Y (2 and 3) and stop at the edges of the work area, which
// the controller reports; a move that would leave the work area is refused where the head stands.
TEST(CtrlBridgeSim, JogStopsAtTheEdgesOfTheWorkArea) {
    SimRig r;
    r.f.sim.SetMachineParam(kBedWidthParam, 300);
    r.f.sim.SetMachineParam(kBedHeightParam, 200);
    struct Case {
        int (CCtrlBridgeIns::*press)();
        int (CCtrlBridgeIns::*release)();
        double x, y;  // where the head stops after 5 s at 100 mm/s, from (150, 100)
        int limits;
    } cases[] = {
        {&CCtrlBridgeIns::PressPanelKey0, &CCtrlBridgeIns::ReleasePanelKey0, 0, 100, MK_LIMIT_X_MIN},
        {&CCtrlBridgeIns::PressPanelKey1, &CCtrlBridgeIns::ReleasePanelKey1, 300, 100, MK_LIMIT_X_MAX},
        {&CCtrlBridgeIns::PressPanelKey2, &CCtrlBridgeIns::ReleasePanelKey2, 150, 0, MK_LIMIT_Y_MIN},
        {&CCtrlBridgeIns::PressPanelKey3, &CCtrlBridgeIns::ReleasePanelKey3, 150, 200, MK_LIMIT_Y_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        r.f.sim.SetPosition(150, 100);
        ASSERT_EQ((r.d().*c.press)(), 0);
        r.f.sim.Advance(5000);
        SMachineState st{};
        ASSERT_EQ(r.d().ReadMachineState(&st), 0);
        EXPECT_NEAR(st.dX, c.x, 1e-9);
        EXPECT_NEAR(st.dY, c.y, 1e-9);
        EXPECT_EQ(st.nLimits, c.limits);
        ASSERT_EQ((r.d().*c.release)(), 0);
    }
    // Past the edge by a move: refused, the head stays; along the edge: fine, and the report of
    // the last jog's stop is gone.
    EXPECT_EQ(r.d().MoveBy(0, 1), DRIVER_ERR_FAILED);
    double x = 0, y = 0;
    r.f.sim.GetPosition(&x, &y);
    EXPECT_NEAR(y, 200, 1e-9);
    EXPECT_EQ(r.d().MoveTo(300, 200), 0);
    EXPECT_EQ(r.f.sim.Limits(), 0);
}

// A job that does not fit the work area is refused when it is started, as a real controller does,
// with the code the operator is shown for a frame outside the work area.
TEST(CtrlBridgeSim, AJobLargerThanTheWorkAreaIsRefusedAtStart) {
    SimRig r;
    const std::string path = r.WriteJob("plate", r.d());  // 100 x 100 mm
    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    r.f.sim.SetMachineParam(kBedWidthParam, 90);
    EXPECT_EQ(r.d().StartOrResume(), DRIVER_ERR_BOX_OUT_OF_PLATFORM);
    EXPECT_EQ(r.d().StartDocument(0), DRIVER_ERR_BOX_OUT_OF_PLATFORM);
    EXPECT_FALSE(r.f.sim.Running());
    EXPECT_TRUE(r.log.Has("[Driver]加工范围超出幅面"));
    r.f.sim.SetMachineParam(kBedWidthParam, 100);
    EXPECT_EQ(r.d().StartOrResume(), 0);
    EXPECT_TRUE(r.f.sim.Running());
}

TEST(CtrlBridgeSim, CalibrationRunsTheDownloadedDocument) {
    SimRig r;
    // A calibration document left over from an earlier run, and the operator's current job.
    const std::string path = r.WriteJob("adjustpulse", r.d());
    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    const std::string keep = r.WriteJob("keep", r.d());
    ASSERT_EQ(r.d().DownloadJobFile(keep.c_str()), 0);
    ASSERT_EQ(r.d().SetCurrentDocument(1), 0);
    r.log.lines.clear();
    EXPECT_EQ(r.d().RunCalibration(path.c_str()), 0);
    EXPECT_TRUE(r.log.Has("[Driver]校准完成"));
    EXPECT_FALSE(r.log.Has("[Driver]启动加工失败"));
    auto docs = r.f.sim.Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].name, "keep");
    EXPECT_EQ(r.f.sim.CurrentDocument(), 1);
    EXPECT_GE(r.f.sim.Counter(mk::proto::kCounterWorkTime), 11);
}

TEST(CtrlBridgeSim, ParameterRoundTrips) {
    SimRig r;
    SFactoryParam f;
    EXPECT_EQ(r.d().WriteFactoryParams(&f), DRIVER_ERR_PARAM_NOT_UPLOADED);
    ASSERT_EQ(r.d().ReadFactoryParams(&f), 0);
    f.motor[0].MOTOR_PULSE_PER_MM = 157.48;
    f.motor[3].MOTOR_SIZE = 321.5;
    f.motor[1].MOTOR_STARTUP_RESET = 1;
    f.laser.LASER_COUNT = 1;
    f.laser.LASER_TYPE = 2;
    f.laser.head[1].LASER_POWER = 100;
    f.laser.head[0].LASER_BURNING_WIDTH = 0.75;
    f.laser.head[0].LASER_POWER_REDUCTION = 12;
    f.machine.MACHINE_ZERO = 1;
    f.machine.MACHINE_OUTAGE_DELAY = 1500;
    f.speed.SPEED_SWEEP_SPEED_NEWLINE = 33.25;
    ASSERT_EQ(r.d().WriteFactoryParams(&f), 0);
    EXPECT_EQ(r.f.sim.MachineParams()[0x400], 0.0);
    SFactoryParam back;
    back.machine.MACHINE_LASER_SPACE = 7.5;  // not transferred: stays
    ASSERT_EQ(r.d().ReadFactoryParams(&back), 0);
    EXPECT_EQ(back.motor[0].MOTOR_PULSE_PER_MM, 157.48);
    EXPECT_EQ(back.motor[3].MOTOR_SIZE, 321.5);
    EXPECT_EQ(back.motor[1].MOTOR_STARTUP_RESET, 1);
    EXPECT_EQ(back.motor[2].MOTOR_HARD_LIMIT_PROTECT, 1);
    EXPECT_EQ(back.laser.LASER_COUNT, 1);
    EXPECT_EQ(back.laser.LASER_TYPE, 2);
    EXPECT_EQ(back.laser.head[1].LASER_POWER, 100);
    EXPECT_EQ(back.laser.head[0].LASER_BURNING_WIDTH, 0.75);
    EXPECT_EQ(back.laser.head[0].LASER_POWER_REDUCTION, 12);
    EXPECT_EQ(back.machine.MACHINE_ZERO, 1);
    EXPECT_EQ(back.machine.MACHINE_OUTAGE_DELAY, 1500);
    EXPECT_EQ(back.machine.MACHINE_LASER_SPACE, 7.5);
    EXPECT_EQ(back.speed.SPEED_SWEEP_SPEED_NEWLINE, 33.25);

    SUserParam u;
    u.dMachinePara4106 = 81.5;
    u.nMachinePara4098 = 3;
    u.sOffsetTable.bEnable = 1;
    u.sOffsetTable.nValue = 7;
    u.sOffsetTable.sItem[9].dOffset = -0.125;
    u.dAxisAngle = 90.5;
    u.bRotary = 1;
    u.dRotaryDiameter = 60.3;
    u.nImportUnit = IMPORT_UNIT_INCH;
    u.nOrderMode = 1;
    u.nRefPointMode = 2;
    u.dNudgeStep = 0.25;
    ASSERT_EQ(r.d().WriteUserParams(&u), 0);
    SUserParam ub;
    ASSERT_EQ(r.d().ReadUserParams(&ub), 0);
    EXPECT_EQ(ub.dMachinePara4106, 81.5);
    EXPECT_EQ(ub.nMachinePara4098, 3);
    EXPECT_EQ(ub.sOffsetTable.bEnable, 1);
    EXPECT_EQ(ub.sOffsetTable.nValue, 7);
    EXPECT_DOUBLE_EQ(ub.sOffsetTable.sItem[9].dOffset, -0.125);
    EXPECT_DOUBLE_EQ(ub.dAxisAngle, 90.5);
    EXPECT_EQ(ub.bRotary, 1);
    EXPECT_DOUBLE_EQ(ub.dRotaryDiameter, 60.3);
    EXPECT_EQ(ub.nImportUnit, IMPORT_UNIT_INCH);
    EXPECT_EQ(ub.nOrderMode, 1);
    EXPECT_EQ(ub.nRefPointMode, 2);
    EXPECT_DOUBLE_EQ(ub.dNudgeStep, 0.25);
    // The factory record on the controller is untouched by the user settings.
    SFactoryParam again;
    ASSERT_EQ(r.d().ReadFactoryParams(&again), 0);
    EXPECT_EQ(again.motor[0].MOTOR_PULSE_PER_MM, 157.48);
}

TEST(CtrlBridgeSim, ControllerFaultsBecomeDriverCodes) {
    SimRig r;
    const std::string path = r.WriteJob("f", r.d());
    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    struct Case {
        int nth;
        std::function<int(CCtrlBridgeIns&)> op;
        int result;
    };
    std::vector<Case> cases = {
        {1, [&](CCtrlBridgeIns& d) { return d.DownloadJobFile(path.c_str()); }, DRIVER_ERR_STATUS},
        {2, [&](CCtrlBridgeIns& d) { return d.DownloadJobFile(path.c_str()); }, DRIVER_ERR_JOB_FILE},
        {1,
         [](CCtrlBridgeIns& d) {
             int a, b;
             return d.GetDocumentCount(&a, &b);
         },
         DRIVER_ERR_READ},
        {1,
         [](CCtrlBridgeIns& d) {
             SFactoryParam f;
             return d.ReadFactoryParams(&f);
         },
         DRIVER_ERR_READ},
        {2, [](CCtrlBridgeIns& d) { return d.StartOrResume(); }, DRIVER_ERR_READ},
        {1,
         [](CCtrlBridgeIns& d) {
             SMachineInfo i;
             return d.ReadMachineInfo(&i);
         },
         DRIVER_ERR_READ},
    };
    for (auto& c : cases) {
        r.f.sim.FailNthReply(c.nth);  // counted after the hello that opens the link
        EXPECT_EQ(c.op(r.d()), c.result) << c.nth;
        EXPECT_FALSE(r.d().Connected());
    }
    // A link that drops in the middle of a download.
    r.f.sim.DropLinkAfter(4);
    EXPECT_EQ(r.d().DownloadJobFile(path.c_str()), DRIVER_ERR_JOB_FILE);
    EXPECT_EQ(r.d().StartOrResume(), DRIVER_ERR_CONNECT);
    r.f.sim.RestoreLink();
    EXPECT_EQ(r.d().StartOrResume(), 0);

    // A job that never ends is stopped.
    r.f.sim.SetEndlessJobs(true);
    r.f.sim.Advance(1e7);
    EXPECT_TRUE(r.f.sim.Running());
    EXPECT_EQ(r.d().Stop(), 0);
    EXPECT_FALSE(r.f.sim.Running());
}

TEST(CtrlBridgeSim, SerialLinkOverAPseudoTerminal) {
    SimRig r(true);
    ASSERT_TRUE(r.f.ok());
    r.d().SetSerialPortLink(3);
    const std::string path = r.WriteJob("serial", r.d());
    ASSERT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    int count = 0, current = -1;
    ASSERT_EQ(r.d().GetDocumentCount(&count, &current), 0);
    EXPECT_EQ(count, 1);
    r.d().SetSerialAutoLink();
    int kind = -1, online = -1;
    EXPECT_EQ(r.d().PollLinkStatus(&kind, &online, nullptr), 1);
    EXPECT_EQ(kind, LINK_SERIAL_AUTO);
    EXPECT_EQ(online, 1);
    r.d().SetSerialPortLink(9);
    EXPECT_EQ(r.d().GetDocumentCount(&count, &current), DRIVER_ERR_CONNECT);
    EXPECT_TRUE(r.log.Has("[Driver]打开串口(9)失败"));
}

TEST(CtrlBridgeSim, DownloadsStreamThroughAWindowOfFrames) {
    SimRig r;
    ASSERT_TRUE(r.f.ok());
    // A job of about 1 MB: many frames, several in flight at once.
    FakeLayers layers;
    layers.Add(kRed).cut.CUT_SPEED = 20;
    Chains chains(0, 0, 400, 400);
    std::vector<std::vector<double>> paths;
    for (int p = 0; p < 200; ++p) {
        std::vector<double> pl;
        for (int s = 0; s <= 200; ++s) pl.insert(pl.end(), {s * 2.0, p * 2.0 + (s % 2)});
        paths.push_back(std::move(pl));
    }
    chains.Group(kRed, paths);
    SUserParam user;
    const std::string path = r.f.tmp / "big.hv";
    ASSERT_EQ(r.d().WriteJobFile(&layers, chains.get(), 1, &user, path.c_str()), 0);
    const std::vector<uint8_t> job = vl::ReadFileBytes(path).value();
    ASSERT_GT(job.size(), 20u * 64 * 1024);
    // Frames carry the offset and up to kMaxPayload - 4 bytes of the job.
    const int frames =
        static_cast<int>((job.size() + mk::proto::kMaxPayload - 5) / (mk::proto::kMaxPayload - 4));
    std::vector<mk::job::Record> expected;
    ASSERT_TRUE(mk::job::DecodeAll(job, &expected).ok);

    using F = mksim::SimController::WriteFault;
    struct Case {
        const char* what;
        F fault;
        int nth;
        int result;
    };
    const Case cases[] = {
        {"no fault", F::LoseFrame, 0, 0},
        {"a lost frame is sent again", F::LoseFrame, 3, 0},
        {"a lost acknowledgement is covered by the next", F::LoseAck, 2, 0},
        {"the last frame's acknowledgement lost: the flush waits and sends again", F::LoseAck, frames, 0},
        {"the link dropped mid-window", F::DropLink, 5, DRIVER_ERR_JOB_FILE},
        {"the link dropped on the last frame", F::DropLink, frames, DRIVER_ERR_JOB_FILE},
    };
    for (const Case& c : cases) {
        for (const auto& d : r.f.sim.Documents()) ASSERT_EQ(d.name, "big");
        r.f.sim.FaultNthWrite(c.nth, c.fault);
        EXPECT_EQ(r.d().DownloadJobFile(path.c_str()), c.result) << c.what;
        r.f.sim.RestoreLink();
        const auto docs = r.f.sim.Documents();
        if (c.result == 0) {
            ASSERT_EQ(docs.size(), 1u) << c.what;  // stored once, replacing the earlier one
            EXPECT_EQ(docs[0].bytes, job) << c.what;
            std::vector<mk::job::Record> got;
            EXPECT_TRUE(mk::job::DecodeAll(docs[0].bytes, &got).ok) << c.what;
            EXPECT_EQ(got.size(), expected.size()) << c.what;
            EXPECT_EQ(r.f.sim.CurrentDocument(), 1) << c.what;
        } else {
            // Nothing partial counts as stored, on the controller or on the next link.
            EXPECT_TRUE(docs.empty()) << c.what;
            int count = -1, current = -1;
            EXPECT_EQ(r.d().GetDocumentCount(&count, &current), 0) << c.what;
            EXPECT_EQ(count, 0) << c.what;
        }
    }
}
