#include "platform/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vl {

void LowerThreadPriority() {
    // A nice value of 10: a busy user-interface thread then gets about nine tenths of a shared
    // core, and the thread still runs at full speed on a core nobody else wants.
    constexpr int kBackgroundNice = 10;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, tid, kBackgroundNice);
}

}  // namespace vl
