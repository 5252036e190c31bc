// Nearest-neighbour cut order: from the current point the next outline is the one nearest to
// it; the current point then moves to where that outline is left.
#pragma once

#include <cstddef>
#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

struct OrderRecord {
    Contour pts;   // the path's own points (curve control points included), mm
    RectD bounds;  // the shape's bounds
    bool closed = false;
};

// Distance from p to a rectangle, 0 inside or on it.
double DistanceToBox(const RectD& r, Pt p);

// Distance from p to the record and the point where a cut entered there leaves it: a closed
// record is entered and left at the foot point nearest p (closing edge included); an open one
// at its nearer end and left at the other end.
double DistanceToRecord(const OrderRecord& r, Pt p, Pt* exit);

// Index (into `remaining`) of the record to cut next from p, and its exit point. Records whose
// box lies farther than the best distance found are skipped; equal distances (within 1e-6) go
// to the record whose box centre is vertically nearer p, the earlier one when that is no nearer.
size_t FindNearestRecord(const std::vector<const OrderRecord*>& remaining, Pt p, Pt* exit);

// The records in cut order from start (indices into recs); *end receives the last exit point.
// Each pick looks only at the records near the current point, through an index of their boxes
// that holds copies of a record (equal bit for bit) once; where the records near the point are
// too many for that to beat a scan of all the remaining ones, the pick scans them.
std::vector<int> NearestOrder(const std::vector<OrderRecord>& recs, Pt start, Pt* end = nullptr);
// The same order found by scanning every remaining record for each pick (FindNearestRecord), as
// NearestOrder does for a few records: work in proportion to the square of the records.
std::vector<int> NearestOrderByScan(const std::vector<OrderRecord>& recs, Pt start, Pt* end = nullptr);

}  // namespace vl::paths
