#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "canvas/job/JobDoubles.h"
#include "common/PluginLoader.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/MachineHubApi.h"
#include "outside/machinehub/LinkPoller.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace machinehub;

namespace {

class LinkDriver : public jobtest::RecordingDriver {
public:
    int kind = LINK_NETWORK, online = 0, held = 0;
    std::string address;
    int PollLinkStatus(int* k, int* o, SMachinePos*) override {
        if (pollingDepth < 0) {
            ++held;
            return 0;
        }
        *k = kind;
        *o = online;
        return 1;
    }
    int SetNetworkLink(const char* a) override {
        address = a;
        return 0;
    }
    // A machine that does not answer: every call that needs it fails as a lost link would.
    bool dead = false;
    std::vector<std::string> keys;
    int running = 0;  // the machine's job state as ReadMachineState tells it
    int progress = 0;
    int ReadMachineState(SMachineState* st) override {
        if (dead) return DRIVER_ERR_CONNECT;
        if (st) {
            st->nRunning = running;
            st->nProgress = progress;
        }
        return 0;
    }
    int Stop() override {
        running = 0;
        progress = 0;
        return 0;
    }
    // The up arrow's key (Y minus).
    int PressPanelKey2() override {
        keys.push_back("press");
        return dead ? DRIVER_ERR_CONNECT : 0;
    }
    int ReleasePanelKey2() override {
        keys.push_back("release");
        return dead ? DRIVER_ERR_CONNECT : 0;
    }
};

// The codes FaultBook was asked to show.
class RecordingFaults final : public CFaultBookApi {
public:
    std::vector<int> shown;
    int SetLanguage(const SLanguage*) override { return 0; }
    int ShowError(int code) override {
        shown.push_back(code);
        return 0;
    }
};

class RecordingOwner final : public CMachineHubOwner {
public:
    std::vector<std::string> calls;
    int DownloadDocument() override { return Rec("DownloadDocument"); }
    int ShowSimulation() override { return Rec("ShowSimulation"); }
    int DownloadSelection() override { return Rec("DownloadSelection"); }
    int SaveJobFile(const char*) override { return Rec("SaveJobFile"); }
    int RunBox() override { return Rec("RunBox"); }
    int EstimateWorkTime() override { return Rec("EstimateWorkTime"); }
    int OnLinkState(int k, int o, int) override { return Rec("OnLinkState " + std::to_string(k + o * 10)); }
    int CheckMaintenance() override { return Rec("CheckMaintenance"); }
    int Rec(const std::string& s) {
        calls.push_back(s);
        return 0;
    }
};

TEST(LinkPoller, ReportsChangesOnlyAndStaysOutWhileAnOperationRuns) {
    LinkDriver driver;
    CLinkPoller poller;
    poller.SetDriver(&driver);
    std::vector<int> reports;
    poller.Start(3600 * 1000, [&](SLinkState s) { reports.push_back(s.kind + 10 * s.online); });
    poller.StopPolling();  // the thread's first poll has run
    reports.clear();
    driver.online = 1;
    EXPECT_TRUE(poller.PollOnce());
    EXPECT_FALSE(poller.PollOnce());
    EXPECT_EQ(reports, std::vector<int>{11});
    // Inside an operation the poll is refused and nothing changes.
    poller.Call([&](CDriverApi&) {
        driver.online = 0;
        EXPECT_FALSE(poller.PollOnce());
        return 0;
    });
    EXPECT_EQ(driver.held, 1);
    EXPECT_EQ(poller.State().online, 1);
    EXPECT_TRUE(poller.PollOnce());
    EXPECT_EQ(reports, (std::vector<int>{11, 1}));
    CLinkPoller none;
    EXPECT_EQ(none.Call([](CDriverApi&) { return 0; }), 1005);
}

// A job that ends between two polls is told as finished at 100 % with the time it ran, until the
// next one starts; one stopped from the panel is told as stopped where it stood.
TEST(LinkPoller, TheEndOfAJobIsTold) {
    LinkDriver driver;
    driver.online = 1;
    CLinkPoller poller;
    double now = 100;
    poller.clock = [&] { return now; };
    poller.SetDriver(&driver);
    driver.running = 1;
    driver.progress = 120;
    ASSERT_TRUE(poller.PollOnce());
    EXPECT_EQ(poller.State().jobEnd, JOB_END_NONE);
    now = 170.4;
    driver.progress = 964;
    poller.PollOnce();
    now = 292;
    driver.running = 0;
    driver.progress = 0;  // an idle controller reports no progress
    ASSERT_TRUE(poller.PollOnce());
    SLinkState s = poller.State();
    EXPECT_EQ(s.jobEnd, JOB_END_FINISHED);
    EXPECT_EQ(s.progress, 1000);
    EXPECT_EQ(s.jobSeconds, 192);
    now = 400;
    EXPECT_FALSE(poller.PollOnce()) << "still told, nothing new";
    EXPECT_EQ(poller.State().jobEnd, JOB_END_FINISHED);

    // The next job: the end before is no longer news; stopped from the panel at 40 %.
    driver.running = 1;
    driver.progress = 400;
    ASSERT_TRUE(poller.PollOnce());
    EXPECT_EQ(poller.State().jobEnd, JOB_END_NONE);
    now = 430;
    EXPECT_EQ(poller.Call([&](CDriverApi& d) {
        const int rc = d.Stop();
        poller.NoteStopRequested();
        return rc;
    }),
              0);
    ASSERT_TRUE(poller.PollOnce());
    s = poller.State();
    EXPECT_EQ(s.jobEnd, JOB_END_STOPPED);
    EXPECT_EQ(s.jobSeconds, 30);
    EXPECT_EQ(s.progress, 400);

    // Offline, nothing of it is told.
    driver.online = 0;
    ASSERT_TRUE(poller.PollOnce());
    EXPECT_EQ(poller.State().jobEnd, JOB_END_NONE);
}

// The link dialog shows a serial port with the device it opens.
TEST(LinkSettings, SerialPortsNameTheirDevices) {
    vltest::TempDir tmp;
    const std::string ini = tmp.Write("MotionKit.ini", "[Serial]\nPort2=/dev/ttyACM0\n");
    EXPECT_EQ(SerialDeviceOf(1, ini), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDeviceOf(2, ini), "/dev/ttyACM0");
    EXPECT_EQ(SerialDeviceOf(3, tmp / "none.ini"), "/dev/ttyUSB2");
}

TEST(LinkSettings, AddressesAreCheckedBeforeTheDriverSeesThem) {
    for (const char* good : {"192.168.1.20", "laser-1.local", "localhost"})
        EXPECT_TRUE(IsValidAddress(good)) << good;
    for (const char* bad : {"", "-x", "a b", "1.2.3.4;rm", "host/..", ".x"})
        EXPECT_FALSE(IsValidAddress(bad)) << bad;
    vltest::TempDir dir;
    std::string path = dir / "hub.ini";
    SLinkSettings s;
    s.address = "10.0.0.7";
    ASSERT_TRUE(WriteLinkSettings(s, path));
    EXPECT_EQ(vl::ReadFileText(path), "[LINK]\nKIND=1\nSERIAL_PORT=1\nADDRESS=10.0.0.7\n");
    EXPECT_EQ(ReadLinkSettings(path).address, "10.0.0.7");
    dir.Write("serial.ini", "[LINK]\nKIND=7\nSERIAL_PORT=3\n");
    EXPECT_EQ(ReadLinkSettings(dir / "serial.ini").kind, 1);
    EXPECT_EQ(ReadLinkSettings(dir / "serial.ini").serialPort, 3);
    dir.Write("bad.ini", "[LINK]\nADDRESS=1.2.3.4;x\n");
    EXPECT_EQ(ReadLinkSettings(dir / "bad.ini").address, SLinkSettings().address);
    // Without settings the panel links to the simulated controller on this machine, never to
    // an address on somebody's network.
    EXPECT_EQ(ReadLinkSettings(dir / "none.ini").address, "127.0.0.1");
    EXPECT_EQ(ReadLinkSettings(dir / "none.ini").kind, 1);
    LinkDriver driver;
    s.address = "a b";
    EXPECT_EQ(ApplyLinkSettings(driver, s), 1005);
    EXPECT_TRUE(driver.address.empty());
}

TEST(MachineHubPanel, ButtonsReachTheActiveCanvasAndTheDriver) {
    vltest::ProgramFolder folder;
    std::filesystem::create_directories(folder / "Data");
    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    LinkDriver driver;
    hub->Init(nullptr, &driver, nullptr, nullptr);
    EXPECT_EQ(driver.address, SLinkSettings().address);
    QWidget parent;
    auto* panel = static_cast<QWidget*>(hub->CreateDeviceDialog(&parent, 0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(hub->CreateDeviceDialog(&parent, 0), panel);
    auto click = [&](const char* text) {
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == text) b->click();
    };
    RecordingOwner owner;
    click("Download");  // no canvas yet: nothing
    hub->SetActiveCanvas(&owner);
    click("Download");
    click("Frame");
    click("Work time");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"DownloadDocument", "RunBox", "EstimateWorkTime"}));
    click("Start");
    EXPECT_EQ(driver.calls, std::vector<std::string>{});  // StartOrResume is not recorded by the double
    EXPECT_EQ(driver.pollingDepth, 0);
    hub->SetActiveCanvas(nullptr);
    click("Download");
    EXPECT_EQ(owner.calls.size(), 3u);

    // The panel's texts follow the language, also when it was made before the language was set.
    auto has = [&](const QString& text) {
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == text) return true;
        return false;
    };
    SLanguage chs("Chs"), en("En");
    hub->SetLanguage(&chs);
    EXPECT_TRUE(has(QString::fromUtf8("走边框")));
    EXPECT_FALSE(has("Frame"));
    hub->SetLanguage(&en);
    EXPECT_TRUE(has("Frame"));
    UnloadInterface(hub);
}

