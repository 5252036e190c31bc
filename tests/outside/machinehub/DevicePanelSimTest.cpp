// The device panel against the simulated controller: its state text follows the machine through
// a job (idle, running with its progress, paused, idle again), and a Start that succeeded shows at
// once; its arrows drive the axes they show, up to the edges of the work area, and a job larger
// than the work area is refused at its start with a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "common/PluginLoader.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "driver/ctrlbridge/Doubles.h"
#include "interfaces/MachineHubApi.h"
#include "outside/motionkit/SimFixture.h"
#include "support/RecordingErrors.h"
#include "support/TestSupport.h"

namespace {

constexpr COLORREF kRed = 0x0000FF;

TEST(DevicePanelSim, StateTextFollowsTheMachine) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    std::filesystem::create_directories(f.folder() + "Data");
    RecordingLog log;
    CCtrlBridgeIns driver(NewMotionKitLibrary(), [&](int ms) { f.sim.Advance(ms); });
    driver.Init(nullptr, 0, &log);
    driver.SetNetworkLink("127.0.0.1");
    // One square of 100 mm sides cut at 20 mm/s: 20 s of simulated work.
    FakeLayers layers;
    layers.Add(kRed).cut.CUT_SPEED = 20;
    Chains chains(0, 0, 100, 100);
    chains.Group(kRed, {{0, 0, 100, 0, 100, 100, 0, 100, 0, 0}});
    SUserParam user;
    user.nRefPointMode = 0;
    const std::string job = f.tmp / "square.hv";
    ASSERT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, job.c_str()), 0);
    ASSERT_EQ(driver.DownloadJobFile(job.c_str()), 0);

    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    hub->Init(nullptr, &driver, nullptr, nullptr);
    {
        QWidget parent;
        auto* panel = static_cast<QWidget*>(hub->CreateDeviceDialog(&parent, 0));
        ASSERT_NE(panel, nullptr);
        auto* state = panel->findChild<QLabel*>("MachineState");
        ASSERT_NE(state, nullptr);
        auto click = [&](const char* text) {
            for (QPushButton* b : panel->findChildren<QPushButton*>())
                if (b->text() == text) b->click();
        };
        auto shows = [&](const char* start) { return state->text().startsWith(start); };

        hub->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("Idle"); }, vltest::kEventWaitMs))
            << state->text().toStdString();

        click("Start");
        QCoreApplication::processEvents();  // no second press and no wait for the next poll
        EXPECT_TRUE(shows("Running 0.0%")) << state->text().toStdString();
        EXPECT_TRUE(f.sim.Running());

        f.sim.Advance(5000);  // about a quarter of the job
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shows("Running") && !shows("Running 0.0%"); }, vltest::kEventWaitMs))
            << state->text().toStdString();

        click("Pause");
        QCoreApplication::processEvents();
        EXPECT_TRUE(shows("Paused") && !shows("Paused 0.0%")) << state->text().toStdString();
        EXPECT_TRUE(f.sim.Paused());

        click("Stop");
        QCoreApplication::processEvents();
        // Stopped where it stood, with the time it ran, until the next job starts.
        EXPECT_TRUE(shows("Stopped") && !shows("Stopped 0.0%")) << state->text().toStdString();
        EXPECT_NE(state->text().indexOf("Time 00:00:"), -1) << state->text().toStdString();
        EXPECT_FALSE(f.sim.Running());
        EXPECT_NE(state->text().indexOf("X "), -1);  // the head position is shown

        // A job that runs to its end: 100 % and finished, not a bare "Idle".
        click("Start");
        QCoreApplication::processEvents();
        EXPECT_TRUE(shows("Running")) << state->text().toStdString();
        f.sim.Advance(60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows("Finished 100.0%"); }, vltest::kEventWaitMs))
            << state->text().toStdString();
        EXPECT_NE(state->text().indexOf("Time "), -1) << state->text().toStdString();
    }
    UnloadInterface(hub);
}

// The work area's travel of X and Y in the controller's machine record (MOTOR_SIZE of motors 1, 2).
constexpr int kBedWidthParam = 4, kBedHeightParam = 260;

TEST(DevicePanelSim, ArrowsDriveTheAxesTheyShowUpToTheEdgesAndOversizeJobsAreRefused) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    std::filesystem::create_directories(f.folder() + "Data");
    RecordingLog log;
    CCtrlBridgeIns driver(NewMotionKitLibrary(), [&](int ms) { f.sim.Advance(ms); });
    driver.Init(nullptr, 0, &log);
    driver.SetNetworkLink("127.0.0.1");
    f.sim.SetMachineParam(kBedWidthParam, 300);
    f.sim.SetMachineParam(kBedHeightParam, 200);
    vltest::RecordingErrors faults;
    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    hub->Init(&faults, &driver, nullptr, nullptr);
    {
        QWidget parent;
        auto* panel = static_cast<QWidget*>(hub->CreateDeviceDialog(&parent, 0));
        ASSERT_NE(panel, nullptr);
        auto button = [&](const QString& text) -> QPushButton* {
            for (QPushButton* b : panel->findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return nullptr;
        };
        auto hold = [&](QPushButton* b, double ms) {
            QTest::mousePress(b, Qt::LeftButton);
            f.sim.Advance(ms);  // the head runs at the 100 mm/s the release sets
            QTest::mouseRelease(b, Qt::LeftButton);
        };
        // The drawing's y grows downwards: up is Y minus.
        const struct {
            const char* arrow;
            double dx, dy;
        } arrows[] = {{"↑", 0, -20}, {"↓", 0, 20}, {"←", -20, 0}, {"→", 20, 0}};
        for (const auto& a : arrows) {
            SCOPED_TRACE(a.arrow);
            QPushButton* b = button(QString::fromUtf8(a.arrow));
            ASSERT_NE(b, nullptr);
            f.sim.SetPosition(150, 100);
            hold(b, 200);
            double x = 0, y = 0;
            f.sim.GetPosition(&x, &y);
            EXPECT_NEAR(x, 150 + a.dx, 1e-6);
            EXPECT_NEAR(y, 100 + a.dy, 1e-6);
        }
        EXPECT_TRUE(faults.codes.empty());

        // Held long enough, the head stops at the left edge and the panel says so.
        auto* state = panel->findChild<QLabel*>("MachineState");
        ASSERT_NE(state, nullptr);
        hold(button(QString::fromUtf8("←")), 5000);
        double x = -1, y = -1;
        f.sim.GetPosition(&x, &y);
        EXPECT_EQ(x, 0);
        hub->Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return state->text().startsWith("Idle  Limit: X-\nX 0.00"); },
                                    vltest::kEventWaitMs))
            << state->text().toStdString();

        // A job of 100 x 100 mm on a work area 90 mm wide: Start is refused and says why.
        FakeLayers layers;
        layers.Add(kRed).cut.CUT_SPEED = 20;
        Chains chains(0, 0, 100, 100);
        chains.Group(kRed, {{0, 0, 100, 0, 100, 100, 0, 100, 0, 0}});
        SUserParam user;
        user.nRefPointMode = 0;
        const std::string job = f.tmp / "square.hv";
        ASSERT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, job.c_str()), 0);
        ASSERT_EQ(driver.DownloadJobFile(job.c_str()), 0);
        f.sim.SetMachineParam(kBedWidthParam, 90);
        button("Start")->click();
        EXPECT_EQ(faults.codes, std::vector<int>{DRIVER_ERR_BOX_OUT_OF_PLATFORM});
        EXPECT_FALSE(f.sim.Running());
    }
    UnloadInterface(hub);
}

}  // namespace
