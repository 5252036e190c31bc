/*
 * Routes every message box through one process-wide handler kept behind a mutex.
 * SetMessageBoxHandler swaps it, and MessageBox calls it or, when none is set, writes the text to
 * stderr and gives a default answer.
 */
#include "MessageBox.h"

#include <cstdio>
#include <mutex>

namespace vl {
namespace {
std::mutex& HandlerLock() {
    static std::mutex m;
    return m;
}
MessageBoxHandler& Handler() {
    static MessageBoxHandler h;
    return h;
}
}  // namespace

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    // The handler is copied out under the lock and called after it is released, so a handler may
    // itself call MessageBox or SetMessageBoxHandler without deadlocking.
    MessageBoxHandler h;
    {
        std::lock_guard g(HandlerLock());
        h = Handler();
    }
    if (h) return h(text, caption, flags);
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    // The low four bits hold the button set: 0x3 and 0x4 answer IDYES, every other set answers
    // IDOK.
    unsigned buttons = flags & 0xF;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard g(HandlerLock());
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

}  // namespace vl
