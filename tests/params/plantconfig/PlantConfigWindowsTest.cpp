// The password dialog and the factory dialog, offscreen, against the controller double.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

#include "interfaces/FaultBookApi.h"
#include "params/plantconfig/DlgPlantConfig.h"
#include "params/plantconfig/DlgPsw.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/Files.h"
#include "support/FakeController.h"
#include "support/RecordingLog.h"
#include "support/TestSupport.h"

using namespace plantconfig;

namespace {

struct RecordingErrors : CFaultBookApi {
    std::vector<int> codes;
    int SetLanguage(const SLanguage*) override { return 0; }
    int ShowError(int code) override {
        codes.push_back(code);
        return 1;
    }
};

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
    grid->OnCellClicked(row, col);
    ASSERT_TRUE(grid->EditBox()->isVisibleTo(grid));
    grid->EditBox()->setText(text);
    emit grid->EditBox()->editingFinished();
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
        CDlgPsw dlg("Secret9");
        EXPECT_EQ(dlg.Edit()->echoMode(), QLineEdit::Password);
        dlg.Edit()->setText(c.typed);
        dlg.OnOk();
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
    rig.ctrl.stored.motor[0].MOTOR_SIZE = 500.0;
    CDlgPlantConfig dlg(rig.app, rig.held);
    EXPECT_FALSE(dlg.Button(6024)->isEnabled());
    dlg.OnSave();  // nothing before a read
    EXPECT_TRUE(rig.ctrl.calls.size() == 1 && rig.ctrl.calls[0] == "ReadMachineInfo");

    rig.ctrl.failing = "ReadFactoryParams";
    dlg.OnRead();
    EXPECT_EQ(rig.errors.codes, std::vector<int>{1005});
    EXPECT_FALSE(dlg.ReadOk());
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 900.0);

    rig.ctrl.failing.clear();
    dlg.OnRead();
    EXPECT_TRUE(dlg.ReadOk());
    EXPECT_TRUE(dlg.Button(6024)->isEnabled());
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 500.0);
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 1)->text(), "500.00");

    TypeInCell(dlg.Grid(0), 6, 1, "600");
    TypeInCell(dlg.Grid(0), 6, 2, "-5");
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 2)->text(), "-5");  // as typed until rewritten
    dlg.OnSave();
    EXPECT_EQ(rig.ctrl.stored.motor[0].MOTOR_SIZE, 600.0);
    EXPECT_EQ(rig.ctrl.stored.motor[1].MOTOR_SIZE, 0.0);
    EXPECT_EQ(rig.held.motor[0].MOTOR_SIZE, 600.0);
    EXPECT_EQ(rig.ctrl.outsidePolling, 0);
    EXPECT_EQ(rig.ctrl.pollingDepth, 0);
    for (const auto& l : rig.log.lines) EXPECT_EQ(l.text.find("Secret"), std::string::npos);
}

TEST(DlgPlantConfig, SingleHeadHidesTheSecondColumnAndSavesWithoutItsWaterProtection) {
    Rig rig;
    rig.held.laser.LASER_COUNT = 2;
    rig.held.laser.head[1].LASER_WATER_PROTECT = 1;
    rig.ctrl.stored = rig.held;
    CDlgPlantConfig dlg(rig.app, rig.held);
    dlg.OnRead();
    QTableWidget* laser = dlg.Grid(1)->Table();
    EXPECT_FALSE(laser->isColumnHidden(2));
    dlg.LaserCountButton(0)->click();
    EXPECT_TRUE(laser->isColumnHidden(2));
    dlg.OnSave();
    EXPECT_EQ(rig.ctrl.stored.laser.LASER_COUNT, 1);
    EXPECT_EQ(rig.ctrl.stored.laser.head[1].LASER_WATER_PROTECT, 0);
    EXPECT_EQ(rig.ctrl.stored.laser.head[0].LASER_WATER_PROTECT, 1);
}

