// The password dialog and the factory dialog, offscreen, against the controller double.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <new>

#include "common/qt/DialogText.h"
#include "common/qt/FrameComboBox.h"
#include "common/qt/FrameEdit.h"
#include "common/qt/ListCtrlCl.h"
#include "interfaces/FaultBookApi.h"
#include "params/plantconfig/DlgCalcPPM.h"
#include "params/plantconfig/DlgPlantConfig.h"
#include "params/plantconfig/DlgPsw.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/FakeController.h"
#include "support/RecordingErrors.h"
#include "support/RecordingLog.h"
#include "support/TestSupport.h"

using namespace plantconfig;

namespace {

using vltest::RecordingErrors;

// Tests the password dialog, the factory dialog and the calibration dialog offscreen against
// FakeController, which records calls, stores the record, and can fail or throw on a named call.
// Rig attaches the fake with recording error and log sinks to the app; app is declared after ctrl,
// errors and log, so it is destroyed before them. The dialogs take their file picks, firmware
// picks, confirmations and measurements from assignable members such as pickFile, pickFirmware,
// confirm and measure, and the tests call slots such as OnRead, OnSave and OnTimer directly. Grid
// pages are driven through OnCellClicked and their edit and list boxes, and each test checks the
// held record, the working record, the fake's stored record and the polling counters.
struct Rig {
    vltest::ProgramFolder folder;
    vltest::MessageBoxRecorder boxes;
    vltest::FakeController ctrl;
    RecordingErrors errors;
    vltest::RecordingLog log;
    CPlantConfigApp app;
    SFactoryParam held;
    Rig() { app.SetDevice(&ctrl, &errors, &log); }
};

// Types text into a grid cell's edit box and leaves it.
void TypeInCell(CGridPage* grid, int row, int col, const QString& text) {
    // Clicking a cell shows the page's edit box over it with the shown text selected.
    grid->OnCellClicked(row, col);
    // A failed ASSERT here returns only from this helper, and the calling test goes on.
    ASSERT_TRUE(grid->EditBox()->isVisibleTo(grid));
    grid->EditBox()->clear();
    // The edit box is cleared first, so the typed text replaces the old text instead of being
    // added to it.
    QTest::keyClicks(grid->EditBox(), text);
    // Emitting editingFinished commits the cell the way pressing Enter does.
    emit grid->EditBox()->editingFinished();
}

// The canvas's cut-job callback as the calibration dialog calls it.
int g_cutJobs = 0, g_cutJobResult = 0;
bool g_cutJobThrows = false;  // runs out of memory
int CutJob(const char*, const char* job, double) {
    ++g_cutJobs;
    // The throw happens before any job file is written.
    if (g_cutJobThrows) throw std::bad_alloc();
    // The job file exists only after a successful run, so a failed callback leaves nothing to
    // send.
    if (g_cutJobResult == 0) vl::WriteFileAtomic(job, "job");
    return g_cutJobResult;
}

}  // namespace

TEST(DlgPsw, ComparesTheWholeTextCaseSensitivelyAndShowsNeitherValue) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"Secret9", true}, {"secret9", false}, {"Secret", false}, {"Secret99", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        vltest::MessageBoxRecorder boxes;
        // The dialog is given the expected password and compares the typed text with it.
        CDlgPsw dlg("Secret9");
        EXPECT_EQ(dlg.Edit()->echoMode(), QLineEdit::Password);
        dlg.Edit()->setText(c.typed);
        dlg.OnOk();
        // Only an accepted dialog has the Accepted result; a refusal leaves it open for another
        // try.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], "厂家密码错误，请重新输入!");
            EXPECT_EQ(dlg.Edit()->selectedText(), QString(c.typed));  // selected for retyping
        }
    }
}

