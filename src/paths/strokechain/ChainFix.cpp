/*
 * Applies machine corrections to segment chains kept in rings of path groups. It shifts the return
 * strokes of double sweeps, overlaps closed chains past their start, scales Y for rotary work,
 * skews, mirrors in X, reverses chains, drops short segments and picks start points. Functions
 * that move points also keep each path's stored bounds in step: they rebuild them with BoundsWalk,
 * transform them directly or grow them with GrowBounds. Steps that depend on the layer find a
 * group's layer by its colour through LayerLookup and charge the work meter with the number of
 * layers or groups visited.
 */
#include "ChainFix.h"

#include <cmath>
#include <vector>

#include "common/LayerColourIndex.h"
#include "interfaces/SharedEnums.h"
#include "platform/WorkMeter.h"

namespace strokechain {

namespace {

constexpr double kPi = 3.141592653589793;

double Length(const SSegment* s) {
    return std::hypot(s->x1 - s->x0, s->y1 - s->y0);
}

double Distance(double ax, double ay, double bx, double by) {
    return std::hypot(bx - ax, by - ay);
}

template <typename F>
void ForEachSegment(SPathGroup* ring, F f) {
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths))
            for (SSegment* s : RingRange(p->segments)) f(s);
}

// The point at distance r from the segment's start toward its end.
void PointAlong(const SSegment* s, double r, double* x, double* y) {
    // A near-vertical segment is handled apart so the slope below never divides by a near-zero x
    // difference.
    if (std::fabs(s->x0 - s->x1) <= kPathPointEpsMm) {
        *x = s->x0;
        *y = s->y1 >= s->y0 ? s->y0 + r : s->y0 - r;
        return;
    }
    // The slope m turns r into axis steps r/q and r·m/q with q = sqrt(m²+1). For example,
    // (0,0)->(3,4) with r = 5 gives m = 4/3, q = 5/3 and the point (3,4).
    const double m = std::fabs((s->y1 - s->y0) / (s->x1 - s->x0));
    const double q = std::sqrt(m * m + 1.0);
    *x = s->x1 >= s->x0 ? s->x0 + r / q : s->x0 - r / q;
    *y = s->y1 >= s->y0 ? s->y0 + r * m / q : s->y0 - r * m / q;
}

// Bounds of a path kept while its segments are walked, with plain comparisons.
class BoundsWalk {
public:
    void Add(double x, double y) {
        // The first point seeds all four extremes, so no sentinel values are needed.
        if (!any_) {
            minX_ = maxX_ = x, minY_ = maxY_ = y;
            any_ = true;
            return;
        }
        if (x < minX_) minX_ = x;
        if (x > maxX_) maxX_ = x;
        if (y < minY_) minY_ = y;
        if (y > maxY_) maxY_ = y;
    }
    void Add(const SSegment* s) {
        Add(s->x0, s->y0);
        Add(s->x1, s->y1);
    }
    // The path's bounds, when it had a segment.
    void Store(SPath* p) const {
        // A path that added no point keeps the bounds it had.
        if (any_) p->minX = minX_, p->minY = minY_, p->maxX = maxX_, p->maxY = maxY_;
    }

private:
    bool any_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Only widens the bounds, so the path's bounds must already hold its earlier segments.
void GrowBounds(SPath* p, const SSegment* s) {
    for (double x : {s->x0, s->x1}) {
        if (x < p->minX) p->minX = x;
        if (x > p->maxX) p->maxX = x;
    }
    for (double y : {s->y0, s->y1}) {
        if (y < p->minY) p->minY = y;
        if (y > p->maxY) p->maxY = y;
    }
}

// Only the neighbours are relinked; the segment keeps its own pointers and the caller frees it.
void Unlink(SSegment* s) {
    s->prev->next = s->next;
    s->next->prev = s->prev;
}

}  // namespace

// Builds the first-layer-per-colour table once, so each Find needs no rescan of the layers.
LayerLookup::LayerLookup(const std::vector<SLayerParam*>& layers)
    : layers_(layers),
      first_(vl::FirstLayerOfEachColour(layers.size(), [&](size_t i) { return layers[i]; })) {
    vl::work::Charge(layers.size());
}

