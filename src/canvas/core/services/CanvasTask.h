// A long task of a document behind BusyRunner's progress window: its texts come by its task
// number (EBUSY_TASK), its work is a callable run on the worker that reads only what it was
// given on the user-interface thread (a job source, a file name, a shape of its own).
#pragma once

#include <functional>
#include <utility>

#include "interfaces/BusyRunnerApi.h"

namespace canvas {

class ICanvasUi;

class CCanvasTask final : public CBusyRunnerOwner {
public:
    explicit CCanvasTask(std::function<int()> work) : work_(std::move(work)) {}
    // Runs the work (0 without one), whatever the task number and data.
    int Run(int task, void* data) override;
    int Stop(void* data) override;
    int GetTexts(int task, char* text, char* button) override;

private:
    std::function<int()> work_;
};

// Runs work as the task behind the progress window (through the windows' RunTask: those of the
// document's services) and returns its result.
int RunCanvasTask(ICanvasUi& windows, int task, std::function<int()> work);

}  // namespace canvas