TEST(DlgPlantConfig, ReadEnablesSaveAndSaveReachesTheController) {
    Rig rig;
    // The fake controller holds 500 for motor 0's travel, while the dialog's record starts at the
    // default of 900.
    rig.ctrl.stored.motor[0].MOTOR_SIZE = 500.0;
    CDlgPlantConfig dlg(rig.app, rig.held);
    EXPECT_FALSE(dlg.Button(6024)->isEnabled());
    dlg.OnSave();  // nothing before a read
    // The only recorded call is ReadMachineInfo, so the save before a read sent nothing.
    EXPECT_TRUE(rig.ctrl.calls.size() == 1 && rig.ctrl.calls[0] == "ReadMachineInfo");

    rig.ctrl.failing = "ReadFactoryParams";
    dlg.OnRead();
    // With no failCode set, the failed read reports 1005.
    EXPECT_EQ(rig.errors.codes, std::vector<int>{1005});
    EXPECT_FALSE(dlg.ReadOk());
    // The failed read leaves the held record at its default travel of 900.
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 900.0);

    rig.ctrl.failing.clear();
    dlg.OnRead();
    EXPECT_TRUE(dlg.ReadOk());
    EXPECT_TRUE(dlg.Button(6024)->isEnabled());
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 500.0);
    // The successful read fills both the held record and the grid.
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 1)->text(), "500.00");

    TypeInCell(dlg.Grid(0), 6, 1, "600");
    TypeInCell(dlg.Grid(0), 6, 2, "-5");
    // The cell shows the text as typed until the page rewrites it.
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 2)->text(), "-5");  // as typed until rewritten
    dlg.OnSave();
    EXPECT_EQ(rig.ctrl.stored.motor[0].MOTOR_SIZE, 600.0);
    // The -5 typed for motor 2 reaches the controller as 0.
    EXPECT_EQ(rig.ctrl.stored.motor[1].MOTOR_SIZE, 0.0);
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 600.0);
    EXPECT_EQ(rig.ctrl.outsidePolling, 0);
    EXPECT_EQ(rig.ctrl.pollingDepth, 0);
    // No log line written during reads and saves contains the password text.
    for (const auto& l : rig.log.lines) EXPECT_EQ(l.text.find("Secret"), std::string::npos);
}

// A read or a save whose work throws (out of memory) ends as failed: the task's own Run gives the
// failed driver call's code, whoever runs it, and the dialog says so as it says any failure of
// the task; the record stays as it was, and the polling comes back.
TEST(DlgPlantConfig, ATaskThatThrowsEndsAsFailed) {
    Rig rig;
    CDlgPlantConfig dlg(rig.app, rig.held);
    dlg.OnRead();
    ASSERT_TRUE(dlg.ReadOk());
    // A successful read would now bring 700, so keeping 900 shows that the thrown read changed
    // nothing.
    rig.ctrl.stored.motor[0].MOTOR_SIZE = 700.0;
    for (const char* call : {"ReadFactoryParams", "WriteFactoryParams"}) {
        SCOPED_TRACE(call);
        rig.ctrl.throwing = call;
        // Task 0 is the read and task 1 the save, chosen by the call name's first letter.
        const int task = call[0] == 'R' ? 0 : 1;
        rig.errors.codes.clear();
        if (task == 0)
            dlg.OnRead();  // BusyRunner's window over the worker
        else
            dlg.OnSave();
        EXPECT_EQ(rig.errors.codes, std::vector<int>{DRIVER_ERR_FAILED});
        EXPECT_EQ(dlg.Working().motor[0].MOTOR_SIZE, 900.0);
        EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 900.0);
        // The thrown save did not reach the controller's stored record.
        EXPECT_EQ(rig.ctrl.stored.motor[0].MOTOR_SIZE, 700.0);
        EXPECT_EQ(rig.ctrl.pollingDepth, 0);
        // Running the task directly, without the busy window, gives the same failure code.
        EXPECT_EQ(dlg.Run(task, nullptr), DRIVER_ERR_FAILED);
        EXPECT_EQ(rig.ctrl.pollingDepth, 0);
    }
    EXPECT_EQ(rig.ctrl.outsidePolling, 0);
    rig.ctrl.throwing.clear();
    dlg.OnRead();
    // Once throwing is switched off, a read brings in the 700 stored above.
    EXPECT_EQ(dlg.Working().motor[0].MOTOR_SIZE, 700.0);
}

