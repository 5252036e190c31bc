/*
 * Folds the groups of a path-group ring that lie past its first kImportColorCount into the kept
 * group of nearest colour, by squared RGB distance. Each path is unlinked from its group and
 * appended to the kept one.
 */
#include "readers/common/ImportGroups.h"

namespace readers {
namespace {

double ColourDistance(COLORREF a, COLORREF b) {
    const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
                 db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

void MergeOverflowGroups(SPathGroup*& ring, const std::function<COLORREF(const SPathGroup*)>& colourOf) {
    int n = 0;
    SPathGroup* keep[kImportColorCount] = {};
    COLORREF keepColour[kImportColorCount] = {};
    // One pass records the first kImportColorCount groups and their colours, and counts the whole
    // ring.
    for (SPathGroup* g : RingRange<SPathGroup>(ring)) {
        if (n < kImportColorCount) {
            keep[n] = g;
            keepColour[n] = colourOf(g);
        }
        ++n;
    }
    if (n <= kImportColorCount) return;
    // Walks from the first group after the kept ones back round to the ring's head. next is saved
    // first because g is freed.
    SPathGroup* g = keep[kImportColorCount - 1]->next;
    while (g != ring) {
        SPathGroup* next = g->next;
        const COLORREF c = colourOf(g);
        // Ties go to the lowest kept index, since only a strictly nearer colour moves target.
        int target = 0;
        for (int k = 1; k < kImportColorCount; ++k)
            if (ColourDistance(keepColour[k], c) < ColourDistance(keepColour[target], c)) target = k;
        while (g->paths) {
            SPath* p = g->paths;
            // A lone path links to itself, so taking it empties the group.
            if (p->next == p) {
                g->paths = nullptr;
            } else {
                p->prev->next = p->next;
                p->next->prev = p->prev;
                g->paths = p->next;
            }
            AppendPath(&keep[target]->paths, p);
        }
        g->prev->next = g->next;
        g->next->prev = g->prev;
        DeletePathGroup(&g);
        g = next;
    }
}

}  // namespace readers
