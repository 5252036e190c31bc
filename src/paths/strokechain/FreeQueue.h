// The queue of returned chain rings and the thread that frees them, so a caller handing back
// millions of segments returns at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "interfaces/PathModel.h"

namespace strokechain {

class FreeQueue {
public:
    // How a ring is freed; by default the whole group ring with its paths and segments.
    using Release = std::function<void(SPathGroup*)>;

    explicit FreeQueue(Release release = DefaultRelease);
    // Stop().
    ~FreeQueue();
    FreeQueue(const FreeQueue&) = delete;
    FreeQueue& operator=(const FreeQueue&) = delete;

    // Starts the freeing thread; a second call does nothing.
    void Start();
    // Lets the thread free everything queued, ends and joins it, and frees what is still queued
    // when the thread never ran. Later pushes are freed at destruction.
    void Stop();
    // Queues a ring (null is accepted and skipped); rings are freed in the order queued.
    void Push(SPathGroup* head);
    // Returns once the queue is empty and no ring is being freed, while the thread runs; at once
    // when it does not (queued rings are then freed at Stop). A build calls this first: it then takes
    // the records of the rings handed back before it instead of contending with their freeing.
    void WaitUntilFreed();
    // True from Start until the thread has ended.
    bool Running() const { return running_.load(); }

    static void DefaultRelease(SPathGroup* head);

private:
    void Run();

    Release release_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;  // the thread took nothing to free, or it ended
    std::deque<SPathGroup*> queue_;
    bool busy_ = false;  // the thread is freeing a ring it took
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace strokechain
