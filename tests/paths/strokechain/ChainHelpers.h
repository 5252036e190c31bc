// Small builders and readers of path-model rings for the StrokeChain tests.
#pragma once

#include <utility>
#include <vector>

#include "interfaces/PathModel.h"

namespace chaintest {

using Pts = std::vector<std::pair<double, double>>;

// A line chain through the points.
inline SPath* Chain(const Pts& pts) {
    SPath* p = NewPath();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        AddLineSegment(p, pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
    return p;
}

// Separate segments (x0, y0, x1, y1) in one path, such as scan spans.
inline SPath* Spans(const std::vector<std::vector<double>>& segs) {
    SPath* p = NewPath();
    for (const auto& s : segs) AddLineSegment(p, s[0], s[1], s[2], s[3]);
    return p;
}

inline SPathGroup* Group(COLORREF color, const std::vector<SPath*>& paths) {
    SPathGroup* g = NewPathGroup();
    g->color = color;
    for (SPath* p : paths) AppendPath(&g->paths, p);
    g->prev = g->next = g;
    return g;
}

// The chain's points: the first start, then every end.
inline Pts Points(const SPath* p) {
    Pts v;
    for (SSegment* s : RingRange(p->segments)) {
        if (v.empty()) v.push_back({s->x0, s->y0});
        v.push_back({s->x1, s->y1});
    }
    return v;
}

inline std::vector<std::vector<double>> Segments(const SPath* p) {
    std::vector<std::vector<double>> v;
    for (SSegment* s : RingRange(p->segments)) v.push_back({s->x0, s->y0, s->x1, s->y1});
    return v;
}

// True when every segment starts where the one before ends.
inline bool Connected(const SPath* p) {
    for (SSegment* s : RingRange(p->segments))
        if (s != p->segments && (s->x0 != s->prev->x1 || s->y0 != s->prev->y1)) return false;
    return true;
}

// True when the ring's links agree both ways.
inline bool RingIntact(const SPath* p) {
    int n = 0;
    for (SSegment* s : RingRange(p->segments)) {
        if (s->next->prev != s || s->prev->next != s) return false;
        ++n;
    }
    return n == CountSegments(p->segments);
}

}  // namespace chaintest