double SweepIntervalForDpi(int dpiIndex) {
    // 25.4 / resolution cut to two decimals; index 11 is 1000 dpi (0.0254 -> 0.02).
    static constexpr double kIntervals[] = {
        0.5, 0.25, 0.16, 0.12, 0.1, 0.08, 0.07, 0.06, 0.05, 0.04, 0.03, 0.02, 0.3628571428571428};
    // An index outside the table falls back to 0.08, the same value as index 5.
    if (dpiIndex < 0 || dpiIndex >= static_cast<int>(std::size(kIntervals))) return 0.08;
    return kIntervals[dpiIndex];
}

double ScanOffsetForSpeed(const SScanOffsetTable& table, double speed) {
    const SScanOffset* e = table.sItem;
    for (int i = 0; i < 10; ++i) {
        // The entries are read in ascending speed, and the first one whose speed reaches the
        // request is taken. The negated test also skips NaN speeds.
        if (!(e[i].dSpeed >= speed)) continue;
        // Below the first entry, the offset is scaled in proportion to the speed. For example, a
        // first entry of (100, 0.2) and speed 50 give 0.1.
        if (i == 0) return e[0].dSpeed > 0.0 ? e[0].dOffset * speed / e[0].dSpeed : e[0].dOffset;
        // Entry i - 1 was below the speed and entry i reaches it, so the speeds differ.
        return e[i - 1].dOffset + (speed - e[i - 1].dSpeed) * (e[i].dOffset - e[i - 1].dOffset) /
                                      (e[i].dSpeed - e[i - 1].dSpeed);
    }
    // A speed above every entry takes the last offset unchanged.
    return e[9].dOffset;
}

double BackShiftForSweep(const SUserParam& user, const SLayerSweep& sweep) {
    if (!user.sOffsetTable.bEnable || sweep.SWEEP_TYPE != SWEEP_HORZ_DOUBLE) return 0.0;
    const double offset = ScanOffsetForSpeed(user.sOffsetTable, sweep.SWEEP_SPEED);
    // The sign flips when the scan runs reversed, matching ApplyScanOffset.
    return user.bScanReverse == 1 ? -offset : offset;
}

void ApplyScanOffset(SPathGroup* group, const SUserParam& user, const SLayerSweep& sweep) {
    // Single horizontal sweeps run one way only, so nothing needs to shift.
    if (!group || !user.sOffsetTable.bEnable || sweep.SWEEP_TYPE == SWEEP_HORZ_SINGLE) return;
    double offset = ScanOffsetForSpeed(user.sOffsetTable, sweep.SWEEP_SPEED);
    if (user.bScanReverse == 1) offset = -offset;
    const bool horizontal = sweep.SWEEP_TYPE == SWEEP_HORZ_DOUBLE;
    for (SPath* p : RingRange(group->paths)) {
        BoundsWalk bounds;
        for (SSegment* s : RingRange(p->segments)) {
            // Only segments running toward lower coordinates move, meaning return strokes.
            // Horizontal double sweeps shift along X, other sweeps along Y.
            if (horizontal && s->x1 < s->x0) {
                s->x0 -= offset;
                s->x1 -= offset;
            } else if (!horizontal && s->y1 < s->y0) {
                s->y0 -= offset;
                s->y1 -= offset;
            }
            bounds.Add(s);
        }
        bounds.Store(p);
    }
}

void AddClosingOverlap(SPathGroup* ring, double jointLen) {
    if (!(jointLen > 0.0)) return;
    if (jointLen > kMaxClosingOverlapMm) jointLen = kMaxClosingOverlapMm;
    // Segments are copied into lap before any are appended, so the walk never reaches the overlap
    // it adds.
    std::vector<SSegment*> lap;
    for (SPathGroup* g : RingRange(ring)) {
        for (SPath* p : RingRange(g->paths)) {
            // Open chains and single-segment chains get no overlap.
            if (!p->segments || p->segments->next == p->segments || !IsPathClosed(p)) continue;
            lap.clear();
            for (SSegment* s : RingRange(p->segments)) lap.push_back(s);
            // r is the overlap still to lay. For example, with jointLen 3 and first segments of 2
            // and 5, the first is copied whole (r becomes 1) and then 1 mm of the second is added.
            double r = jointLen;
            for (SSegment* s : lap) {
                // The last piece is cut at the remaining length. If every segment is shorter than
                // the remainder, the whole ring is copied once and the loop ends.
                if (Length(s) >= r) {
                    double x, y;
                    PointAlong(s, r, &x, &y);
                    GrowBounds(p, AddLineSegment(p, s->x0, s->y0, x, y));
                    break;
                }
                SSegment* c = AddLineSegment(p, s->x0, s->y0, s->x1, s->y1);
                c->z0 = s->z0;
                c->z1 = s->z1;
                GrowBounds(p, c);
                r -= Length(s);
            }
        }
    }
}

