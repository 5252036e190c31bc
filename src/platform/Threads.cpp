#include "platform/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vl {

void LowerThreadPriority() {
    // Ten steps of nice below the thread that starts the work: a busy user-interface thread then
    // gets about nine tenths of a shared core, and the thread still runs at full speed on a core
    // nobody else wants. Counted from the caller's own nice, so that a program started under a
    // nice still has its background below its window (19 is as low as a thread goes).
    constexpr int kBackgroundSteps = 10;
    constexpr int kLowestNice = 19;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, tid);  // -1 is a nice too: errno tells
    if (own == -1 && errno != 0) return;
    (void)setpriority(PRIO_PROCESS, tid, std::min(own + kBackgroundSteps, kLowestNice));
}

}  // namespace vl