// A cell that is only opened, or opened and left with its text as it was shown, keeps its
// value: the text shows it rounded to two decimals. Typing replaces it.
TEST(DlgPlantConfig, CellsChangeOnlyWhenTheirTextWasEdited) {
    Rig rig;
    // 1.258333 is shown as "1.26", so writing back the shown text would change the value.
    for (auto& m : rig.held.motor) m.MOTOR_PULSE_PER_MM = 1.258333;
    CDlgPlantConfig dlg(rig.app, rig.held);
    CGridPage* motors = dlg.Grid(0);
    EXPECT_EQ(motors->Table()->item(5, 1)->text(), "1.26");
    // Motor 1's cell is opened and then left by opening motor 2's cell, with no typing.
    motors->OnCellClicked(5, 1);
    motors->OnCellClicked(5, 2);                // the first cell left by a click on another
    emit motors->EditBox()->editingFinished();  // the second left by Enter
    motors->OnCellClicked(5, 3);
    // The edit box opens with its text selected, so typing "1.26" replaces it and counts as an
    // edit.
    QTest::keyClicks(motors->EditBox(), "1.26");  // retyped as shown: an edit
    emit motors->EditBox()->editingFinished();
    motors->OnCellClicked(5, 4);
    // End only moves the cursor, so motor 4's text is not marked as edited.
    QTest::keyClick(motors->EditBox(), Qt::Key_End);  // moving in the text edits nothing
    emit motors->EditBox()->editingFinished();
    dlg.OnOk();
    EXPECT_EQ(rig.held.motor[0].MOTOR_PULSE_PER_MM, 1.258333);
    EXPECT_EQ(rig.held.motor[1].MOTOR_PULSE_PER_MM, 1.258333);
    // Only motor 3 was typed in, so only it takes the rounded 1.26.
    EXPECT_EQ(rig.held.motor[2].MOTOR_PULSE_PER_MM, 1.26);
    EXPECT_EQ(rig.held.motor[3].MOTOR_PULSE_PER_MM, 1.258333);
}

TEST(DlgPlantConfig, SingleHeadHidesTheSecondColumnAndSavesWithoutItsWaterProtection) {
    Rig rig;
    rig.held.laser.LASER_COUNT = 2;
    rig.held.laser.head[1].LASER_WATER_PROTECT = 1;
    // The controller holds two heads with water protection on for head 2, so the read brings both
    // into the dialog.
    rig.ctrl.stored = rig.held;
    CDlgPlantConfig dlg(rig.app, rig.held);
    dlg.OnRead();
    QTableWidget* laser = dlg.Grid(1)->Table();
    EXPECT_FALSE(laser->isColumnHidden(2));
    // Choosing the single-head button hides head 2's column right away.
    dlg.LaserCountButton(0)->click();
    EXPECT_TRUE(laser->isColumnHidden(2));
    dlg.OnSave();
    EXPECT_EQ(rig.ctrl.stored.laser.LASER_COUNT, 1);
    // Saving with one head clears head 2's water protection, while head 1 keeps its own.
    EXPECT_EQ(rig.ctrl.stored.laser.head[1].LASER_WATER_PROTECT, 0);
    EXPECT_EQ(rig.ctrl.stored.laser.head[0].LASER_WATER_PROTECT, 1);
}

