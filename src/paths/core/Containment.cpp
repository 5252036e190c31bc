#include "Containment.h"

#include <cmath>

namespace vl::paths {

namespace {

// A point lies on the line through a segment when the parallelogram it spans with the segment
// has at most this area.
constexpr double kOnLineAreaMm2 = 1e-6;

}  // namespace

bool IsPointOnPolyline(const Contour& pts, Pt p) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Pt& a = pts[i];
        const Pt& b = pts[i + 1];
        if (std::fabs((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y)) <= kOnLineAreaMm2 &&
            (p.x - a.x) * (p.x - b.x) <= 0 && (p.y - a.y) * (p.y - b.y) <= 0)
            return true;
    }
    return false;
}

bool IsItemInside(const NestItem& a, const NestItem& b) {
    const float bx = static_cast<float>(b.bounds.x) - 0.1f, by = static_cast<float>(b.bounds.y) - 0.1f;
    const float bw = static_cast<float>(b.bounds.w) + 0.2f, bh = static_cast<float>(b.bounds.h) + 0.2f;
    const float ax = static_cast<float>(a.bounds.x), ay = static_cast<float>(a.bounds.y);
    const float aw = static_cast<float>(a.bounds.w), ah = static_cast<float>(a.bounds.h);
    if (ax < bx || ay < by || ax + aw > bx + bw || ay + ah > by + bh) return false;
    if (b.pts.empty()) return false;
    for (const Pt& p : a.pts) {
        if (IsPointOnPolyline(b.pts, p)) continue;
        if (!IsPointInPolygon(b.pts, p)) return false;
    }
    return true;
}

namespace {

bool Insert(NestLevel& level, NestNode* parent, const std::vector<NestItem>& items, int item) {
    const NestItem& it = items[item];
    for (size_t k = 0; k < level.size(); ++k) {
        NestNode* s = level[k].get();
        const NestItem& si = items[s->item];
        if (s->closed && IsItemInside(it, si)) {
            if (!Insert(s->children, s, items, item)) {
                auto n = std::make_unique<NestNode>();
                n->item = item;
                n->closed = it.closed;
                n->parent = s;
                s->children.push_back(std::move(n));
            }
            return true;
        }
        if (it.closed && IsItemInside(si, it)) {
            auto n = std::make_unique<NestNode>();
            n->item = item;
            n->closed = true;
            n->parent = parent;
            std::unique_ptr<NestNode> old = std::move(level[k]);
            old->parent = n.get();
            n->children.push_back(std::move(old));
            NestNode* np = n.get();
            level[k] = std::move(n);
            for (size_t j = k + 1; j < level.size();) {
                if (IsItemInside(items[level[j]->item], it)) {
                    level[j]->parent = np;
                    np->children.push_back(std::move(level[j]));
                    level.erase(level.begin() + static_cast<std::ptrdiff_t>(j));
                } else {
                    ++j;
                }
            }
            return true;
        }
    }
    return false;
}

}  // namespace

NestLevel BuildNestTree(const std::vector<NestItem>& items) {
    NestLevel top;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!Insert(top, nullptr, items, i)) {
            auto n = std::make_unique<NestNode>();
            n->item = i;
            n->closed = items[i].closed;
            top.push_back(std::move(n));
        }
    }
    return top;
}

}  // namespace vl::paths
