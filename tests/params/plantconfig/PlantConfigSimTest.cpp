// The factory dialog and the calibration against the simulated controller, through the real
// driver over loopback: the driver's waits advance the controller's simulated time.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <memory>
#include <string>

#include "common/qt/ListCtrlCl.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "driver/ctrlbridge/Doubles.h"
#include "interfaces/FaultBookApi.h"
#include "outside/motionkit/Protocol.h"
#include "outside/motionkit/SimFixture.h"
#include "params/plantconfig/DlgCalcPPM.h"
#include "params/plantconfig/DlgPlantConfig.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "support/RecordingErrors.h"

using namespace plantconfig;

namespace {

using vltest::RecordingErrors;

struct SimRig {
    vltest::SimFixture f;
    vltest::MessageBoxRecorder boxes;
    RecordingLog log;
    RecordingErrors errors;
    std::unique_ptr<CCtrlBridgeIns> driver;
    CPlantConfigApp app;
    SFactoryParam held;
    SimRig() {
        driver =
            std::make_unique<CCtrlBridgeIns>(NewMotionKitLibrary(), [this](int ms) { f.sim.Advance(ms); });
        // The driver is initialised with the recording log before its network link is set and
        // before it is attached to the app.
        driver->Init(nullptr, 0, &log);
        driver->SetNetworkLink("127.0.0.1");
        app.SetDevice(driver.get(), &errors, &log);
    }
    ~SimRig() { app.SetDevice(nullptr, nullptr, nullptr); }
};

// A record whose every field the controller keeps differs from the defaults, within what the
// controller and the pages store unchanged.
SFactoryParam DistinctRecord() {
    SFactoryParam r;
    for (int i = 0; i < 4; ++i) {
        SMotorParam& m = r.motor[i];
        // Motors alternate 0,1,0,1 here and 1,0,1,0 for the PWM edge, so no two neighbouring
        // motors share both values.
        m.MOTOR_DIRECTION_POLAR = i % 2;
        m.MOTOR_LIMIT_POLAR = 1;
        m.MOTOR_CONTROL_TYPE = 1;
        m.MOTOR_PWM_EDGE = (i + 1) % 2;
        m.MOTOR_KEY_DIRECTION = 1;
        // Every value ends in .0, .25, .5 or .75, so each one is exact in binary and survives text
        // conversion unchanged.
        m.MOTOR_PULSE_PER_MM = 100.25 + i;
        m.MOTOR_SIZE = 500 + 10 * i;
        m.MOTOR_ZERO_OFFSET = 1.5 + i;
        m.MOTOR_HARD_LIMIT_PROTECT = 1;
        m.MOTOR_RESET_ENABLE = 1;
        m.MOTOR_STARTUP_RESET = 1;
        m.MOTOR_SPEED_JUMP = 7.5 + i;
        m.MOTOR_SPEED_MAX = 800 + i;
        m.MOTOR_ACC_MAX = 6000 + i;
        m.MOTOR_ACC_URGENT_STOP = 4000 + i;
        m.MOTOR_ACC_KEY = 2000 + i;
        m.MOTOR_SPEED_KEY_JUMP = 4.25 + i;
    }
    r.laser.LASER_COUNT = 2;
    r.laser.LASER_TYPE = 2;
    for (int h = 0; h < 2; ++h) {
        SLaserHead& l = r.laser.head[h];
        l.enabled = 1;
        l.LASER_POWER_MIN = 10.5 + h;
        l.LASER_POWER_MAX = 80.25 + h;
        // Head 0 gets 100 and head 1 gets 60, two different power entries.
        l.LASER_POWER = h ? 60 : 100;
        l.LASER_POWER_REDUCTION = 12 + h;
        l.LASER_FREQUENCY = 20000 + h;
        l.LASER_BURNING_FREQUENCY = 5000 + h;
        l.LASER_BURNING_WIDTH = 0.75 + h;
        l.LASER_SWITCH_SIGNAL = 1;
        l.LASER_WATER_PROTECT = 1;
    }
    r.machine.MACHINE_MACHINE_TYPE = 3;
    r.machine.MACHINE_MOTIVE_MODE = 2;
    r.machine.MACHINE_FEED_MODE = 1;
    r.machine.MACHINE_ZERO = 1;
    r.machine.MACHINE_OPEN_PROJECT = 1;
    r.machine.MACHINE_BLOW = 1;
    r.machine.MACHINE_OUTAGE_DELAY = 1500;
    // v is raised before each store, so the first speed field gets 14.75, the second 18.0, and the
    // eleventh 11.5 + 11 × 3.25 = 47.25.
    double v = 11.5;
    for (double* s :
         {&r.speed.SPEED_PANEL_SPEED_RESET, &r.speed.SPEED_SWEEP_SPEED_XSTART,
          &r.speed.SPEED_SWEEP_SPEED_YSTART, &r.speed.SPEED_SWEEP_SPEED_NEWLINE, &r.speed.SPEED_SWEEP_ACC_X,
          &r.speed.SPEED_SWEEP_ACC_Y, &r.speed.SPEED_CUT_SPEED_SPACE, &r.speed.SPEED_CUT_SPEED_CORNER,
          &r.speed.SPEED_CUT_ACC_SPACE, &r.speed.SPEED_CUT_ACC_CORNER, &r.speed.SPEED_CUT_ACC_WORK})
        *s = v += 3.25;
    return r;
}

// The record as its settings file writes it, every key but those the controller does not keep and
// the file's creation time (the two files compared may be written in different seconds).
std::string FileText(const SFactoryParam& r, const vltest::TempDir& dir) {
    const std::string path = dir / "record.ini";
    // The record is written through the real settings writer, so the comparison covers every key
    // that writer emits.
    EXPECT_EQ(WriteFactoryParamFile(r, path), 1);
    std::string text, line;
    // A line is kept only when its newline is reached; a missing file reads as empty text.
    for (char c : std::string(vl::ReadFileText(path).value_or(""))) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // rfind with position 0 tests only whether the line starts with the prefix.
        if (line.rfind("MACHINE_LASER_SPACE", 0) != 0 && line.rfind("CREATE_TIME=", 0) != 0)
            text += line + "\n";
        line.clear();
    }
    return text;
}

