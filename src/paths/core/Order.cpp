#include "Order.h"

#include <cmath>

namespace vl::paths {

double DistanceToBox(const RectD& r, Pt p) {
    const double dx = p.x < r.x ? r.x - p.x : (p.x > r.x + r.w ? p.x - (r.x + r.w) : 0.0);
    const double dy = p.y < r.y ? r.y - p.y : (p.y > r.y + r.h ? p.y - (r.y + r.h) : 0.0);
    return std::hypot(dx, dy);
}

double DistanceToRecord(const OrderRecord& r, Pt p, Pt* exit) {
    const Contour& v = r.pts;
    if (v.empty()) {
        *exit = p;
        return 999999.0;
    }
    if (!r.closed) {
        const double d0 = Distance(p, v.front()), d1 = Distance(p, v.back());
        if (d0 <= d1) {
            *exit = v.back();
            return d0;
        }
        *exit = v.front();
        return d1;
    }
    if (v.size() == 1) {
        *exit = v[0];
        return Distance(p, v[0]);
    }
    double best = 0;
    bool have = false;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt& a = v[i];
        const Pt& b = v[(i + 1) % n];  // the closing edge counts: the cut runs along it too
        Pt foot;
        const double d = DistanceToSegment(a, b, p, &foot);
        if (!have || d < best) {
            best = d;
            *exit = foot;
            have = true;
        }
    }
    return best;
}

size_t FindNearestRecord(const std::vector<const OrderRecord*>& remaining, Pt p, Pt* exit) {
    double best = 999999.0;
    size_t choice = 0;
    Pt choiceExit = p;
    bool chosen = false;
    for (size_t i = 0; i < remaining.size(); ++i) {
        const OrderRecord& r = *remaining[i];
        // The true distance to the box never exceeds the distance to the outline inside it.
        if (DistanceToBox(r.bounds, p) > best + kSamePointMm) continue;
        Pt e;
        const double d = DistanceToRecord(r, p, &e);
        if (chosen && std::fabs(d - best) <= kSamePointMm) {
            const RectD& c = remaining[choice]->bounds;
            const double mine = std::fabs(p.y - (r.bounds.y + r.bounds.h / 2));
            const double theirs = std::fabs(p.y - (c.y + c.h / 2));
            if (mine < theirs) {
                choice = i;
                choiceExit = e;
            }
        } else if (d < best) {
            best = d;
            choice = i;
            choiceExit = e;
            chosen = true;
        }
    }
    if (!chosen && !remaining.empty()) DistanceToRecord(*remaining[0], p, &choiceExit);
    *exit = choiceExit;
    return choice;
}

std::vector<int> NearestOrder(const std::vector<OrderRecord>& recs, Pt start, Pt* end) {
    std::vector<const OrderRecord*> remaining;
    std::vector<int> index;
    remaining.reserve(recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        remaining.push_back(&recs[i]);
        index.push_back(static_cast<int>(i));
    }
    std::vector<int> order;
    order.reserve(recs.size());
    Pt p = start;
    while (!remaining.empty()) {
        Pt e;
        const size_t k = FindNearestRecord(remaining, p, &e);
        order.push_back(index[k]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
        index.erase(index.begin() + static_cast<std::ptrdiff_t>(k));
        p = e;
    }
    if (end) *end = p;
    return order;
}

}  // namespace vl::paths
