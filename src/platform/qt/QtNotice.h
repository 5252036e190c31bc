// Qt forms of the notice target and the per-view timers. Both live on the thread that creates
// them (the UI thread) and call their handlers there.
#pragma once

#include <QObject>
#include <QTimer>
#include <map>

#include "interfaces/Export.h"
#include "platform/Notice.h"

namespace vl {

class VL_EXPORT QtNoticeTarget : public QObject, public INoticeTarget {
public:
    explicit QtNoticeTarget(NoticeHandler handler, QObject* parent = nullptr);
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    NoticeHandler handler_;
};

class VL_EXPORT QtTimerHost : public QObject, public ITimerHost {
public:
    explicit QtTimerHost(TimerHandler handler, QObject* parent = nullptr);
    ~QtTimerHost() override;
    void SetTimer(UINT id, UINT milliseconds) override;
    void KillTimer(UINT id) override;
    bool IsTimerRunning(UINT id) const override;

private:
    TimerHandler handler_;
    std::map<UINT, QTimer*> timers_;
};

// Installs a message-box handler that shows QMessageBox windows (on the UI thread).
VL_EXPORT void InstallQtMessageBox();

}  // namespace vl
