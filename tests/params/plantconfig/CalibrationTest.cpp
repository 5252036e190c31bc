// The XY calibration's cut task, its stored power and the correction of the pulse equivalents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "params/plantconfig/core/Calibration.h"
#include "params/plantconfig/core/PlantConfigApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/FakeController.h"
#include "support/RecordingLog.h"
#include "support/TestSupport.h"

using namespace plantconfig;

namespace {

// What the cut-job callback saw and does (a plain function pointer, so its script is global).
struct SCutScript {
    // The callback's call count, its scripted return value, and whether it writes the job file
    // when that value is 0.
    int calls = 0;
    int result = 0;
    bool writeJob = true;
    bool jobExistedBefore = false;
    std::string project, job;
    double power = -1;
} g_cut;

// Records its arguments and whether the job file already existed when it ran. It writes a job only
// on a 0 result with writeJob set, so a failing result never leaves a job behind.
int ScriptedCutJob(const char* project, const char* job, double power) {
    ++g_cut.calls;
    g_cut.project = project;
    g_cut.job = job;
    g_cut.power = power;
    g_cut.jobExistedBefore = vl::FileExists(job);
    if (g_cut.result == 0 && g_cut.writeJob) vl::WriteFileAtomic(job, "fresh job");
    return g_cut.result;
}

// Each rig resets the global script first, so no case sees the previous case's settings. It makes
// the Data folder and connects the fake controller, the log and the scripted callback to the app.
struct CutRig {
    vltest::ProgramFolder folder;
    vltest::FakeController ctrl;
    vltest::RecordingLog log;
    CPlantConfigApp app;
    CutRig() {
        g_cut = SCutScript{};
        vl::EnsureFolder(folder / "Data");
        app.SetDevice(&ctrl, nullptr, &log);
        app.SetCutJob(&ScriptedCutJob);
    }
    void WriteFigure() { vl::WriteFileAtomic(folder / "Data/adjustpulse.vlp", "figure"); }
    // Counts how many times the fake controller recorded RunCalibration.
    long Calibrations() const { return std::count(ctrl.calls.begin(), ctrl.calls.end(), "RunCalibration"); }
};

}  // namespace

TEST(Calibration, CutMakesAFreshJobAndRunsIt) {
    CutRig rig;
    rig.WriteFigure();
    vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.hv", "stale job");
    EXPECT_EQ(RunCalibrationCut(rig.app, 12.5), 0);
    EXPECT_EQ(g_cut.project, rig.folder / "Data/adjustpulse.vlp");
    EXPECT_EQ(g_cut.job, rig.folder / "Data/adjustpulse.hv");
    EXPECT_EQ(g_cut.power, 12.5);
    EXPECT_FALSE(g_cut.jobExistedBefore);  // the old job is gone before the callback runs
    EXPECT_EQ(rig.ctrl.calibrated, rig.folder / "Data/adjustpulse.hv");
    // Both of the fake controller's polling counters must be back at zero after the run.
    EXPECT_EQ(rig.ctrl.pollingDepth, 0);
    EXPECT_EQ(rig.ctrl.outsidePolling, 0);
    EXPECT_TRUE(vl::FileExists(rig.folder / "Data/adjustpulse.hv"));  // left in place
}

// The table gives each case's return code, callback count and error log lines. A missing figure or
// a power outside 0..100 stops before the callback. A failing callback's own result (2) is
// returned unchanged. A missing job or driver fails after one callback.
TEST(Calibration, CutFailures) {
    struct Case {
        const char* name;
        bool figure;
        double power;
        int callbackResult;
        bool callbackWritesJob;
        bool driver;
        int result;
        int callbacks;
        std::vector<int> logLines;
    } cases[] = {
        {"no figure", false, 8, 0, true, true, 11, 0, {122}},
        {"power above 100", true, 100.5, 0, true, true, kCalibrationPowerRefused, 0, {}},
        {"power below 0", true, -1, 0, true, true, kCalibrationPowerRefused, 0, {}},
        {"callback fails", true, 8, 2, false, true, 2, 1, {}},
        {"callback writes no job", true, 8, 0, false, true, 11, 1, {130}},
        {"no driver", true, 8, 0, true, false, 1005, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutRig rig;
        if (c.figure) rig.WriteFigure();
        // A stale job from an earlier cut must never reach the controller.
        vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.hv", "stale job");
        // Replaces the device the rig's constructor set with null, so this case runs with no
        // driver.
        if (!c.driver) rig.app.SetDevice(nullptr, nullptr, &rig.log);
        g_cut.result = c.callbackResult;
        g_cut.writeJob = c.callbackWritesJob;
        EXPECT_EQ(RunCalibrationCut(rig.app, c.power), c.result);
        EXPECT_EQ(g_cut.calls, c.callbacks);
        // No failing case may reach the controller's calibration run.
        EXPECT_EQ(rig.Calibrations(), 0);
        EXPECT_EQ(rig.log.ErrorLines(), c.logLines);
        // Every recorded log line, whatever its number, must carry this text and source.
        for (const auto& l : rig.log.lines) {
            EXPECT_EQ(l.text, "未找到校准图");
            EXPECT_EQ(l.source, "src\\DlgCalcPPM");
        }
    }
}

// With no stored value, ReadCalibrationPower returns 8.0. WriteCalibrationPower stores the power
// times 100, rounded: 8.999 gives 899.9, stored as 900; 8.994 gives 899.4, stored as 899. Reading
// divides by 100 again.
TEST(Calibration, PowerIsStoredRoundedWithEightPerCentByDefault) {
    vltest::ProgramFolder folder;
    EXPECT_EQ(ReadCalibrationPower(), 8.0);
    struct Case {
        double power;
        int stored;
    } cases[] = {{8.999, 900}, {8.994, 899}, {0, 0}, {100, 10000}, {12.5, 1250}};
    for (const Case& c : cases) {
        WriteCalibrationPower(c.power);
        // Drops the ini cache, so GetInt reads the file just rewritten and not an earlier value.
        vl::ini::ClearCache();
        EXPECT_EQ(vl::ini::GetInt("DLG_CALC_PPM", "POWER", -1, folder / "Data/tmpParam.ini"), c.stored)
            << c.power;
        EXPECT_EQ(ReadCalibrationPower(), c.stored / 100.0);
    }
}

// Only motors 0 and 1 change. 6.0 × 151 / 150 = 6.04 and 6.0 × 149 / 150 = 5.96. A second call
// with 150 and 150 leaves 6.04, which fits a factor of measured / 150.
TEST(Calibration, MeasuredSizesScaleMotorsOneAndTwo) {
    SMotorParam m[4]{};
    for (auto& motor : m) motor.MOTOR_PULSE_PER_MM = 6.0;
    ApplyCalibration(m, 151, 149);
    EXPECT_NEAR(m[0].MOTOR_PULSE_PER_MM, 6.04, 1e-12);
    EXPECT_NEAR(m[1].MOTOR_PULSE_PER_MM, 5.96, 1e-12);
    EXPECT_EQ(m[2].MOTOR_PULSE_PER_MM, 6.0);
    EXPECT_EQ(m[3].MOTOR_PULSE_PER_MM, 6.0);
    ApplyCalibration(m, 150, 150);
    EXPECT_NEAR(m[0].MOTOR_PULSE_PER_MM, 6.04, 1e-12);
}
