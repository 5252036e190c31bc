// Counts the memory a test program holds through operator new: linking vl_allocmeter into a test
// program replaces the global operator new and delete with ones that keep the bytes held and their
// peak, and count the blocks taken and the bytes asked for. For showing that a piece of work stays
// within a memory bound, or copies no more than it should, without clocks.
#pragma once

#include <cstddef>

namespace vltest {

class AllocMeter {
public:
    // Starts a measurement: the peak becomes what is held now.
    AllocMeter();
    // The most bytes held at once since the start, beyond what was held at the start.
    size_t PeakAbove() const;
    // The blocks taken through operator new since the start, and the bytes they were asked for.
    size_t Blocks() const;
    size_t BytesAsked() const;

private:
    size_t start_;
    size_t blocks_;
    size_t asked_;
};

}  // namespace vltest