TEST(MachineHubPanel, FrameAndJogSayWhenTheMachineDoesNotAnswer) {
    vltest::ProgramFolder folder;
    std::filesystem::create_directories(folder / "Data");
    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    LinkDriver driver;
    RecordingFaults faults;
    RecordingOwner owner;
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
        QPushButton* frame = button("Frame");
        QPushButton* up = button(QString::fromUtf8("↑"));
        ASSERT_TRUE(frame && up);
        hub->SetActiveCanvas(&owner);
        struct Case {
            bool dead;
            std::vector<int> shown;
            std::vector<std::string> frames, keys;
        } cases[] = {
            // A failed press is reported and sends no release; no frame is run.
            {true, {DRIVER_ERR_CONNECT, DRIVER_ERR_CONNECT}, {}, {"press"}},
            {false, {}, {"RunBox"}, {"press", "release"}},
        };
        for (const Case& c : cases) {
            driver.dead = c.dead;
            faults.shown.clear();
            owner.calls.clear();
            driver.keys.clear();
            frame->click();
            QTest::mousePress(up, Qt::LeftButton);
            QTest::mouseRelease(up, Qt::LeftButton);
            EXPECT_EQ(faults.shown, c.shown) << c.dead;
            EXPECT_EQ(owner.calls, c.frames) << c.dead;
            EXPECT_EQ(driver.keys, c.keys) << c.dead;
            EXPECT_EQ(driver.pollingDepth, 0);
        }
        hub->SetActiveCanvas(nullptr);
    }
    UnloadInterface(hub);
}

