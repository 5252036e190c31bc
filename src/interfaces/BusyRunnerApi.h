// The BusyRunner library (libBusyRunner.so): runs a long task on a worker thread while a modal
// progress window with a stop button shows.
#pragma once

#include "Export.h"

// What BusyRunnerRun returns for a task whose Run threw: the task ended as failed. The number is
// DRIVER_ERR_FAILED's (SharedEnums.h), which the fault display shows as "the operation failed";
// an owner whose failures have a result of their own catches in its Run and returns that.
enum : int { BUSY_RUNNER_TASK_FAILED = 1005 };

// The task a caller hands to BusyRunnerRun. No destructor slot: the caller owns the object.
class CBusyRunnerOwner {
public:
    // The task's work (on the worker thread) and its result. An exception out of it ends the
    // task as failed (BUSY_RUNNER_TASK_FAILED), never the program.
    virtual int Run(int task, void* data) = 0;  // 0
    // The stop button was pressed (on the user-interface thread); returns 0.
    virtual int Stop(void* data) = 0;  // 1
    // Fills the progress text (256 bytes) and the stop button's text (32 bytes), UTF-8,
    // zero-terminated; returns 0.
    virtual int GetTexts(int task, char* text, char* button) = 0;  // 2

protected:
    ~CBusyRunnerOwner() = default;
};

// Shows the progress window, runs owner->Run(task, data) on a worker thread and returns its
// result once it has ended (BUSY_RUNNER_TASK_FAILED when Run threw). reserved is 0. Call it on
// the user-interface thread.
VL_EXTERN_C int BusyRunnerRun(CBusyRunnerOwner* owner, int task, void* data, int reserved);