// The canvas's cut-job callback: the driver writes a small cut job.
CCtrlBridgeIns* g_driver = nullptr;
// g_driver must be set by the test before the calibration dialog calls this callback.
int WriteCutJob(const char*, const char* job, double) {
    FakeLayers layers;
    // One layer with colour 0x0000FF and a cut speed of 20.
    layers.Add(0x0000FF).cut.CUT_SPEED = 20;
    Chains chains(0, 0, 150, 150);
    // A closed 150 × 150 square given as x,y pairs that ends at its starting point.
    chains.Group(0x0000FF, {{0, 0, 150, 0, 150, 150, 0, 150, 0, 0}});
    SUserParam user;
    user.nRefPointMode = 0;
    // The job is written to the path the caller passes in, which is where the calibration run
    // later looks for it.
    return g_driver->WriteJobFile(&layers, chains.get(), 1, &user, job);
}

}  // namespace

TEST(PlantConfigSim, ReadEnablesSaveAndCalibrateAndSavedValuesReadBack) {
    SimRig rig;
    ASSERT_TRUE(rig.f.ok());
    // The simulator's machine parameter 4 is read back as motor 0's MOTOR_SIZE, which is checked
    // below.
    rig.f.sim.SetMachineParam(4, 640.0);  // motor 1's travel on the controller
    vltest::TempDir dir;
    CDlgPlantConfig dlg(rig.app, rig.held);
    // Before any read, the timer refresh leaves both button 6024 and the calibrate button 6029
    // disabled.
    dlg.OnTimer();
    EXPECT_FALSE(dlg.Button(6024)->isEnabled());
    EXPECT_FALSE(dlg.Button(6029)->isEnabled());
    // The read alone does not change the buttons; the following timer tick enables them.
    dlg.OnRead();
    dlg.OnTimer();
    EXPECT_TRUE(rig.errors.codes.empty());
    EXPECT_TRUE(dlg.ReadOk());
    EXPECT_TRUE(dlg.Button(6024)->isEnabled());
    EXPECT_TRUE(dlg.Button(6029)->isEnabled());
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 640.0);
    // Row 6 of the motor grid is travel and column 1 is the first motor, shown with two decimals.
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 1)->text(), "640.00");

    const SFactoryParam sent = DistinctRecord();
    ASSERT_EQ(WriteFactoryParamFile(sent, dir / "sent.ini"), 1);
    // The picker ignores whether it is opening or saving, and always returns the file written
    // above.
    dlg.pickFile = [&](bool) { return QString::fromStdString(dir / "sent.ini"); };
    dlg.OnImport();
    // Import only fills the dialog, and the save sends the imported record to the simulator.
    dlg.OnSave();
    EXPECT_TRUE(rig.errors.codes.empty());

    SFactoryParam heldAgain;
    // A new held record and a new dialog, so the values can only come from the controller.
    CDlgPlantConfig again(rig.app, heldAgain);
    again.OnRead();
    EXPECT_TRUE(rig.errors.codes.empty());
    // Both records go through the same writer, so each kept field is compared at the precision the
    // file stores.
    EXPECT_EQ(FileText(again.Working(), dir), FileText(sent, dir));
    // Motor 2's travel in DistinctRecord is 500 + 10 × 1 = 510.
    EXPECT_EQ(again.Grid(0)->Table()->item(6, 2)->text(), "510.00");
}

