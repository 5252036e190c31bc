/*
 * Keeps a process-wide step counter as a relaxed atomic. Relaxed order is enough because only the
 * total is read, and nothing else is ordered by it.
 */
#include "WorkMeter.h"

#include <atomic>

namespace vl::work {
namespace {
std::atomic<size_t> g_steps{0};
}  // namespace

void Charge(size_t steps) {
    g_steps.fetch_add(steps, std::memory_order_relaxed);
}

size_t Charged() {
    return g_steps.load(std::memory_order_relaxed);
}

}  // namespace vl::work
