// Shared by the plotter and stitch fuzz targets: one of the Reader's machine-file readers over
// the input, which must stay within the output budget with every position finite and in range.
#pragma once

#include <cmath>
#include <string_view>

#include "FuzzSupport.h"
#include "outside/reader/PlotterFiles.h"

namespace vlfuzz {

using MachineFileRead = int (*)(std::string_view data, SImportResult* out, long long budget);

inline int ReadMachineFile(MachineFileRead read, const uint8_t* data, size_t size) {
    SImportResult r{};
    read(std::string_view(reinterpret_cast<const char*>(data), size), &r, -1);
    long long pieces = 0;
    for (SPathGroup* g : RingRange<SPathGroup>(r.groups))
        for (SPath* p : RingRange<SPath>(g->paths)) {
            ++pieces;
            for (SSegment* s : RingRange<SSegment>(p->segments)) {
                ++pieces;
                for (double v : {s->x0, s->y0, s->x1, s->y1})
                    if (!(std::fabs(v) <= reader::kMaxCoordinateMm)) __builtin_trap();
            }
        }
    if (pieces > reader::PlotBudgetFor(size)) __builtin_trap();
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return 0;
}

}  // namespace vlfuzz
