// A long task of a document behind BusyRunner's progress window: its texts come by its task
// number (EBUSY_TASK), its work is a callable run on the worker that reads only what it was
// given on the user-interface thread (a job source, a file name, a shape of its own).
#pragma once

#include <functional>
#include <utility>

#include "interfaces/BusyRunnerApi.h"
#include "interfaces/SharedEnums.h"

namespace canvas {

class ICanvasUi;

// What a task whose work threw returns (out of memory in a large drawing, above all): the task
// ended as failed. Every caller takes a result other than 0 as its task's failure and says so as
// it says any; the device tasks' callers show this one as "the operation failed".
inline constexpr int kCanvasTaskFailed = DRIVER_ERR_FAILED;
static_assert(kCanvasTaskFailed == BUSY_RUNNER_TASK_FAILED, "the task fails alike wherever it is caught");

class CCanvasTask final : public CBusyRunnerOwner {
public:
    explicit CCanvasTask(std::function<int()> work) : work_(std::move(work)) {}
    // Runs the work (0 without one), whatever the task number and data; kCanvasTaskFailed when
    // the work threw. Nothing leaves it: it runs on BusyRunner's worker.
    int Run(int task, void* data) override;
    int Stop(void* data) override;
    int GetTexts(int task, char* text, char* button) override;

private:
    std::function<int()> work_;
};

// Runs work as the task behind the progress window (through the windows' RunTask: those of the
// document's services) and returns its result (kCanvasTaskFailed when it threw).
int RunCanvasTask(ICanvasUi& windows, int task, std::function<int()> work);

}  // namespace canvas