TEST(DlgPlantConfig, ListCellsOpenWithTheCurrentEntryAndStoreTheChoice) {
    Rig rig;
    rig.held.laser.head[0].LASER_POWER = 70;
    // Neither value matches an entry in its list.
    rig.held.machine.MACHINE_MOTIVE_MODE = 7;
    CDlgPlantConfig dlg(rig.app, rig.held);
    CGridPage* laser = dlg.Grid(1);
    // The power row is the last row of the laser grid.
    const int powerRow = laser->Table()->rowCount() - 1;
    laser->OnCellClicked(powerRow, 1);
    ASSERT_TRUE(laser->ListBox()->isVisibleTo(laser));
    // 70 matches no entry, so the list opens with nothing selected.
    EXPECT_EQ(laser->ListBox()->currentIndex(), -1);
    // The motive mode 7 has no entry, so its cell shows empty text.
    EXPECT_EQ(dlg.Grid(2)->Table()->item(0, 1)->text(), "");
    // Row 8 of the motor grid is a separator, so clicking it opens neither editor.
    dlg.Grid(0)->OnCellClicked(8, 1);  // the separator row
    EXPECT_FALSE(dlg.Grid(0)->EditBox()->isVisibleTo(dlg.Grid(0)));
    EXPECT_FALSE(dlg.Grid(0)->ListBox()->isVisibleTo(dlg.Grid(0)));
    dlg.Grid(2)->OnCellClicked(0, 1);
    // Choosing entry 2 stores 2, which OK then copies into the held record.
    emit dlg.Grid(2)->ListBox()->activated(2);
    EXPECT_EQ(dlg.Grid(2)->Table()->item(0, 1)->text(), "");  // no texts in this test folder
    dlg.OnOk();
    EXPECT_EQ(rig.held.machine.MACHINE_MOTIVE_MODE, 2);
}

TEST(DlgPlantConfig, ExportAddsTheExtensionAndImportFillsTheHeldRecord) {
    Rig rig;
    vltest::TempDir dir;
    CDlgPlantConfig dlg(rig.app, rig.held);
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {{"a.txt", "a.txt.ini"}, {"b.ini.bak", "b.ini.bak"}, {"c.ini", "c.ini"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        dlg.pickFile = [&](bool save) {
            // Export asks the picker for a file to save.
            EXPECT_TRUE(save);
            return QString::fromStdString(dir / c.chosen);
        };
        dlg.OnExport();
        EXPECT_TRUE(vl::FileExists(dir / c.written));
    }
    // The name without the extension is not written as well.
    EXPECT_FALSE(vl::FileExists(dir / "a.txt"));

    SFactoryParam other;
    other.motor[1].MOTOR_SIZE = 450.0;
    ASSERT_EQ(WriteFactoryParamFile(other, dir / "in.ini"), 1);
    dlg.pickFile = [&](bool save) {
        // Import asks the picker for a file to open.
        EXPECT_FALSE(save);
        return QString::fromStdString(dir / "in.ini");
    };
    dlg.OnImport();
    EXPECT_EQ(rig.held.motor[1].MOTOR_SIZE, 450.0);
    // The import also refreshes the grid, where motor 2's column shows the new travel.
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 2)->text(), "450.00");
    // Import writes straight into the held record, so rejecting the dialog does not undo it.
    dlg.reject();  // a cancel keeps the import in the held record
    EXPECT_EQ(rig.held.motor[1].MOTOR_SIZE, 450.0);
}

