#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

#include "interfaces/BusyRunnerApi.h"
#include "outside/busyrunner/BusyRunnerControl.h"

namespace {

class CRecordingOwner final : public CBusyRunnerOwner {
public:
    int Run(int task, void* data) override {
        runThread = std::this_thread::get_id();
        lastTask = task;
        lastData = data;
        if (waitForStop) {
            while (!stopped.load()) std::this_thread::yield();
        }
        return task * 10 + 1;
    }
    int Stop(void*) override {
        stopThread = std::this_thread::get_id();
        stopped = true;
        return 0;
    }
    int GetTexts(int, char* text, char* button) override {
        std::strcpy(text, "Working");
        std::strcpy(button, "Stop");
        ++textCalls;
        return 0;
    }
    std::thread::id runThread, stopThread;
    int lastTask = -1;
    void* lastData = nullptr;
    int textCalls = 0;
    bool waitForStop = false;
    std::atomic<bool> stopped{false};
};

TEST(BusyRunner, WindowlessRunsTheTaskOnAWorkerAndReturnsItsResult) {
    BusyRunnerSetWindowless(1);
    CRecordingOwner owner;
    int data = 7;
    EXPECT_EQ(BusyRunnerRun(&owner, 3, &data, 0), 31);
    EXPECT_EQ(owner.lastTask, 3);
    EXPECT_EQ(owner.lastData, &data);
    EXPECT_NE(owner.runThread, std::this_thread::get_id());
    EXPECT_EQ(owner.textCalls, 1);
    EXPECT_EQ(BusyRunnerRun(nullptr, 3, &data, 0), 0);
    BusyRunnerSetWindowless(0);
}

// The stop button calls Stop on the window's thread; the task decides when it ends, and the
// window closes once it has.
TEST(BusyRunner, WindowShowsUntilTheTaskEndsAndStopComesOnTheUiThread) {
    BusyRunnerSetWindowless(0);
    CRecordingOwner owner;
    owner.waitForStop = true;
    QString caption;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                caption = b->text();
                b->click();
            }
        }
    });
    EXPECT_EQ(BusyRunnerRun(&owner, 2, nullptr, 0), 21);
    EXPECT_EQ(caption, "Stop");
    EXPECT_EQ(owner.stopThread, std::this_thread::get_id());
    EXPECT_NE(owner.runThread, std::this_thread::get_id());
}

// A text that fills its buffer without a terminator is cut, not read past.
TEST(BusyRunner, OverlongTextsAreCutAtTheirBuffers) {
    BusyRunnerSetWindowless(1);
    struct COverlong final : CBusyRunnerOwner {
        int Run(int, void*) override { return 5; }
        int Stop(void*) override { return 0; }
        int GetTexts(int, char* text, char* button) override {
            std::memset(text, 'x', 256);
            std::memset(button, 'y', 32);
            return 0;
        }
    } owner;
    EXPECT_EQ(BusyRunnerRun(&owner, 0, nullptr, 0), 5);
    BusyRunnerSetWindowless(0);
}

// A task whose work throws (out of memory in a large drawing) ends as failed, with the window and
// without it: the call returns, and the process goes on to run the next task.
TEST(BusyRunner, ATaskThatThrowsEndsAsFailedAndTheProcessGoesOn) {
    struct CThrowing final : CBusyRunnerOwner {
        int runs = 0;
        int Run(int task, void*) override {
            ++runs;
            if (task == 1) throw std::bad_alloc();
            return 9;
        }
        int Stop(void*) override { return 0; }
        int GetTexts(int, char* text, char* button) override {
            std::strcpy(text, "Working");
            std::strcpy(button, "Stop");
            return 0;
        }
    };
    for (int windowless : {1, 0}) {
        SCOPED_TRACE(windowless ? "windowless" : "with the window");
        BusyRunnerSetWindowless(windowless);
        CThrowing owner;
        EXPECT_EQ(BusyRunnerRun(&owner, 1, nullptr, 0), BUSY_RUNNER_TASK_FAILED);
        EXPECT_EQ(BusyRunnerRun(&owner, 2, nullptr, 0), 9);
        EXPECT_EQ(owner.runs, 2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the window is gone with the task
    }
    BusyRunnerSetWindowless(0);
}

}  // namespace
