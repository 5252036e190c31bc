// HPGL plotter files through the Reader's plotter reader: within the output budget, every
// position finite and in range.
#include <cmath>

#include "FuzzSupport.h"
#include "outside/reader/PlotterFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SImportResult r{};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    reader::ReadPlt(text, &r);
    // Each path and each segment counts as one piece, and the total is compared against the budget
    // for the input's size.
    long long pieces = 0;
    for (SPathGroup* g : RingRange<SPathGroup>(r.groups))
        for (SPath* p : RingRange<SPath>(g->paths)) {
            ++pieces;
            for (SSegment* s : RingRange<SSegment>(p->segments)) {
                ++pieces;
                // Written as a negated <= so that a NaN, for which every comparison is false, also
                // traps.
                for (double v : {s->x0, s->y0, s->x1, s->y1})
                    if (!(std::fabs(v) <= reader::kMaxCoordinateMm)) __builtin_trap();
            }
        }
    // The budget grows with the input's size, given by PlotBudgetFor.
    if (pieces > reader::PlotBudgetFor(size)) __builtin_trap();
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return 0;
}
