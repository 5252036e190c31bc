/*
 * Replaces the plain and nothrow global operator new and delete, so allocations pass through Take
 * and releases through Give, which keep four process-wide atomic counters. An AllocMeter copies
 * three of them when made and resets the peak to the bytes then held. Its getters report the
 * growth since then.
 */
#include "AllocMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};
std::atomic<size_t> g_blocks{0};
std::atomic<size_t> g_asked{0};

void* Take(size_t n) {
    // malloc(0) may return null, which would read as failure, so a zero request takes one byte
    // while g_asked still adds 0.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_blocks;
    g_asked += n;
    const size_t now = g_held += malloc_usable_size(p);
    size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once the peak is at least now, even with
    // other threads racing.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Give(void* p) {
    if (!p) return;
    g_held -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) {
    return Take(n);
}
void* operator new[](size_t n) {
    return Take(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return Take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return Take(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, size_t) noexcept {
    Give(p);
}

namespace vltest {

AllocMeter::AllocMeter() : start_(g_held.load()), blocks_(g_blocks.load()), asked_(g_asked.load()) {
    g_peak = start_;
}

size_t AllocMeter::PeakAbove() const {
    const size_t peak = g_peak.load();
    return peak > start_ ? peak - start_ : 0;
}

size_t AllocMeter::Blocks() const {
    return g_blocks.load() - blocks_;
}

size_t AllocMeter::BytesAsked() const {
    return g_asked.load() - asked_;
}

}  // namespace vltest