TEST(DlgPlantConfig, SystemPageCountersClearingAndFirmware) {
    Rig rig;
    CDlgPlantConfig dlg(rig.app, rig.held);
    QTableWidget* sys = dlg.SystemTable();
    EXPECT_TRUE(sys->horizontalHeader()->isHidden());  // untitled columns: no blank header row
    // The version, work time and row 4 values are the ones the fake controller reports.
    EXPECT_EQ(sys->item(0, 1)->text(), "V1.0-test");
    EXPECT_EQ(sys->item(1, 1)->text(), "01:00:00");
    EXPECT_EQ(sys->item(4, 1)->text(), "2000");

    std::vector<std::string> asked;
    bool yes = false;
    // Each question's text is kept, and the answer comes from yes.
    dlg.confirm = [&](const std::string& text) {
        asked.push_back(text);
        return yes;
    };
    dlg.OnClearCounters();  // declined
    EXPECT_EQ(sys->item(1, 1)->text(), "01:00:00");
    // The declined clear makes no ResetTotals call and leaves the page as it was.
    EXPECT_EQ(std::count(rig.ctrl.calls.begin(), rig.ctrl.calls.end(), "ResetTotals"), 0);
    yes = true;
    dlg.OnClearCounters();
    // After the accepted clear the page shows zero work time, and both clears were asked about.
    EXPECT_EQ(sys->item(1, 1)->text(), "00:00:00");
    EXPECT_EQ(asked.size(), 2u);

    // The file is never read, because the fake fails UpgradeFirmware with 1017 before that
    // matters.
    dlg.pickFirmware = [] { return QString("/tmp/not-firmware.txt"); };
    rig.ctrl.failing = "UpgradeFirmware";
    rig.ctrl.failCode = 1017;
    yes = false;
    dlg.OnUpgrade();
    EXPECT_TRUE(rig.errors.codes.empty());  // declined: nothing sent
    yes = true;
    dlg.OnUpgrade();
    // The confirmed upgrade reports the fake's failure code.
    EXPECT_EQ(rig.errors.codes, std::vector<int>{1017});

    rig.ctrl.failing = "ReadMachineInfo";
    // Index 4 is the system tab.
    dlg.Tabs()->setCurrentIndex(4);
    dlg.OnRead();  // the system tab reads the counters, not the record
    EXPECT_EQ(std::count(rig.ctrl.calls.begin(), rig.ctrl.calls.end(), "ReadFactoryParams"), 0);
    // The second 1017 comes from the failing ReadMachineInfo, since failCode is still 1017.
    EXPECT_EQ(rig.errors.codes, (std::vector<int>{1017, 1017}));
}

TEST(DlgPlantConfig, CalibrateIsOfferedOnTheMotorTabOnceAReadSucceeded) {
    Rig rig;
    CDlgPlantConfig dlg(rig.app, rig.held);
    QPushButton* calibrate = dlg.Button(6029);
    ASSERT_NE(calibrate, nullptr);
    // The timer tick sets the calibrate button's visibility and enabled state from the current tab
    // and from whether a read has succeeded.
    dlg.OnTimer();
    EXPECT_TRUE(calibrate->isVisibleTo(&dlg));
    EXPECT_FALSE(calibrate->isEnabled());
    dlg.OnRead();
    dlg.OnTimer();
    EXPECT_TRUE(calibrate->isEnabled());
    // On every other tab, the button is hidden.
    for (int tab = 1; tab < 5; ++tab) {
        dlg.Tabs()->setCurrentIndex(tab);
        dlg.OnTimer();
        EXPECT_FALSE(calibrate->isVisibleTo(&dlg)) << tab;
    }
    dlg.Tabs()->setCurrentIndex(0);
    rig.ctrl.failing = "ReadFactoryParams";
    dlg.OnRead();  // a later failure does not take the read back
    dlg.OnTimer();
    EXPECT_TRUE(calibrate->isVisibleTo(&dlg));
    EXPECT_TRUE(calibrate->isEnabled());
}