TEST(DlgPlantConfig, ListCellsOpenWithTheCurrentEntryAndStoreTheChoice) {
    Rig rig;
    rig.held.laser.head[0].LASER_POWER = 70;
    rig.held.machine.MACHINE_MOTIVE_MODE = 7;
    CDlgPlantConfig dlg(rig.app, rig.held);
    CGridPage* laser = dlg.Grid(1);
    const int powerRow = laser->Table()->rowCount() - 1;
    laser->OnCellClicked(powerRow, 1);
    ASSERT_TRUE(laser->ListBox()->isVisibleTo(laser));
    EXPECT_EQ(laser->ListBox()->currentIndex(), -1);
    EXPECT_EQ(dlg.Grid(2)->Table()->item(0, 1)->text(), "");
    dlg.Grid(0)->OnCellClicked(8, 1);  // the separator row
    EXPECT_FALSE(dlg.Grid(0)->EditBox()->isVisibleTo(dlg.Grid(0)));
    EXPECT_FALSE(dlg.Grid(0)->ListBox()->isVisibleTo(dlg.Grid(0)));
    dlg.Grid(2)->OnCellClicked(0, 1);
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
            EXPECT_TRUE(save);
            return QString::fromStdString(dir / c.chosen);
        };
        dlg.OnExport();
        EXPECT_TRUE(vl::FileExists(dir / c.written));
    }
    EXPECT_FALSE(vl::FileExists(dir / "a.txt"));

    SFactoryParam other;
    other.motor[1].MOTOR_SIZE = 450.0;
    ASSERT_EQ(WriteFactoryParamFile(other, dir / "in.ini"), 1);
    dlg.pickFile = [&](bool save) {
        EXPECT_FALSE(save);
        return QString::fromStdString(dir / "in.ini");
    };
    dlg.OnImport();
    EXPECT_EQ(rig.held.motor[1].MOTOR_SIZE, 450.0);
    EXPECT_EQ(dlg.Grid(0)->Table()->item(6, 2)->text(), "450.00");
    dlg.reject();  // a cancel keeps the import in the held record
    EXPECT_EQ(rig.held.motor[1].MOTOR_SIZE, 450.0);
}

TEST(DlgPlantConfig, SystemPageCountersClearingAndFirmware) {
    Rig rig;
    CDlgPlantConfig dlg(rig.app, rig.held);
    QTableWidget* sys = dlg.SystemTable();
    EXPECT_EQ(sys->item(0, 1)->text(), "V1.0-test");
    EXPECT_EQ(sys->item(1, 1)->text(), "01:00:00");
    EXPECT_EQ(sys->item(4, 1)->text(), "2000");

    std::vector<std::string> asked;
    bool yes = false;
    dlg.confirm = [&](const std::string& text) {
        asked.push_back(text);
        return yes;
    };
    dlg.OnClearCounters();  // declined
    EXPECT_EQ(sys->item(1, 1)->text(), "01:00:00");
    EXPECT_EQ(std::count(rig.ctrl.calls.begin(), rig.ctrl.calls.end(), "ResetTotals"), 0);
    yes = true;
    dlg.OnClearCounters();
    EXPECT_EQ(sys->item(1, 1)->text(), "00:00:00");
    EXPECT_EQ(asked.size(), 2u);

    dlg.pickFirmware = [] { return QString("/tmp/not-firmware.txt"); };
    rig.ctrl.failing = "UpgradeFirmware";
    rig.ctrl.failCode = 1017;
    yes = false;
    dlg.OnUpgrade();
    EXPECT_TRUE(rig.errors.codes.empty());  // declined: nothing sent
    yes = true;
    dlg.OnUpgrade();
    EXPECT_EQ(rig.errors.codes, std::vector<int>{1017});

    rig.ctrl.failing = "ReadMachineInfo";
    dlg.Tabs()->setCurrentIndex(4);
    dlg.OnRead();  // the system tab reads the counters, not the record
    EXPECT_EQ(std::count(rig.ctrl.calls.begin(), rig.ctrl.calls.end(), "ReadFactoryParams"), 0);
    EXPECT_EQ(rig.errors.codes, (std::vector<int>{1017, 1017}));
}
