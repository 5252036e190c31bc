// The factory settings end to end with the build's own plug-ins: the canvas opens the factory
// dialog, the engineer enters the password, reads the record from the simulated controller,
// changes the X travel and saves; the controller, the record file and the next document's page
// all follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "common/qt/DialogText.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/DriverApi.h"
#include "outside/motionkit/SimFixture.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/FakeCanvasUi.h"

using namespace canvas;

namespace {

QPushButton* ButtonOf(QWidget* dialog, int id) {
    return qobject_cast<QPushButton*>(FindControl(dialog, id));
}

// Clicks a cell of a grid the way the mouse does.
void ClickCell(QTableWidget* grid, int row, int col) {
    const QRect cell = grid->visualItemRect(grid->item(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QLineEdit* VisibleEditor(QTableWidget* grid) {
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

}  // namespace

TEST(FactoryRoad, TravelChangedInTheFactoryDialogReachesControllerFileAndPage) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    vltest::MessageBoxRecorder boxes;
    canvastest::FakeCanvasUi ui{canvas::Module()};
    std::error_code ec;
    std::filesystem::copy(vltest::BinDir() + "/Lang", f.folder() + "Lang",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_TRUE(vl::EnsureFolder(f.folder() + "Data"));
    ASSERT_TRUE(vl::WriteFileAtomic(f.folder() + "Data/FactoryPsw.ini", "[PLANT_CONFIG]\nPSW=Road-77\n"));
    f.sim.SetMachineParam(4, 700.0);  // motor 1's travel as the controller has it

    CanvasModule& m = Module();
    m.Init(nullptr, 0);
    ASSERT_NE(m.Plugins().plantConfig, nullptr);
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    SLanguage lang("En");
    m.StaticCommand(STATIC_CMD_SET_LANGUAGE, &lang);
    {
        CCanvas before(canvas::Module());
        EXPECT_EQ(before.Viewport().GetCanvasSize().width, 900.0f);  // no record file yet
    }

    // The engineer at the windows as they come.
    std::vector<std::string> steps;
    bool acting = false;
    QTimer engineer;
    engineer.setInterval(5);
    QObject::connect(&engineer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || acting) return;
        acting = true;
        if (auto* psw = qobject_cast<QLineEdit*>(FindControl(modal, 1203))) {
            steps.push_back("password");
            psw->setText("Road-77");
            ButtonOf(modal, 1)->click();
        } else if (FindControl(modal, 6023)) {
            auto* motors = qobject_cast<QTableWidget*>(FindControl(modal, 6021));
            if (!motors) {
                steps.push_back("no motor grid");
                ButtonOf(modal, 1)->click();
            } else if (std::find(steps.begin(), steps.end(), "read") == steps.end()) {
                steps.push_back("read");
                ButtonOf(modal, 6023)->click();
            } else if (std::find(steps.begin(), steps.end(), "save") == steps.end()) {
                steps.push_back("travel " + motors->item(6, 1)->text().toStdString());
                ClickCell(motors, 6, 1);
                if (QLineEdit* edit = VisibleEditor(motors)) {
                    edit->selectAll();
                    QTest::keyClicks(edit, "600");
                }
                ClickCell(motors, 7, 1);  // the next cell takes the typed value in
                steps.push_back("save");
                ButtonOf(modal, 6024)->click();
            } else {
                steps.push_back("ok");
                ButtonOf(modal, 1)->click();
            }
        }
        acting = false;
    });
    engineer.start();
    m.StaticCommand(STATIC_CMD_FACTORY_DIALOG, nullptr);
    engineer.stop();
    EXPECT_EQ(steps, (std::vector<std::string>{"password", "read", "travel 700.00", "save", "ok"}));

    EXPECT_EQ(f.sim.MachineParams()[4], 600.0);
    vl::ini::ClearCache();
    EXPECT_EQ(vl::ini::GetString("FACTORY_PARAM_MOTOR", "MOTOR_SIZE_1", "",
                                 f.folder() + "Data/FactoryParam.ini", 64),
              "600.000000");
    {
        CCanvas after(canvas::Module());
        const SSizeF page = after.Viewport().GetCanvasSize();
        EXPECT_EQ(page.width, 600.0f);
        EXPECT_EQ(page.height, 900.0f);
    }
    m.Exit();
}