TEST(PlantConfigSim, CalibrationCutRunsOnTheControllerAndItsCountersAreCleared) {
    SimRig rig;
    ASSERT_TRUE(rig.f.ok());
    g_driver = rig.driver.get();
    rig.app.SetCutJob(&WriteCutJob);
    ASSERT_TRUE(vl::EnsureFolder(rig.f.folder() + "Data"));
    // The calibration cut needs Data/adjustpulse.vlp to exist; its content here is just text.
    vl::WriteFileAtomic(rig.f.folder() + "Data/adjustpulse.vlp", "figure");
    {
        // The dialog is closed at the end of the block, so the checks below see the state after
        // its teardown.
        CDlgCalcPPM calc(rig.app);
        calc.OnCut();
    }
    // A successful cut still reports exactly one code, 0.
    EXPECT_EQ(rig.errors.codes, std::vector<int>{0});
    // A positive work-time counter shows the job actually ran on the simulated controller.
    EXPECT_GT(rig.f.sim.Counter(mk::proto::kCounterWorkTime), 0);
    EXPECT_TRUE(rig.f.sim.Documents().empty());  // the controller's copy is deleted after the run

    CDlgPlantConfig dlg(rig.app, rig.held);
    QTableWidget* sys = dlg.SystemTable();
    // The system page shows the work time the cut built up, so it is no longer zero.
    EXPECT_NE(sys->item(1, 1)->text(), "00:00:00");  // work time
    EXPECT_EQ(sys->item(0, 1)->text(), QString::fromStdString(rig.f.sim.Version()));
    bool yes = false;
    int asked = 0;
    // The comma operator counts the question and then returns the current answer.
    dlg.confirm = [&](const std::string&) { return ++asked, yes; };
    dlg.OnClearCounters();
    // The declined clear leaves the controller's counter untouched.
    EXPECT_GT(rig.f.sim.Counter(mk::proto::kCounterWorkTime), 0);
    yes = true;
    dlg.OnClearCounters();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rig.f.sim.Counter(mk::proto::kCounterWorkTime), 0);
    // After the accepted clear, the page shows the counters as zero.
    EXPECT_EQ(sys->item(1, 1)->text(), "00:00:00");
    EXPECT_EQ(sys->item(3, 1)->text(), "0");
    // Reset so no later test reaches this rig's destroyed driver through the global.
    g_driver = nullptr;
}

TEST(PlantConfigSim, FirmwareUpgradeRefusesAFileThatIsNoImage) {
    SimRig rig;
    ASSERT_TRUE(rig.f.ok());
    vltest::TempDir dir;
    const std::string before = rig.f.sim.Version();
    CDlgPlantConfig dlg(rig.app, rig.held);
    dlg.confirm = [](const std::string&) { return true; };
    const std::string text = dir.Write("notes.upd", "this is not a firmware image\n");
    dlg.pickFirmware = [&] { return QString::fromStdString(text); };
    dlg.OnUpgrade();
    // The text file is refused with one error code, and the simulator keeps its version.
    EXPECT_EQ(rig.errors.codes, std::vector<int>{1005});
    EXPECT_EQ(rig.f.sim.Version(), before);

    // A valid image built by the simulator's helper, with a 300-byte payload of 7s.
    const std::vector<uint8_t> image = mksim::MakeFirmwareImage(0x020100, std::vector<uint8_t>(300, 7));
    const std::string good = dir / "good.upd";
    ASSERT_TRUE(vl::WriteFileAtomic(good, std::string(image.begin(), image.end())));
    dlg.pickFirmware = [&] { return QString::fromStdString(good); };
    // Codes from the refused attempt are cleared so the check below sees only the second upgrade.
    rig.errors.codes.clear();
    dlg.OnUpgrade();
    EXPECT_EQ(rig.errors.codes, std::vector<int>{0});
    // Only a successful upgrade changes the version the simulator reports.
    EXPECT_NE(rig.f.sim.Version(), before);
}
