// Messages to a window and timers of a window, without windows: what SendMessage, PostMessage
// and SetTimer do for the cores. The Qt layer (platform/qt) implements both on the UI thread.
#pragma once

#include "interfaces/WinTypes.h"

namespace vl {

class INoticeTarget {
public:
    virtual ~INoticeTarget() = default;
    // Runs the receiver's handler and returns its result: directly on the UI thread; from any
    // other thread the caller blocks until the UI thread has run it.
    virtual LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Queues the message for the UI thread and returns at once.
    virtual void Post(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Timers of one view by numeric id: setting an id that runs restarts it with the new period.
class ITimerHost {
public:
    virtual ~ITimerHost() = default;
    virtual void SetTimer(UINT id, UINT milliseconds) = 0;
    virtual void KillTimer(UINT id) = 0;
    virtual bool IsTimerRunning(UINT id) const = 0;
};

}  // namespace vl
