#include "Join.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

namespace vl::paths {
namespace {

// End points of the remaining items in a uniform grid whose cells are at least the tolerance.
class EndGrid {
public:
    EndGrid(const std::vector<JoinItem>& items, double cell) : cell_(cell) {
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (!items[i].joinable) continue;
            cells_[Key(items[i].first)].push_back(i);
            cells_[Key(items[i].last)].push_back(i);
        }
    }

    // Smallest live index with an end within tol of p, colour equal; -1 when none.
    int FirstNear(Pt p, double tol, uint32_t colour, const std::vector<JoinItem>& items,
                  const std::vector<char>& live, int best) const {
        const int64_t cx = Coord(p.x), cy = Coord(p.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(Pack(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (int i : it->second) {
                    if (!live[i] || (best >= 0 && i >= best) || items[i].colour != colour) continue;
                    if (Distance(items[i].first, p) <= tol || Distance(items[i].last, p) <= tol) best = i;
                }
            }
        return best;
    }

private:
    int64_t Coord(double v) const {
        const double c = std::floor(v / cell_);
        return static_cast<int64_t>(std::clamp(c, -4e18, 4e18));
    }
    static uint64_t Pack(int64_t x, int64_t y) {
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
    }
    uint64_t Key(Pt p) const { return Pack(Coord(p.x), Coord(p.y)); }

    double cell_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
};

// A chain kept as parts in a deque plus a flag telling that its logical direction is the
// reverse of the stored one, so reversing and extending cost O(1).
struct WorkChain {
    std::deque<ChainPart> parts;
    bool flipped = false;
    Pt first, last;

    void Reverse() {
        flipped = !flipped;
        std::swap(first, last);
    }
    void Append(ChainPart p, Pt newLast) {
        if (!flipped) {
            parts.push_back(p);
        } else {
            p.reversed = !p.reversed;
            parts.push_front(p);
        }
        last = newLast;
    }
    Chain Finish(bool closed) const {
        Chain c;
        c.closed = closed;
        c.parts.assign(parts.begin(), parts.end());
        if (flipped) {
            std::reverse(c.parts.begin(), c.parts.end());
            for (ChainPart& p : c.parts) p.reversed = !p.reversed;
        }
        return c;
    }
};

}  // namespace

std::vector<Chain> PlanJoins(const std::vector<JoinItem>& items, double tolerance) {
    std::vector<Chain> out;
    const int n = static_cast<int>(items.size());
    if (n == 0) return out;
    if (tolerance < 0 || !std::isfinite(tolerance)) {
        for (int i = 0; i < n; ++i) out.push_back({{{i, false}}, false});
        return out;
    }
    const double t = tolerance;
    EndGrid grid(items, std::max(t, 1e-3));
    std::vector<char> live(n, 1);
    int next = 0;
    auto meets = [t](Pt a, Pt b) { return Distance(a, b) <= t; };
    while (true) {
        while (next < n && !live[next]) ++next;
        if (next >= n) break;
        const int c0 = next;
        live[c0] = 0;
        WorkChain c;
        c.parts.push_back({c0, false});
        c.first = items[c0].first;
        c.last = items[c0].last;
        bool closed = false;
        if (items[c0].joinable) {
            while (true) {
                int p = grid.FirstNear(c.first, t, items[c0].colour, items, live, -1);
                p = grid.FirstNear(c.last, t, items[c0].colour, items, live, p);
                if (p < 0) break;
                live[p] = 0;
                const Pt a0 = c.first, a1 = c.last, b0 = items[p].first, b1 = items[p].last;
                if (meets(a0, b0)) {
                    c.Reverse();
                    c.Append({p, false}, b1);
                    closed = meets(a1, b1);
                } else if (meets(a1, b1)) {
                    c.Append({p, true}, b0);
                } else if (meets(a0, b1)) {
                    c.Reverse();
                    c.Append({p, true}, b0);
                    closed = meets(a1, b0);
                } else {
                    c.Append({p, false}, b1);
                }
                if (closed) break;
            }
        }
        out.push_back(c.Finish(closed));
    }
    return out;
}

}  // namespace vl::paths
