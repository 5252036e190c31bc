// The device panel against the simulated controller: its state text follows the machine through
// a job (idle, running with its progress, paused, idle again), and a Start that succeeded shows at
// once.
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
        EXPECT_TRUE(shows("Idle")) << state->text().toStdString();
        EXPECT_FALSE(f.sim.Running());
        EXPECT_NE(state->text().indexOf("X "), -1);  // the head position is shown
    }
    UnloadInterface(hub);
}

}  // namespace