TEST(DlgPlantConfig, CalibrationScalesTheMotorPageAndCancelChangesNothing) {
    Rig rig;
    // All four motors are stored at 6 pulses per mm, so a read brings 6.00 into the motor grid.
    for (auto& m : rig.ctrl.stored.motor) m.MOTOR_PULSE_PER_MM = 6.0;
    CDlgPlantConfig dlg(rig.app, rig.held);
    int asked = 0;
    // A measure that returns false stands for a cancelled calibration dialog; the comma operator
    // counts the call first.
    dlg.measure = [&](double&, double&) { return ++asked, false; };
    dlg.OnCalibrate();  // not before a read
    EXPECT_EQ(asked, 0);
    dlg.OnRead();
    TypeInCell(dlg.Grid(0), 6, 1, "610");  // an edit on the page survives the calibration
    dlg.OnCalibrate();                     // cancelled
    EXPECT_EQ(asked, 1);
    QTableWidget* motors = dlg.Grid(0)->Table();
    // The cancelled calibration leaves row 5, pulses per mm, as it was.
    EXPECT_EQ(motors->item(5, 1)->text(), "6.00");
    EXPECT_EQ(dlg.Working().motor[0].MOTOR_PULSE_PER_MM, 6.0);

    // The measured 151 × 149 is compared against a 150 × 150 figure.
    dlg.measure = [](double& w, double& h) {
        w = 151;
        h = 149;
        return true;
    };
    dlg.OnCalibrate();
    // Motor 1 becomes 6 × 151 / 150 = 6.04 and motor 2 becomes 6 × 149 / 150 = 5.96; motor 3 keeps
    // 6.00.
    EXPECT_EQ(motors->item(5, 1)->text(), "6.04");
    EXPECT_EQ(motors->item(5, 2)->text(), "5.96");
    EXPECT_EQ(motors->item(5, 3)->text(), "6.00");
    // The travel typed before calibrating is still there.
    EXPECT_EQ(motors->item(6, 1)->text(), "610.00");
    EXPECT_NEAR(dlg.Working().motor[0].MOTOR_PULSE_PER_MM, 6.04, 1e-12);
    EXPECT_EQ(rig.ctrl.stored.motor[0].MOTOR_PULSE_PER_MM, 6.0);  // nothing sent yet
    dlg.OnOk();
    // OK copies the calibrated values and the typed travel into the held record.
    EXPECT_NEAR(rig.held.motor[0].MOTOR_PULSE_PER_MM, 6.04, 1e-12);
    EXPECT_NEAR(rig.held.motor[1].MOTOR_PULSE_PER_MM, 5.96, 1e-12);
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 610.0);
}

TEST(DlgPlantConfig, CalibrationDialogOpensFromTheButtonAndItsOkApplies) {
    Rig rig;
    for (auto& m : rig.ctrl.stored.motor) m.MOTOR_PULSE_PER_MM = 6.0;
    CDlgPlantConfig dlg(rig.app, rig.held);
    dlg.OnRead();
    dlg.OnTimer();
    // The button click below blocks while the modal dialog runs, so a 1 ms timer fills in the
    // dialog and presses its control 1.
    QTimer answer;
    answer.setInterval(1);
    int seen = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* calc = dynamic_cast<CDlgCalcPPM*>(QApplication::activeModalWidget());
        // Ticks before the dialog opens, or after it closes, find no CDlgCalcPPM and do nothing.
        if (!calc) return;
        ++seen;
        calc->WidthEdit()->setText("151");
        calc->HeightEdit()->setText("149");
        qobject_cast<QPushButton*>(FindControl(calc, 1))->click();
    });
    answer.start();
    dlg.Button(6029)->click();
    answer.stop();
    // The dialog was answered once; once it closed, no modal dialog was left to find.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(dlg.Grid(0)->Table()->item(5, 1)->text(), "6.04");
    EXPECT_EQ(dlg.Grid(0)->Table()->item(5, 2)->text(), "5.96");
}

