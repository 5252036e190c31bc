// Merging the scan paths of several pictures of one image layer into one path whose rows stay in
// ascending y, so the head sweeps all pictures of the layer row by row.
#pragma once

#include "interfaces/PathModel.h"

namespace strokechain {

// A new group (a ring of one) with the old group's index and colour and one path: a copy of the
// first path with every further path's spans merged in, ring order. The old group is not changed.
// Null for a group without paths.
SPathGroup* MergeScanPaths(const SPathGroup* group);

// Merges the segment ring q (taken over) into path p.
void MergeScanPath(SPath* p, SSegment* q);

// Reverses every row of the ring (consecutive segments whose start y agrees within 1e-6): the
// row's segments in reverse order, each with x0 and x1 swapped. Returns the new head.
SSegment* FlipScanRows(SSegment* ring);

}  // namespace strokechain
