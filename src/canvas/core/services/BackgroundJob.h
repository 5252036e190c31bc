// One piece of background work on a thread of its own: a save, a backup, a frame painted ahead,
// copies made ahead. The thread runs at a lower priority than the window's (LowerThreadPriority),
// so the user-interface thread goes first where the two share a core.
//
// Threads: the job is made, started, polled, cancelled, waited for and destroyed on one thread
// (the user-interface thread); only the work runs on the job's thread. The work reads what it
// was handed (a snapshot taken before it started) and writes only its own results. Its results
// come back the way the window's other work does: the owner's view timer polls Finished() and,
// once it is true, reads them on the user-interface thread (everything the work wrote before it
// returned is then visible: Finished() acquires what the work's end released). An owner that
// needs the results at once calls Wait(); when that may take long, the busy window's worker
// waits with AwaitFinished() (the one call besides Finished() made on another thread) and the
// owner then calls Wait() on its own thread, which returns at once.
//
// Stopping is cooperative: Cancel() raises the stop flag the work was handed, and the work looks
// at it where it can stop. Destroying a job cancels it and waits for its thread, so a job never
// outlives what its owner handed it.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace canvas {

class CBackgroundJob {
public:
    // What the job runs; stop is raised by Cancel (and by the job's end of life).
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    CBackgroundJob() = default;
    // Starts work at once.
    explicit CBackgroundJob(Work work) { Start(std::move(work)); }
    // Cancel, then Wait.
    ~CBackgroundJob();
    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;

    // Runs work on a new thread of lower priority. A job started before is waited for first (not
    // cancelled): one job runs one work at a time. A work that throws ends as if it returned;
    // the results it did not fill in stay as they were.
    void Start(Work work);
    // Whether a work was started and not yet waited for.
    bool Started() const { return thread_.joinable(); }
    // True when no work is under way: none was started, or it returned. Once true, what the
    // work wrote may be read.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Asks the work to stop where it can; it may still finish. Nothing without a work under way.
    void Cancel() { stop_.store(true, std::memory_order_relaxed); }
    // Whether Cancel was called since the work started.
    bool Cancelled() const { return stop_.load(std::memory_order_relaxed); }
    // The flag the work is handed, for work that passes it on (a painter that stops between
    // shapes).
    const std::atomic<bool>& StopFlag() const { return stop_; }
    // Returns once the work returned (at once when none was started); the job is then idle and
    // may be started again.
    void Wait();
    // Returns once the work returned (at once when none is under way), from any thread; the
    // job's thread is still the owner's to Wait for.
    void AwaitFinished() const { finished_.wait(false, std::memory_order_acquire); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{true};
    std::thread thread_;
};

}  // namespace canvas