// The canvas's maintenance check runs when the panel starts (or, without a canvas then, when one
// becomes active), when the machine comes online and after each of its jobs: the reminders follow
// the weeks and the machine's work time.
TEST(MachineHubPanel, MaintenanceIsCheckedAtStartOnlineAndAfterEachJob) {
    vltest::ProgramFolder folder;
    std::filesystem::create_directories(folder / "Data");
    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    LinkDriver driver;
    RecordingOwner owner;
    hub->Init(nullptr, &driver, nullptr, nullptr);
    auto checks = [&] { return std::count(owner.calls.begin(), owner.calls.end(), "CheckMaintenance"); };
    auto onlineReports = [&] { return std::count(owner.calls.begin(), owner.calls.end(), "OnLinkState 11"); };
    hub->Start();  // no canvas yet: the check waits for one
    QCoreApplication::processEvents();
    EXPECT_EQ(checks(), 0);
    hub->SetActiveCanvas(&owner);
    EXPECT_EQ(checks(), 0);  // not inside the activation
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks() == 1; }, vltest::kEventWaitMs));

    driver.online = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlineReports() == 1; }, vltest::kEventWaitMs));
    EXPECT_EQ(checks(), 2);
    driver.running = 1;  // a job starts: nothing to check yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlineReports() == 2; }, vltest::kEventWaitMs));
    EXPECT_EQ(checks(), 2);
    driver.running = 0;  // and ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlineReports() == 3; }, vltest::kEventWaitMs));
    EXPECT_EQ(checks(), 3);
    hub->SetActiveCanvas(nullptr);
    UnloadInterface(hub);
}

}  // namespace

// Every text of the panel as the right pane holds it (270 pixels wide), of the link settings and of
// the documents list fits its control in both languages at the default font.
TEST(MachineHubPanel, TextsFitInBothLanguages) {
    vltest::ProgramFolder folder;
    std::filesystem::create_directories(folder / "Data");
    auto* hub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    ASSERT_NE(hub, nullptr);
    LinkDriver driver;
    hub->Init(nullptr, &driver, nullptr, nullptr);
    {
        QWidget parent;
        auto* panel = static_cast<QWidget*>(hub->CreateDeviceDialog(&parent, 0));
        ASSERT_NE(panel, nullptr);
        parent.resize(270, 700);
        panel->resize(270, 700);
        parent.show();
        for (const char* language : {"Chs", "En"}) {
            SCOPED_TRACE(language);
            SLanguage lang(language);
            hub->SetLanguage(&lang);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(vltest::ClippedTexts(panel), std::vector<std::string>{})
                << vltest::Lines(vltest::ClippedTexts(panel));
            for (const char* key : {"IDC_BTN_LINK", "IDC_BTN_DOCUMENTS"}) {
                QPushButton* button = nullptr;
                for (QPushButton* b : panel->findChildren<QPushButton*>())
                    if (b->property("textKey").toString() == key) button = b;
                ASSERT_NE(button, nullptr) << key;
                std::vector<std::string> shown;
                const std::vector<std::string> clipped =
                    vltest::ClippedInModalWindows([button] { button->click(); }, &shown);
                EXPECT_EQ(shown.size(), 1u) << key;
                EXPECT_EQ(clipped, std::vector<std::string>{}) << key << vltest::Lines(clipped);
            }
        }
    }
    UnloadInterface(hub);
}