TEST(DlgCalcPPM, FieldsAreCheckedBeforeTheCutAndOnOk) {
    Rig rig;
    // The shared callback counters are reset, since earlier tests may have changed them.
    g_cutJobs = g_cutJobResult = 0;
    rig.app.SetCutJob(&CutJob);
    ASSERT_TRUE(vl::EnsureFolder(rig.folder / "Data"));
    vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.vlp", "figure");
    CDlgCalcPPM dlg(rig.app);
    // With no saved value, the power field opens at 8 and the width at 150.
    EXPECT_EQ(dlg.PowerEdit()->text(), "8");  // no stored power yet
    EXPECT_EQ(dlg.WidthEdit()->text(), "150");
    // The control with id 6036 cannot be edited.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(FindControl(&dlg, 6036))->isReadOnly());

    // A power of 150, a negative value or non-numeric text is refused with one message, and no job
    // is built.
    for (const char* bad : {"150", "-0.5", "abc"}) {
        SCOPED_TRACE(bad);
        rig.boxes.texts.clear();
        dlg.PowerEdit()->setText(bad);
        dlg.OnCut();
        EXPECT_EQ(g_cutJobs, 0);  // refused before anything runs
        EXPECT_TRUE(rig.errors.codes.empty());
        ASSERT_EQ(rig.boxes.texts.size(), 1u);
        EXPECT_EQ(rig.boxes.texts[0], "请输入一个介于 0 和 100 之间的数。");
    }
    dlg.PowerEdit()->setText("8.999");
    // A zero, negative or empty width is refused on OK, the dialog stays open, and no parameter
    // file is written.
    for (const char* bad : {"0", "-2", ""}) {
        SCOPED_TRACE(bad);
        rig.boxes.texts.clear();
        dlg.WidthEdit()->setText(bad);
        dlg.OnOk();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(rig.boxes.texts, std::vector<std::string>{"请输入一个大于 0 的数。"});
        EXPECT_FALSE(vl::FileExists(rig.folder / "Data/tmpParam.ini"));
    }
    dlg.WidthEdit()->setText("151.5");
    dlg.OnOk();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.MeasuredWidth(), 151.5);
    // The height was not changed, so it keeps its default of 150.
    EXPECT_EQ(dlg.MeasuredHeight(), 150.0);
    vl::ini::ClearCache();
    // 8.999 is written to the file as 900.
    EXPECT_EQ(vl::ini::GetInt("DLG_CALC_PPM", "POWER", -1, rig.folder / "Data/tmpParam.ini"), 900);

    CDlgCalcPPM again(rig.app);
    // The next dialog shows the stored 900 as a power of 9.
    EXPECT_EQ(again.PowerEdit()->text(), "9");
    again.PowerEdit()->setText("20");
    again.WidthEdit()->setText("140");
    again.reject();  // cancel writes nothing
    vl::ini::ClearCache();
    // The value from the accepted dialog stays in the file.
    EXPECT_EQ(vl::ini::GetInt("DLG_CALC_PPM", "POWER", -1, rig.folder / "Data/tmpParam.ini"), 900);
}

// A cut whose job or driver call throws (out of memory) ends as failed: shown as the failed
// driver call's code, with the polling back, and the next cut goes on.
TEST(DlgCalcPPM, ACutThatThrowsEndsAsFailed) {
    Rig rig;
    g_cutJobs = g_cutJobResult = 0;
    rig.app.SetCutJob(&CutJob);
    ASSERT_TRUE(vl::EnsureFolder(rig.folder / "Data"));
    vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.vlp", "figure");
    CDlgCalcPPM dlg(rig.app);
    for (const char* where : {"the cut job", "RunCalibration"}) {
        SCOPED_TRACE(where);
        // The first pass throws from the cut-job callback and the second from the driver's
        // RunCalibration.
        g_cutJobThrows = std::string(where) == "the cut job";
        rig.ctrl.throwing = g_cutJobThrows ? "" : where;
        rig.errors.codes.clear();
        dlg.OnCut();  // BusyRunner's window over the worker
        EXPECT_EQ(rig.errors.codes, std::vector<int>{DRIVER_ERR_FAILED});
        EXPECT_EQ(rig.ctrl.pollingDepth, 0);
        double power = 8.0;
        // Running the cut task directly, with a power of 8, gives the same failure code.
        EXPECT_EQ(dlg.Run(0, &power), DRIVER_ERR_FAILED);
        EXPECT_EQ(rig.ctrl.pollingDepth, 0);
    }
    g_cutJobThrows = false;
    rig.ctrl.throwing.clear();
    rig.errors.codes.clear();
    dlg.OnCut();
    EXPECT_EQ(rig.errors.codes, std::vector<int>{0});
    // The job path sent to the controller is the figure's name with the .hv extension.
    EXPECT_EQ(rig.ctrl.calibrated, rig.folder / "Data/adjustpulse.hv");
    EXPECT_EQ(rig.ctrl.outsidePolling, 0);
}