void ScaleRotaryY(SPathGroup* ring, const SUserParam& user, const SFactoryParam& factory) {
    const double pulsePerMm = factory.motor[1].MOTOR_PULSE_PER_MM;
    if (!user.bRotary || !(user.dRotaryDiameter > 0.0) || !(user.dRotaryPulse > 0.0) || !(pulsePerMm > 0.0))
        return;
    // With pulse 1000 and 100 pulses per mm, k = 100 / (π·diameter).
    const double k = user.dRotaryPulse * pulsePerMm / 1000.0 / (user.dRotaryDiameter * kPi);
    ForEachSegment(ring, [k](SSegment* s) {
        s->y0 *= k;
        s->y1 *= k;
    });
    // k is positive: the extremes scale with the points.
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths)) {
            p->minY *= k;
            p->maxY *= k;
        }
}

void SkewChains(SPathGroup* ring, double angleDeg) {
    // This is a shear: x moves by tan(angle)·y and y stays. At 45°, a point at y = 10 moves 10 in
    // X.
    const double t = std::tan(angleDeg * kPi / 180.0);
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths)) {
            BoundsWalk bounds;
            for (SSegment* s : RingRange(p->segments)) {
                s->x0 += t * s->y0;
                s->x1 += t * s->y1;
                bounds.Add(s);
            }
            bounds.Store(p);
        }
}

void MirrorChainsX(SPathGroup* ring, double minX, double width) {
    // The points are reflected about the middle of [minX, minX+width]. For example, minX 10 and
    // width 20 give sum 40, so x = 12 becomes 28.
    const double sum = minX + (minX + width);
    ForEachSegment(ring, [sum](SSegment* s) {
        s->x0 = sum - s->x0;
        s->x1 = sum - s->x1;
    });
    // The extremes trade places.
    for (SPathGroup* g : RingRange(ring))
        for (SPath* p : RingRange(g->paths)) {
            const double left = sum - p->maxX;
            p->maxX = sum - p->minX;
            p->minX = left;
        }
}

void ReverseScanGroups(SPathGroup* ring, const std::vector<SLayerParam*>& layers) {
    const LayerLookup lookup(layers);
    size_t groups = 0;
    for (SPathGroup* g : RingRange(ring)) {
        ++groups;
        const SLayerParam* layer = lookup.Find(g->color);
        // Groups with no matching layer, and vector layers, keep their direction.
        if (!layer || IsVectorWorkType(layer->WORK_TYPE)) continue;
        for (SPath* p : RingRange(g->paths)) ReverseChain(p);
    }
    vl::work::Charge(groups);
}

void ReverseChain(SPath* path) {
    if (!path || !path->segments) return;
    SSegment* head = path->segments;
    SSegment* last = head->prev;
    SSegment* s = head;
    do {
        // next is saved before the swap, because after it s->next points back.
        SSegment* next = s->next;
        std::swap(s->prev, s->next);
        std::swap(s->x0, s->x1);
        std::swap(s->y0, s->y1);
        s = next;
    } while (s != head);
    // The old last segment becomes the head; after its swap, its x0 is the chain's old end point.
    path->segments = last;
}

void RemoveShortSegments(SPath* path, double threshold) {
    // With fewer than three segments there is no inner segment to drop.
    if (!path || CountSegments(path->segments) < 3) return;
    const double threshold2 = threshold * threshold;
    SSegment* first = path->segments;
    SSegment* last = first->prev;
    // The first and last segments are never removed, so the chain's end points stay where they
    // are.
    SSegment* s = first->next;
    while (s != last) {
        SSegment* next = s->next;
        const double dx = s->x1 - s->x0, dy = s->y1 - s->y0;
        // Squared lengths are compared, so no sqrt is needed.
        if (dx * dx + dy * dy <= threshold2) {
            // The next segment starts where the previous one ends, which keeps the chain
            // continuous.
            next->x0 = s->prev->x1;
            next->y0 = s->prev->y1;
            Unlink(s);
            DeleteSegment(s);
        }
        s = next;
    }
}

