/*
 * A mutex-guarded list of call strings: ProbeRecord appends, ProbeTake returns everything and
 * empties it.
 */
#include "Probe.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::vector<std::string> g_calls;
}  // namespace

void ProbeRecord(const std::string& call) {
    std::lock_guard g(g_lock);
    g_calls.push_back(call);
}

std::vector<std::string> ProbeTake() {
    std::lock_guard g(g_lock);
    std::vector<std::string> out;
    // Swapping under the lock means a call is never lost or taken twice.
    out.swap(g_calls);
    return out;
}
