// Calls a worker hands to another thread's event loop (the window's), in a form ThreadSanitizer
// follows. Qt's event queue makes what the worker wrote before it posted a call visible to the
// call, but under a lock of Qt's own, which the sanitizer does not see (Qt is not built with it):
// so the queued function marks the hand-over itself. Its copy in the queue releases where it
// lies as soon as it is made, before the call is posted, acquires there first when it runs (or
// is dropped unrun) and releases again for whichever thread frees it; a waited-for call releases
// what it wrote for the waiting worker, which acquires it when the call returns. Without
// ThreadSanitizer the marks are empty and cost nothing.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

#include "platform/ThreadSanitizer.h"

namespace vl {

namespace detail {

// The function as the queue keeps it: every copy or move releases at its own address, the last
// one made being the queue's; a call acquires there and releases there when done, and its end
// (by either thread, run or not) acquires there.
template <class F>
class HandedOver {
public:
    HandedOver(F f, const void* back) : f_(std::move(f)), back_(back) {}
    HandedOver(HandedOver&& other) : f_(std::move(other.f_)), back_(other.back_) {
        VL_HAND_OVER_RELEASE(this);
    }
    HandedOver(const HandedOver& other) : f_(other.f_), back_(other.back_) { VL_HAND_OVER_RELEASE(this); }
    HandedOver& operator=(const HandedOver&) = delete;
    // The queue's copy may be freed by the poster's thread after the call has run there.
    ~HandedOver() { VL_HAND_OVER_ACQUIRE(this); }
    void operator()() {
        VL_HAND_OVER_ACQUIRE(this);
        f_();
        const void* back = back_;
        VL_HAND_OVER_RELEASE(this);
        if (back) VL_HAND_OVER_RELEASE(back);
    }

private:
    F f_;
    const void* back_;  // where a waiting caller acquires what f wrote; null when none waits
};

}  // namespace detail

// Runs f on context's thread from its event loop, after the caller's call returns; dropped
// unrun when context goes first.
template <class F>
void PostTo(QObject* context, F f) {
    QMetaObject::invokeMethod(context, detail::HandedOver<F>(std::move(f), nullptr), Qt::QueuedConnection);
}

// Runs f on context's thread from its event loop and waits for it to end: for a caller on
// another thread, whose writes f sees and who sees f's.
template <class F>
void CallOn(QObject* context, F f) {
    const char back = 0;
    QMetaObject::invokeMethod(context, detail::HandedOver<F>(std::move(f), &back),
                              Qt::BlockingQueuedConnection);
    VL_HAND_OVER_ACQUIRE(&back);
}

}  // namespace vl
