/*
 * Adapts the platform layer's notice, timer and message-box calls to Qt objects. Send runs the
 * handler at once on the target's own thread; from any other thread it blocks in CallOn until that
 * thread has run it. Post always queues the call. A timer is created the first time SetTimer meets
 * its id and is then kept, only stopped, until the host is destroyed. The message-box handler
 * builds a QMessageBox from the flag bits and shows it on the application's thread.
 */
#include "QtNotice.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "platform/MessageBox.h"
#include "platform/qt/HandOver.h"

namespace vl {

QtNoticeTarget::QtNoticeTarget(NoticeHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

LRESULT QtNoticeTarget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A blocking queued call from the target's own thread would wait on itself, so the handler
    // runs directly here.
    if (QThread::currentThread() == thread()) return handler_ ? handler_(msg, wParam, lParam) : 0;
    LRESULT result = 0;
    CallOn(this, [&] { result = handler_ ? handler_(msg, wParam, lParam) : 0; });
    return result;
}

void QtNoticeTarget::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The lambda captures this, and PostTo drops the call unrun when this object is destroyed
    // before the queue reaches it.
    PostTo(this, [this, msg, wParam, lParam] {
        if (handler_) handler_(msg, wParam, lParam);
    });
}

QtTimerHost::QtTimerHost(TimerHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

QtTimerHost::~QtTimerHost() {
    for (auto& [id, t] : timers_) delete t;
}

void QtTimerHost::SetTimer(UINT id, UINT milliseconds) {
    // operator[] inserts a null pointer for a new id, so each id gets one QTimer and one
    // connection; a later SetTimer only restarts it with the new interval.
    QTimer*& t = timers_[id];
    if (!t) {
        t = new QTimer(this);
        QObject::connect(t, &QTimer::timeout, this, [this, id] {
            if (handler_) handler_(id);
        });
    }
    t->start(static_cast<int>(milliseconds));
}

void QtTimerHost::KillTimer(UINT id) {
    auto it = timers_.find(id);
    // The timer is stopped but kept for the next SetTimer; an unknown id is ignored.
    if (it != timers_.end()) it->second->stop();
}

bool QtTimerHost::IsTimerRunning(UINT id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

void InstallQtMessageBox() {
    SetMessageBoxHandler([](const std::string& text, const std::string& caption, unsigned flags) -> int {
        auto show = [&]() -> int {
            QMessageBox box;
            box.setText(QString::fromStdString(text));
            box.setWindowTitle(QString::fromStdString(caption.empty() ? std::string("Vorlenta") : caption));
            // The low four bits choose the buttons and the next four the icon; any value not
            // listed gives an OK button and no icon.
            unsigned b = flags & 0xF;
            unsigned icon = flags & 0xF0;
            box.setIcon(icon == MB_ICONERROR         ? QMessageBox::Critical
                        : icon == MB_ICONQUESTION    ? QMessageBox::Question
                        : icon == MB_ICONWARNING     ? QMessageBox::Warning
                        : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                                     : QMessageBox::NoIcon);
            if (b == MB_YESNO) {
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            } else if (b == MB_YESNOCANCEL) {
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            } else if (b == MB_OKCANCEL) {
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            } else {
                box.setStandardButtons(QMessageBox::Ok);
            }
            // Any result other than Yes, No or Cancel, such as closing the box, counts as IDOK.
            switch (box.exec()) {
                case QMessageBox::Yes:
                    return IDYES;
                case QMessageBox::No:
                    return IDNO;
                case QMessageBox::Cancel:
                    return IDCANCEL;
                default:
                    return IDOK;
            }
        };
        // With no application object, or on its thread already, the box is shown here; otherwise
        // the calling thread waits until the box is closed on the application's thread.
        if (!qApp || QThread::currentThread() == qApp->thread()) return show();
        int r = IDOK;
        CallOn(qApp, [&] { r = show(); });
        return r;
    });
}

}  // namespace vl
