/*
 * Rings are handed to a worker thread through a mutex-guarded deque, and the worker frees each one
 * with release_ outside the lock. WaitUntilFreed blocks on idle_, which Run signals whenever it
 * finds the queue empty and again when it exits. Stop sets stop_, wakes and joins the thread, then
 * frees any leftovers on the caller's thread. The order of use is Start, then Push or
 * WaitUntilFreed, then Stop or destruction.
 */
#include "FreeQueue.h"

#include <utility>

namespace strokechain {

FreeQueue::FreeQueue(Release release) : release_(std::move(release)) {}

FreeQueue::~FreeQueue() {
    Stop();
}

void FreeQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // After the join, rings that the thread never took (it was never started, or they were pushed
    // after it ended) are freed here on the calling thread.
    std::deque<SPathGroup*> rest;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rest.swap(queue_);
    }
    for (SPathGroup* head : rest)
        if (head) release_(head);
}

void FreeQueue::DefaultRelease(SPathGroup* head) {
    FreePathGroupRing(&head);
}

void FreeQueue::Start() {
    // Once stop_ is set, Start cannot launch the thread again.
    if (thread_.joinable() || stop_) return;
    // Running from here on, so that a destruction right after Start still waits for the thread.
    running_ = true;
    thread_ = std::thread([this] { Run(); });
}

void FreeQueue::Push(SPathGroup* head) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(head);
    }
    wake_.notify_one();
}

void FreeQueue::WaitUntilFreed() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !running_ || (queue_.empty() && !busy_); });
}

void FreeQueue::Run() {
    for (;;) {
        SPathGroup* head = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // busy_ is cleared before idle_ is signalled, so a waiter sees an empty queue together
            // with no ring in flight.
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) break;  // stopping, and everything queued is freed
            head = queue_.front();
            queue_.pop_front();
            busy_ = true;
        }
        // The lock is never held while freeing.
        if (head) release_(head);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    idle_.notify_all();
}

}  // namespace strokechain
