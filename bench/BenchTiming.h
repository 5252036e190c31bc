// What the benchmarks share: the best of several timed runs, and a window that hears nothing.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/Notice.h"

namespace vlbench {

// The shortest of `runs` runs of f, in milliseconds.
template <typename F>
double BestOf(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// A notice target for cores that need a window to report to.
class NullTarget : public vl::INoticeTarget {
public:
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void Post(UINT, WPARAM, LPARAM) override {}
};

}  // namespace vlbench
