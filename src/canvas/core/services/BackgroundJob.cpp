#include "canvas/core/services/BackgroundJob.h"

#include "platform/Threads.h"

namespace canvas {

CBackgroundJob::~CBackgroundJob() {
    Cancel();
    Wait();
}

void CBackgroundJob::Start(Work work) {
    Wait();
    stop_.store(false, std::memory_order_relaxed);
    finished_.store(false, std::memory_order_relaxed);
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            vl::LowerThreadPriority();
            try {
                if (work) work(stop_);
            } catch (...) {
                // Nothing escapes the thread: the owner sees the results the work left.
            }
            finished_.store(true, std::memory_order_release);
            finished_.notify_all();  // AwaitFinished; the job outlives this (Wait joins first)
        });
    } catch (...) {
        finished_.store(true, std::memory_order_relaxed);  // no thread: nothing under way
        throw;
    }
}

void CBackgroundJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace canvas
