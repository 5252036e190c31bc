// The interface object: the record at creation, the driver path under the lock and the
// password gate in front of the factory dialog.
#include <gtest/gtest.h>

#include <thread>

#include "interfaces/FaultBookApi.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "params/plantconfig/core/PlantConfigApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/FakeController.h"
#include "support/RecordingLog.h"
#include "support/TestSupport.h"

using namespace plantconfig;

namespace {

// Tests CPlantConfigIns, the object built over a CPlantConfigApp and an optional IPlantConfigUi.
// At creation it fills its record from Data/FactoryParam.ini when that file exists. ReadFromDevice
// reaches the app's driver, leaves the polling depth at zero, and keeps the previous record when
// the driver fails. The app's LockedDriverCall may be called from inside another such call without
// deadlock, and it serialises calls made from two threads. ShowFactoryDialog checks the PSW key of
// Data/FactoryPsw.ini, asks the UI for the password, and only after acceptance runs the dialog and
// writes the record file. ScriptedUi counts both UI calls, keeps the password it was asked to
// check, and can set motor 0's travel so the test can see a dialog edit reach the written file.
struct ScriptedUi : IPlantConfigUi {
    bool accept = true;
    int asked = 0, ran = 0;
    std::string expected;
    double setTravel = 0;
    bool AskPassword(const std::string& e) override {
        ++asked;
        expected = e;
        return accept;
    }
    void RunFactoryDialog(SFactoryParam& held) override {
        ++ran;
        // Only a positive setTravel edits the held record, so the password cases can find 600 in
        // the file that is written afterwards.
        if (setTravel > 0) held.motor[0].MOTOR_SIZE = setTravel;
    }
};

// The callback is never run here; the tests only check that the app ends up holding this pointer.
int CutJob(const char*, const char*, double) {
    return 0;
}

}  // namespace

TEST(PlantConfigIns, RecordAtCreationFollowsTheFile) {
    vltest::ProgramFolder folder;
    CPlantConfigApp app;
    {
        // No program folder files exist yet, so the object keeps its constructor defaults.
        CPlantConfigIns fresh(app, nullptr);
        EXPECT_EQ(fresh.GetLaserCount(), 2);  // constructor default without a file
    }
    ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "Data/FactoryParam.ini",
                                    "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                                    "[FACTORY_PARAM_MOTOR]\nMOTOR_SIZE_1=640\n"));
    // The INI reader caches files, so the cache is cleared to make the reader see the file just
    // written.
    vl::ini::ClearCache();
    CPlantConfigIns read(app, nullptr);
    EXPECT_EQ(read.GetLaserCount(), 1);  // reader default of a file without the key
    SFactoryParam out;
    EXPECT_EQ(read.GetFactoryParam(&out), 0);
    EXPECT_EQ(out.motor[0].MOTOR_SIZE, 640.0);
}

TEST(PlantConfigIns, ReadFromDeviceGoesThroughThePollingBracket) {
    vltest::ProgramFolder folder;
    CPlantConfigApp app;
    CPlantConfigIns ins(app, nullptr);
    // With no device set, the read fails before any driver call.
    EXPECT_EQ(ins.ReadFromDevice(), 1005);  // no driver yet

    vltest::FakeController ctrl;
    ctrl.stored.motor[1].MOTOR_SIZE = 420.0;
    EXPECT_EQ(ins.SetDevice(&ctrl, nullptr, nullptr), 0);
    EXPECT_EQ(ins.ReadFromDevice(), 0);
    SFactoryParam out;
    ins.GetFactoryParam(&out);
    EXPECT_EQ(out.motor[1].MOTOR_SIZE, 420.0);
    // Zero on both counters means every driver call ran inside a polling bracket and each bracket
    // was closed again.
    EXPECT_EQ(ctrl.outsidePolling, 0);
    EXPECT_EQ(ctrl.pollingDepth, 0);
    EXPECT_FALSE(vl::FileExists(folder / "Data/FactoryParam.ini"));  // reading does not write

    // The fake fails only the named call, using failCode, and the stored travel is changed so a
    // read that wrongly went through would show 10.
    ctrl.failing = "ReadFactoryParams";
    ctrl.failCode = 1003;
    ctrl.stored.motor[1].MOTOR_SIZE = 10.0;
    EXPECT_EQ(ins.ReadFromDevice(), 1003);
    ins.GetFactoryParam(&out);
    // The failed read leaves the 420 from the earlier good read in the record.
    EXPECT_EQ(out.motor[1].MOTOR_SIZE, 420.0);
    EXPECT_EQ(ctrl.pollingDepth, 0);
}

