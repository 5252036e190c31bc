// Row-grid helpers shared by the polygon and the picture scan.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "ScanFill.h"

namespace scanfill::detail {

// Row indices beyond this are refused: a coordinate so far off the grid has no usable row.
constexpr double kMaxRowIndex = 1e15;

inline bool UsableInterval(double interval) {
    return std::isfinite(interval) && interval > 0.0;
}
inline bool RowIndexInRange(double y, double interval) {
    return std::fabs(y / interval) < kMaxRowIndex;
}

// The first row at or below y (smallest k with RowY(k) >= y).
inline int64_t FirstRowAtOrAfter(double y, double interval) {
    int64_t k = static_cast<int64_t>(std::ceil(y / interval));
    while (RowY(k - 1, interval) >= y) --k;
    while (RowY(k, interval) < y) ++k;
    return k;
}

// The last row strictly above y (largest k with RowY(k) < y).
inline int64_t LastRowBefore(double y, double interval) {
    int64_t k = static_cast<int64_t>(std::ceil(y / interval)) - 1;
    while (RowY(k + 1, interval) < y) ++k;
    while (RowY(k, interval) >= y) --k;
    return k;
}

// Appends one row's spans (pairs of xs in ascending order) in the row's travel direction;
// returns whether the row gave a span.
inline bool EmitRow(double y, const std::vector<double>& xs, bool reverse, const SpanSink& sink) {
    bool any = false;
    const size_t pairs = xs.size() / 2;
    for (size_t n = 0; n < pairs; ++n) {
        const size_t i = reverse ? pairs - 1 - n : n;
        const double a = xs[2 * i], b = xs[2 * i + 1];
        if (b - a <= kMinSpanMm) continue;
        sink(reverse ? Span{y, b, a} : Span{y, a, b});
        any = true;
    }
    return any;
}

}  // namespace scanfill::detail
