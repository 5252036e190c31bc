// A second start against a first instance in a process of its own (tests/shell/HandoverPeer.cpp):
// the first is slow to build its window and then holds a message open while files come in.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <thread>

#include "shell/TavloApp.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

class Peer {
public:
    Peer(const std::string& names, const std::string& programFolder, const std::string& cwd,
         const std::vector<std::string>& files) {
        QStringList args{QString::fromStdString(names), QString::fromStdString(programFolder),
                         QString::fromStdString(cwd)};
        for (const std::string& f : files) args << QString::fromStdString(f);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationDirPath() + "/handover_peer", args);
    }
    ~Peer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(vltest::kEventWaitMs);
        }
    }
    // The next line the peer prints ("" when it ended first).
    std::string Next() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(vltest::kEventWaitMs)) return {};
        return process_.readLine().trimmed().toStdString();
    }
    void Tell(const char* line) {
        process_.write(line);
        process_.write("\n");
        process_.waitForBytesWritten(vltest::kEventWaitMs);
    }
    // The files it has read or imported so far, in order.
    std::vector<std::string> Opened() {
        Tell("report");
        std::vector<std::string> out;
        for (std::string line = Next(); !line.empty() && line != "end"; line = Next())
            if (line.rfind("opened ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    // Its exit status after "quit"; -1 when it crashed or did not end.
    int Quit() {
        Tell("quit");
        if (!process_.waitForFinished(vltest::kEventWaitMs) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }

private:
    QProcess process_;
};

// A later start, run on a thread of this process (it blocks until it is answered).
struct LaterStart {
    explicit LaterStart(const std::string& names) : app(InstanceNames{names}) {}
    void Run(std::vector<std::string> args, std::string cwd) {
        thread = std::thread([this, args = std::move(args), cwd = std::move(cwd)] {
            tid = static_cast<pid_t>(::syscall(SYS_gettid));
            started = app.InitInstance(args, cwd);
            done = true;
        });
    }
    // Waits until the start has connected and sits waiting for its answer.
    void WaitUntilBlocked() {
        while (tid == 0 || !vltest::ThreadBlocked(tid)) std::this_thread::yield();
    }
    bool Join() {
        thread.join();
        return started;
    }
    CTavloApp app;
    std::thread thread;
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    bool started = true;
};

}  // namespace

TEST(HandoverProcesses, ASlowFirstWindowWithAMessageOpenTakesEveryFileAndSurvives) {
    vltest::MessageBoxRecorder boxes;
    vltest::ProgramFolder pf;
    vltest::TempDir names, work;
    work.Write("drawing.dxf", "0\nEOF\n");
    work.Write("other.dxf", "0\nEOF\n");
    Peer first(names.path(), pf.path(), work.path(), {work / "missing.dxf"});
    ASSERT_EQ(first.Next(), "building");

    // The first holds the lock and is still building its window: a start that gets no answer
    // in its time says so and ends, it never becomes a second suite.
    {
        CTavloApp impatient(InstanceNames{names.path()});
        impatient.handoverTimeoutMs = 300;
        EXPECT_FALSE(impatient.InitInstance({work / "drawing.dxf"}, work.path()));
        EXPECT_EQ(impatient.Frame(), nullptr);
        EXPECT_EQ(impatient.ExitInstance(), 1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(work / "drawing.dxf"), std::string::npos) << boxes.texts[0];
    }

    // A start with the usual patience waits for the slow window and is answered while the
    // first's own message (its missing start-up file) is open.
    LaterStart second(names.path());
    second.Run({"drawing.dxf", "missing2.dxf"}, work.path());
    second.WaitUntilBlocked();
    first.Tell("go");
    const std::string box = first.Next();
    EXPECT_EQ(box.rfind("box ", 0), 0u) << box;
    EXPECT_NE(box.find(work / "missing.dxf"), std::string::npos) << box;
    EXPECT_FALSE(second.Join());
    EXPECT_TRUE(second.app.IsSecondInstance());
    EXPECT_EQ(second.app.Frame(), nullptr);
    EXPECT_EQ(second.app.ExitInstance(), 0);
    // Nothing opens under the open message.
    EXPECT_TRUE(first.Opened().empty());

    // The message closes: the handed-over files open, and the missing one is named in a message.
    first.Tell("ok");
    const std::string box2 = first.Next();
    EXPECT_NE(box2.find(work / "missing2.dxf"), std::string::npos) << box2;
    // Another start while that message is open is answered at once as well.
    CTavloApp third(InstanceNames{names.path()});
    EXPECT_FALSE(third.InitInstance({"other.dxf"}, work.path()));
    EXPECT_TRUE(third.IsSecondInstance());
    EXPECT_EQ(first.Opened(), (std::vector<std::string>{work / "drawing.dxf"}));
    first.Tell("ok");
    EXPECT_EQ(first.Opened(), (std::vector<std::string>{work / "drawing.dxf", work / "other.dxf"}));
    EXPECT_EQ(first.Quit(), 0);
    EXPECT_EQ(boxes.texts.size(), 1u);  // none in this process beyond the impatient start's
}