TEST(DlgCalcPPM, CutResultsAreShown) {
    Rig rig;
    g_cutJobs = g_cutJobResult = 0;
    rig.app.SetCutJob(&CutJob);
    CDlgCalcPPM dlg(rig.app);
    auto runs = [&] { return std::count(rig.ctrl.calls.begin(), rig.ctrl.calls.end(), "RunCalibration"); };

    dlg.OnCut();  // no figure in this folder
    // With no figure file the cut reports 11, logs error 122, and never calls the callback.
    EXPECT_EQ(rig.errors.codes, std::vector<int>{11});
    EXPECT_EQ(rig.log.ErrorLines(), std::vector<int>{122});
    EXPECT_EQ(g_cutJobs, 0);

    ASSERT_TRUE(vl::EnsureFolder(rig.folder / "Data"));
    vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.vlp", "figure");
    // A job file left from before is in place when the callback fails with code 2.
    vl::WriteFileAtomic(rig.folder / "Data/adjustpulse.hv", "stale job");
    g_cutJobResult = 2;
    rig.errors.codes.clear();
    dlg.OnCut();  // the callback fails: shown, and the stale job is not sent
    EXPECT_EQ(rig.errors.codes, std::vector<int>{2});
    EXPECT_EQ(runs(), 0);
    // The failed cut removes the stale job and does not run the calibration.
    EXPECT_FALSE(vl::FileExists(rig.folder / "Data/adjustpulse.hv"));

    g_cutJobResult = 0;
    rig.errors.codes.clear();
    dlg.OnCut();
    EXPECT_EQ(rig.errors.codes, std::vector<int>{0});  // success is shown too
    EXPECT_EQ(runs(), 1);
    // The successful cut runs the calibration once, on the freshly written job.
    EXPECT_EQ(rig.ctrl.calibrated, rig.folder / "Data/adjustpulse.hv");
}

TEST(DlgPlantConfig, GridEditorsLieOverTheCellAndTheListClosesWithoutStoringWhenLeft) {
    Rig rig;
    CDlgPlantConfig dlg(rig.app, rig.held);
    CGridPage* motors = dlg.Grid(0);
    CListCtrlCl* table = motors->Table();
    // The control with id 6021 is the motor grid's table.
    EXPECT_EQ(FindControl(&dlg, 6021), table);
    EXPECT_EQ(table->rowHeight(0), 20);
    // Cell (3, 0) is painted grey, 0xCCCCCC.
    EXPECT_EQ(table->CellBackground(3, 0, false), QColor(0xCC, 0xCC, 0xCC));

    motors->OnCellClicked(6, 2);
    CFrameEdit* edit = motors->EditBox();
    ASSERT_TRUE(edit->isVisibleTo(motors));
    // The edit box covers exactly the clicked cell's rectangle.
    EXPECT_EQ(edit->geometry(), table->visualItemRect(table->item(6, 2)));
    EXPECT_EQ(edit->FrameColor(), QColor(0x69, 0x69, 0x69));
    // The default travel, 900.00, opens fully selected, so typing replaces it.
    EXPECT_EQ(edit->selectedText(), "900.00");

    motors->OnCellClicked(0, 1);  // a list row: the pending edit is hidden, the list opens
    EXPECT_FALSE(edit->isVisibleTo(motors));
    CFrameComboBox* list = motors->ListBox();
    ASSERT_TRUE(list->isVisibleTo(motors));
    // This list row offers two entries.
    EXPECT_EQ(list->count(), 2);
    list->setCurrentIndex(1);
    // Focus moving to the list's own popup leaves the list open.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(list, &toPopup);
    EXPECT_TRUE(list->isVisibleTo(motors));  // its own popup keeps it open
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    // Focus moving anywhere else closes the list and empties it without storing the choice.
    QApplication::sendEvent(list, &away);
    EXPECT_FALSE(list->isVisibleTo(motors));
    EXPECT_EQ(list->count(), 0);
    dlg.OnOk();
    // Entry 1 was selected but never activated, so the value stays at its default.
    EXPECT_EQ(rig.held.motor[0].MOTOR_DIRECTION_POLAR, SFactoryParam().motor[0].MOTOR_DIRECTION_POLAR);
}
