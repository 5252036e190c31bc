/*
 * One path's segment ring is merged into another's so that rows stay in ascending start y. If q
 * lies wholly above or below p, it is simply spliced on. Otherwise q is shifted in y onto p's
 * nearest row, and its rows are flipped if it runs against p in x. It is then cut into rows, and
 * each row is inserted at its y position in p: before the first deeper row, or next to p's row at
 * the same y. Rows are found by start y with a 1e-6 mm tolerance, and ring links are rewired in
 * place.
 */
#include "ScanMerge.h"

#include <cmath>
#include <utility>
#include <vector>

namespace strokechain {

namespace {

constexpr double kRowEpsMm = 1e-6;

bool SameRow(double a, double b) {
    return std::fabs(a - b) <= kRowEpsMm;
}

std::vector<SSegment*> ToVector(SSegment* ring) {
    std::vector<SSegment*> v;
    for (SSegment* s : RingRange(ring)) v.push_back(s);
    return v;
}

// Links the segments of v, in order, into a ring and returns its head (null for none).
SSegment* Relink(const std::vector<SSegment*>& v) {
    if (v.empty()) return nullptr;
    for (size_t i = 0; i < v.size(); ++i) {
        v[i]->next = v[(i + 1) % v.size()];
        v[i]->prev = v[(i + v.size() - 1) % v.size()];
    }
    return v.front();
}

// Rows of the segments: a new row starts at a segment whose start y lies below the row's first.
std::vector<std::vector<SSegment*>> CutRows(const std::vector<SSegment*>& v, bool withinTolerance) {
    std::vector<std::vector<SSegment*>> rows;
    for (SSegment* s : v) {
        // With the tolerance, any change in y starts a new row. Without it, only a y more than
        // 1e-6 above the row's first starts one. For example, for a row starting at y 2, a segment
        // at y 1.5 stays in that row in the second mode but starts a new row in the first.
        const bool sameRow =
            !rows.empty() && (withinTolerance ? SameRow(s->y0, rows.back().front()->y0)
                                              : s->y0 <= rows.back().front()->y0 + kRowEpsMm);
        if (!sameRow) rows.emplace_back();
        rows.back().push_back(s);
    }
    return rows;
}

// Puts the linear run first..last (in order) between a and a->next.
void LinkAfter(SSegment* a, const std::vector<SSegment*>& run) {
    SSegment* b = a->next;
    SSegment* prev = a;
    for (SSegment* s : run) {
        prev->next = s;
        s->prev = prev;
        prev = s;
    }
    prev->next = b;
    b->prev = prev;
}

// Puts the run before s; it becomes the path's head when s was.
void LinkBefore(SPath* p, SSegment* s, const std::vector<SSegment*>& run) {
    LinkAfter(s->prev, run);
    if (s == p->segments) p->segments = run.front();
}

SSegment* LastOfRow(const SPath* p, SSegment* s) {
    SSegment* last = s;
    while (last->next != p->segments && SameRow(last->next->y0, s->y0)) last = last->next;
    return last;
}

void InsertScanRow(const std::vector<SSegment*>& row, SPath* p) {
    const double y = row.front()->y0;
    for (SSegment* s : RingRange(p->segments)) {
        // p's rows ascend in y, so the first segment deeper than the row marks where the row goes.
        if (s->y0 > y + kRowEpsMm) {
            LinkBefore(p, s, row);
            return;
        }
        if (SameRow(s->y0, y)) {
            SSegment* last = LastOfRow(p, s);
            // e is the end x of p's matching row, d is the inserted row's start x, c is that row's
            // start x, and before is the previous segment's end x. For a forward row from 0 to 10
            // and d = 12, d >= e holds, so the row is linked after p's row.
            const double e = last->x1, d = row.front()->x0, c = s->x0, before = s->prev->x1;
            const bool after =
                s->x1 > s->x0 ? (d >= e || (c < before && c < d)) : (d <= e || (c > before && c > d));
            if (after)
                LinkAfter(last, row);
            else
                LinkBefore(p, s, row);
            return;
        }
    }
    // No row of p is at or below y, so the row is appended at the tail.
    LinkAfter(p->segments->prev, row);
}

// The segment of the ring whose start y is nearest y (the first on ties).
SSegment* NearestStartY(SSegment* ring, double y) {
    SSegment* best = ring;
    for (SSegment* s : RingRange(ring))
        if (std::fabs(s->y0 - y) < std::fabs(best->y0 - y)) best = s;
    return best;
}

void MoveY(SSegment* ring, double dy) {
    for (SSegment* s : RingRange(ring)) {
        s->y0 += dy;
        s->y1 += dy;
    }
}

}  // namespace

SSegment* FlipScanRows(SSegment* ring) {
    std::vector<SSegment*> out;
    for (std::vector<SSegment*>& row : CutRows(ToVector(ring), true)) {
        for (auto it = row.rbegin(); it != row.rend(); ++it) {
            std::swap((*it)->x0, (*it)->x1);
            out.push_back(*it);
        }
    }
    return Relink(out);
}

void MergeScanPath(SPath* p, SSegment* q) {
    if (!q) return;
    if (!p->segments) {
        p->segments = q;
        return;
    }
    SSegment* pFirst = p->segments;
    SSegment* pLast = pFirst->prev;
    // The comparison is against the start y of p's last segment, so q's first row must lie deeper
    // than all of p.
    if (q->y0 > pLast->y0) {  // wholly below
        LinkAfter(pLast, ToVector(q));
        return;
    }
    if (q->prev->y0 < pFirst->y0) {  // wholly above
        LinkBefore(p, pFirst, ToVector(q));
        return;
    }
    double product;
    // A negative product means q's first span and the compared span of p run in opposite x
    // directions.
    if (SameRow(pFirst->y0, q->y0)) {
        product = (q->x0 - q->x1) * (pFirst->x0 - pFirst->x1);
    } else if (pFirst->y0 < q->y0) {
        const SSegment* s = NearestStartY(pFirst, q->y0);
        product = (q->x0 - q->x1) * (s->x0 - s->x1);
        // This moves all of q so that its first row lies on p's nearest row. For example, if p has
        // rows at 0.1 and 0.2 and q starts at 0.12, q is moved by -0.02.
        MoveY(q, s->y0 - q->y0);
    } else {
        const SSegment* s = NearestStartY(q, pFirst->y0);
        product = (q->x0 - q->x1) * (s->x0 - s->x1);
        // s is a segment of q, read before the move. q is shifted so that s's row lands on p's
        // first row.
        MoveY(q, -(s->y0 - pFirst->y0));
    }
    if (product < 0) q = FlipScanRows(q);
    // Rows are cut without the tolerance here, so a row may absorb segments lying above its first.
    for (const std::vector<SSegment*>& row : CutRows(ToVector(q), false)) InsertScanRow(row, p);
}

SPathGroup* MergeScanPaths(const SPathGroup* group) {
    if (!group || !group->paths) return nullptr;
    SPathGroup* merged = NewPathGroup();
    merged->index = group->index;
    merged->color = group->color;
    // The merged group is a ring of one and is not linked to the source ring.
    merged->prev = merged->next = merged;
    const SPath* first = group->paths;
    SPath* p = NewPath();
    p->kind = first->kind;
    p->minX = first->minX, p->minY = first->minY, p->minZ = first->minZ;
    p->maxX = first->maxX, p->maxY = first->maxY, p->maxZ = first->maxZ;
    // The segments are copied, so the source group's rings are never relinked.
    CopySegmentRing(first->segments, &p->segments);
    AppendPath(&merged->paths, p);
    for (const SPath* other = first->next; other != first; other = other->next) {
        SSegment* q = nullptr;
        CopySegmentRing(other->segments, &q);
        MergeScanPath(p, q);
    }
    return merged;
}

}  // namespace strokechain
