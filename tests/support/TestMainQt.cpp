// Test main for tests that need Qt: a QApplication on the offscreen platform (fonts, images,
// widgets), no display needed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <cstdlib>
#include <thread>

#include "platform/Numbers.h"

namespace {

// Whether a thread of Qt's pool is still in the process (its system name is Qt's for them).
bool PoolThreadsLeft() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)")) return true;
    }
    return false;
}

// Qt paints and converts large images on threads of its global pool, which outlive the test that
// started them (each ends after half a minute without work). Left to the application's end, each
// may still be leaving the process after Qt's wait for it has returned, and its per-thread data is
// freed only as it goes: a leak check that comes first (on a loaded machine) reports those bytes.
// They are ended here, and the program goes on once the system has let the last of them go.
void EndPoolThreads() {
    QThreadPool::globalInstance()->waitForDone();
    while (PoolThreadsLeft()) std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    vl::ForceCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EndPoolThreads();
    return result;
}