TEST(PlantConfigIns, LockedDriverCallsNestAndNeverInterleave) {
    CPlantConfigApp app;
    vltest::FakeController ctrl;
    app.SetDevice(&ctrl, nullptr, nullptr);
    // A call from inside a call (a task that reads then writes) does not deadlock.
    int inner = app.LockedDriverCall(
        [&](CDriverApi&) { return app.LockedDriverCall([](CDriverApi& d) { return d.ResetTotals(); }); });
    // The inner call's result, 0, is passed up through the outer call.
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(ctrl.pollingDepth, 0);

    std::atomic<int> inside{0}, overlaps{0};
    auto work = [&] {
        for (int i = 0; i < 200; ++i)
            app.LockedDriverCall([&](CDriverApi&) {
                // A second caller that found inside already at 1 would count an overlap; 200 calls
                // from each of two threads give the lock many chances to fail.
                if (inside.fetch_add(1) != 0) ++overlaps;
                inside.fetch_sub(1);
                return 0;
            });
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(ctrl.pollingDepth, 0);
}

// Each case sets up a fresh folder and app, and lists the expected dialog result and whether the
// UI was asked for a password.
TEST(PlantConfigIns, PasswordGate) {
    struct Case {
        const char* name;
        const char* pswFile;  // null: no file
        bool accept;
        int result;
        bool asked;
    } cases[] = {
        {"no file", nullptr, true, FACTORY_DLG_NO_PSW_FILE, false},
        {"no key", "[PLANT_CONFIG]\nOTHER=1\n", true, FACTORY_DLG_NO_PSW_FILE, false},
        {"empty key", "[PLANT_CONFIG]\nPSW=\n", true, FACTORY_DLG_NO_PSW_FILE, false},
        {"cancelled", "[PLANT_CONFIG]\nPSW=Secret9\n", false, FACTORY_DLG_PSW_CANCEL, true},
        {"accepted", "[PLANT_CONFIG]\nPSW=Secret9\n", true, FACTORY_DLG_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vltest::ProgramFolder folder;
        vltest::MessageBoxRecorder boxes;
        ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
        if (c.pswFile) {
            ASSERT_TRUE(vl::WriteFileAtomic(folder / "Data/FactoryPsw.ini", c.pswFile));
        }
        // A fresh cache for each case, because every case writes a different FactoryPsw.ini at the
        // same path.
        vl::ini::ClearCache();
        CPlantConfigApp app;
        ScriptedUi ui;
        ui.accept = c.accept;
        ui.setTravel = 600.0;
        CPlantConfigIns ins(app, &ui);
        SLanguage lang("En");
        EXPECT_EQ(ins.ShowFactoryDialog(&lang, CutJob), c.result);
        EXPECT_EQ(ui.asked, c.asked ? 1 : 0);
        // Whatever the gate decides, the cut-job callback passed to ShowFactoryDialog is stored in
        // the app.
        EXPECT_EQ(app.CutJob(), &CutJob);
        const bool opened = c.result == FACTORY_DLG_OK;
        EXPECT_EQ(ui.ran, opened ? 1 : 0);
        // The record file is written only when the dialog was opened, with the 600 set through
        // ScriptedUi.
        EXPECT_EQ(vl::FileExists(folder / "Data/FactoryParam.ini"), opened);
        if (c.asked) {
            EXPECT_EQ(ui.expected, "Secret9");
        }
        if (opened) {
            SFactoryParam f;
            ASSERT_EQ(ReadFactoryParamFile(f, folder / "Data/FactoryParam.ini"), 1);
            EXPECT_EQ(f.motor[0].MOTOR_SIZE, 600.0);
            EXPECT_TRUE(boxes.texts.empty());
        }
        if (c.result == FACTORY_DLG_NO_PSW_FILE) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            // The single message shown for a missing or empty key never contains the password
            // text.
            EXPECT_EQ(boxes.texts[0].find("Secret9"), std::string::npos);
        }
    }
}

TEST(PlantConfigIns, NullLanguageShowsNothingAndKeepsTheCallback) {
    vltest::ProgramFolder folder;
    vltest::MessageBoxRecorder boxes;
    CPlantConfigApp app;
    app.SetCutJob(CutJob);
    ScriptedUi ui;
    CPlantConfigIns ins(app, &ui);
    // A null language stops the call before the password gate and before the callback is stored,
    // so the callback set earlier stays.
    EXPECT_EQ(ins.ShowFactoryDialog(nullptr, nullptr), FACTORY_DLG_NO_LANG);
    EXPECT_EQ(app.CutJob(), &CutJob);
    EXPECT_EQ(ui.asked, 0);
    EXPECT_TRUE(boxes.texts.empty());
}
