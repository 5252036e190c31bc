// The colour number that stands in for a colour the palette does not hold, alike for the DXF
// reader (a text's 24-bit colour) and the DXF export (a shape's colour).
#pragma once

#include "interfaces/AciColors.h"

namespace readers {

// The number 1..255 of the suite's palette (aci::AciToRgb) nearest to c by squared RGB distance;
// the lowest of equally near numbers.
inline int NearestAci(COLORREF c) {
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i <= 255; ++i) {
        const COLORREF p = aci::AciToRgb(i);
        const long dr = GetRValue(p) - GetRValue(c), dg = GetGValue(p) - GetGValue(c),
                   db = GetBValue(p) - GetBValue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace readers
