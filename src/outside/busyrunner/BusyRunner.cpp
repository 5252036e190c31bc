// The BusyRunner stand-in. The task runs on a worker thread of its own; the calling
// (user-interface) thread shows a modal progress window until the task has ended, or, in the
// windowless mode, simply waits. Only the calling thread touches widgets: the worker reports its
// end through a queued call, and the stop button calls the owner's Stop on the calling thread.
// Nothing leaves the worker: a task whose Run throws ends as failed.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <cstring>
#include <thread>

#include "BusyRunnerControl.h"
#include "interfaces/BusyRunnerApi.h"
#include "platform/qt/HandOver.h"

namespace {

std::atomic<int> g_windowless{0};

struct SFixedTexts {
    char text[256];
    char button[32];
};

SFixedTexts AskTexts(CBusyRunnerOwner* owner, int task) {
    SFixedTexts t;
    std::memset(&t, 0, sizeof t);
    owner->GetTexts(task, t.text, t.button);
    // A text that filled its buffer without a terminator is cut at the end of the buffer.
    t.text[sizeof t.text - 1] = '\0';
    t.button[sizeof t.button - 1] = '\0';
    return t;
}

bool CanShowWindow() {
    if (g_windowless.load()) return false;
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The owner's Run on the worker; an exception (out of memory in the task's work, above all) would
// end the whole program there, so it ends the task as failed instead.
int RunOnWorker(CBusyRunnerOwner* owner, int task, void* data) {
    try {
        return owner->Run(task, data);
    } catch (...) {
        return BUSY_RUNNER_TASK_FAILED;
    }
}

int RunWithoutWindow(CBusyRunnerOwner* owner, int task, void* data) {
    int result = 0;
    std::thread worker([&] { result = RunOnWorker(owner, task, data); });
    worker.join();
    return result;
}

int RunWithWindow(CBusyRunnerOwner* owner, int task, void* data, const SFixedTexts& texts) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromUtf8(texts.text));
    dialog.setModal(true);
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QString::fromUtf8(texts.text), &dialog);
    auto* bar = new QProgressBar(&dialog);
    bar->setRange(0, 0);  // busy indicator: the task reports no progress
    auto* row = new QHBoxLayout();
    auto* stop = new QPushButton(QString::fromUtf8(texts.button), &dialog);
    row->addStretch(1);
    row->addWidget(stop);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addLayout(row);
    // The stop button asks the owner; whether the task ends early is the task's affair.
    QObject::connect(stop, &QPushButton::clicked, &dialog, [owner, data] { owner->Stop(data); });

    std::atomic<bool> finished{false};
    int result = 0;
    std::thread worker([&] {
        result = RunOnWorker(owner, task, data);
        finished = true;
        vl::PostTo(&dialog, [&dialog] { dialog.done(QDialog::Accepted); });
    });
    // Escape or the window manager may end exec early: the window shows again until the task ends.
    while (!finished) dialog.exec();
    worker.join();
    // Drop the queued close that may still be pending for this dialog.
    QCoreApplication::removePostedEvents(&dialog);
    return result;
}

}  // namespace

int BusyRunnerRun(CBusyRunnerOwner* owner, int task, void* data, int) {
    if (!owner) return 0;
    SFixedTexts texts = AskTexts(owner, task);
    if (!CanShowWindow()) return RunWithoutWindow(owner, task, data);
    return RunWithWindow(owner, task, data, texts);
}

void BusyRunnerSetWindowless(int windowless) {
    g_windowless = windowless ? 1 : 0;
}