void RestartAtNearestVertex(SPath* path, double x, double y) {
    if (!path || !path->segments) return;
    SSegment* best = path->segments;
    double bestDist = Distance(x, y, best->x0, best->y0);
    for (SSegment* s : RingRange(path->segments)) {
        const double d = Distance(x, y, s->x0, s->y0);
        // The strict comparison keeps the earliest vertex in ring order on ties. Only the head
        // pointer moves; no segment changes.
        if (d < bestDist) {
            best = s;
            bestDist = d;
        }
    }
    path->segments = best;
}

bool UpdateBounds(SPathGroup* ring, double* minX, double* minY, double* maxX, double* maxY) {
    bool any = false;
    for (SPathGroup* g : RingRange(ring)) {
        for (SPath* p : RingRange(g->paths)) {
            // Each path's bounds are rebuilt from its segments, and paths without bounds stay out
            // of the union.
            if (!GetSegmentRingBounds(p->segments, &p->minX, &p->minY, &p->maxX, &p->maxY)) continue;
            if (!any) {
                *minX = p->minX, *minY = p->minY, *maxX = p->maxX, *maxY = p->maxY;
                any = true;
            } else {
                *minX = std::fmin(*minX, p->minX);
                *minY = std::fmin(*minY, p->minY);
                *maxX = std::fmax(*maxX, p->maxX);
                *maxY = std::fmax(*maxY, p->maxY);
            }
        }
    }
    // When false, the outputs are left untouched.
    return any;
}

bool PathBoundsUnion(SPathGroup* ring, double* minX, double* minY, double* maxX, double* maxY) {
    bool any = false;
    for (SPathGroup* g : RingRange(ring)) {
        for (SPath* p : RingRange(g->paths)) {
            // The stored bounds are trusted as they are, so they must already be current.
            if (!p->segments) continue;
            if (!any) {
                *minX = p->minX, *minY = p->minY, *maxX = p->maxX, *maxY = p->maxY;
                any = true;
                continue;
            }
            if (p->minX < *minX) *minX = p->minX;
            if (p->minY < *minY) *minY = p->minY;
            if (p->maxX > *maxX) *maxX = p->maxX;
            if (p->maxY > *maxY) *maxY = p->maxY;
        }
    }
    return any;
}

// This is a greedy pass. (x, y) is the head position, carried from chain to chain in ring order.
void OptimizeStartPoints(SPathSet* chains, int mode, const std::vector<SLayerParam*>& layers, double x,
                         double y) {
    if (!chains) return;
    const LayerLookup lookup(layers);
    size_t groups = 0;
    for (SPathGroup* g : RingRange(chains->groups)) {
        ++groups;
        const SLayerParam* layer = lookup.Find(g->color);
        if (layer && IsVectorWorkType(layer->WORK_TYPE)) {
            for (SPath* p : RingRange(g->paths)) {
                if (!p->segments) continue;
                if (IsPathClosed(p)) {
                    if (mode == START_POINT_MIN_SPACE) RestartAtNearestVertex(p, x, y);
                    // Removal runs after the restart, so the kept first and last segments are the
                    // ones around the chosen start.
                    RemoveShortSegments(p, kShortSegmentMm);
                } else {
                    const SSegment* first = p->segments;
                    const SSegment* last = first->prev;
                    // An open chain is reversed when its end is nearer the head than its start.
                    if (Distance(x, y, last->x1, last->y1) < Distance(x, y, first->x0, first->y0))
                        ReverseChain(p);
                }
                // The head moves to the end of the chain just handled.
                x = p->segments->prev->x1;
                y = p->segments->prev->y1;
            }
        }
        // Whatever the layer, the head ends where the group's last chain ends.
        if (g->paths && g->paths->prev->segments) {
            x = g->paths->prev->segments->prev->x1;
            y = g->paths->prev->segments->prev->y1;
        }
    }
    vl::work::Charge(groups);
}

}  // namespace strokechain
