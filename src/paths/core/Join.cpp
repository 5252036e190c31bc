#include "Join.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace vl::paths {
namespace {

Pt FirstOf(const JoinItem& it) {
    return it.first;
}
Pt LastOf(const JoinItem& it) {
    return it.last;
}
Pt FirstOf(const JoinItemF& it) {
    return {it.firstX, it.firstY};
}
Pt LastOf(const JoinItemF& it) {
    return {it.lastX, it.lastY};
}

// The grid's cells are never smaller than eight times this, whatever the tolerance (0 joins exact ends).
constexpr double kMinGridCellMm = 1e-3;

// The ends of the joinable items bucketed by colour and grid cell, for the question "which live
// item of this colour has the smallest index among those with an end within the tolerance of p?".
// Cells are eight tolerances wide, so a query mostly visits the one cell the tolerance square
// around p lies in (two or four near cell edges: each cell visited is a cache miss or two on a
// large drawing, more than its few ends cost to look at). Each bucket lists
// its items by rising index, and items are only ever taken out, in every chain's neighbourhood
// the smallest first: a bucket keeps the position of its first live entry (or of its last
// entry, when all are taken out), so items taken out are passed over once. Memory: 8 bytes per
// end and 8 per table slot (a slot and a half per bucket), no node per entry.
template <class Item>
class EndGrid {
public:
    EndGrid(const std::vector<Item>& items, double tolerance)
        : items_(items), tol_(tolerance), cell_(std::max(tolerance, kMinGridCellMm) * 8.0) {
        while (itemBits_ < 63 && (uint64_t(1) << itemBits_) < items.size()) ++itemBits_;
        entries_.reserve(2 * items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].joinable) continue;
            const uint32_t c = items[i].colour;
            const Pt first = FirstOf(items[i]), last = LastOf(items[i]);
            const uint64_t k1 = Tag(Key(c, Cell(first.x), Cell(first.y)));
            const uint64_t k2 = Tag(Key(c, Cell(last.x), Cell(last.y)));
            entries_.push_back(k1 << itemBits_ | i);
            if (k2 != k1) entries_.push_back(k2 << itemBits_ | i);
        }
        // By tag, then by item.
        std::sort(entries_.begin(), entries_.end());
        size_t buckets = 0;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (i == 0 || TagOf(entries_[i]) != TagOf(entries_[i - 1])) ++buckets;
        // Two thirds full at most: any size will do, a slot's place is scaled from the tag.
        slots_.assign(std::max<size_t>(16, buckets + buckets / 2 + 1), Slot{});
        for (size_t i = 0; i < entries_.size(); ++i) {
            const uint64_t tag = TagOf(entries_[i]);
            if (i > 0 && TagOf(entries_[i - 1]) == tag) continue;
            Slot& s = slots_[Find(tag)];
            s.print = static_cast<uint32_t>(tag);
            s.head = static_cast<uint32_t>(i);
        }
    }

    // The smallest live index below `below` (-1: no bound) of the colour with an end within the
    // tolerance of p; `below` when there is none.
    int FirstNear(Pt p, uint32_t colour, const std::vector<char>& live, int below) {
        // A hair more than the tolerance, so that rounding never leaves out a cell.
        const double reach = tol_ * (1.0 + 1e-9) + 1e-12;
        int64_t xs[3], ys[3];
        const int nx = Cells(p.x, reach, xs), ny = Cells(p.y, reach, ys);
        int best = below;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const uint64_t tag = Tag(Key(colour, xs[i], ys[j]));
                Slot& s = slots_[Find(tag)];
                if (s.head == kEmpty) continue;
                // Items taken out at the head are passed over for good; the head stays in the
                // bucket, on its last entry, so that it still names the bucket's tag.
                const size_t n = entries_.size();
                while (s.head + 1 < n && TagOf(entries_[s.head + 1]) == tag &&
                       !live[ItemOf(entries_[s.head])])
                    ++s.head;
                for (size_t k = s.head; k < n && TagOf(entries_[k]) == tag; ++k) {
                    const int item = static_cast<int>(ItemOf(entries_[k]));
                    if (best >= 0 && item >= best) break;
                    const Item& it = items_[static_cast<size_t>(item)];
                    if (!live[item] || it.colour != colour) continue;
                    if (Distance(FirstOf(it), p) <= tol_ || Distance(LastOf(it), p) <= tol_) {
                        best = item;
                        break;
                    }
                }
            }
        return best;
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // A bucket's entries run from head while their tag is the bucket's; the head entry's tag
    // names the bucket, and print holds the tag's low bits, so that a probe passing another
    // bucket's slot reads nothing else.
    struct Slot {
        uint32_t print = 0;
        uint32_t head = kEmpty;  // the first entry not known to be taken out; kEmpty: an empty slot
    };

    int64_t Cell(double v) const {
        const double c = std::floor(v / cell_);
        // Points far out (or not numbers) share the outermost cells; they only cost time.
        if (!(c > -4e18)) return std::numeric_limits<int64_t>::min() / 2;
        if (!(c < 4e18)) return std::numeric_limits<int64_t>::max() / 2;
        return static_cast<int64_t>(c);
    }
    // The cells [v - reach, v + reach] touches, each once: at most two, as cells are wider than
    // twice the tolerance (v's own is asked for as well, should rounding put it between).
    int Cells(double v, double reach, int64_t out[3]) const {
        const int64_t lo = Cell(v - reach), mid = Cell(v), hi = Cell(v + reach);
        int n = 0;
        out[n++] = lo;
        if (mid != lo) out[n++] = mid;
        if (hi != out[n - 1]) out[n++] = hi;
        return n;
    }
    static uint64_t Key(uint32_t colour, int64_t x, int64_t y) {
        uint64_t h = colour * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(x) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= static_cast<uint64_t>(y) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    }
    // A key cut to the bits an entry leaves beside its item (two cells sharing a tag share a
    // bucket: that costs time, never an answer).
    uint64_t Tag(uint64_t key) const { return key >> itemBits_; }
    uint64_t TagOf(uint64_t entry) const { return entry >> itemBits_; }
    uint64_t ItemOf(uint64_t entry) const { return entry & ((uint64_t(1) << itemBits_) - 1); }
    // The slot of the tag, or the empty slot where it would go.
    size_t Find(uint64_t tag) const {
        const size_t size = slots_.size();
        size_t i = static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(tag)) * size) >> 32);
        while (slots_[i].head != kEmpty &&
               (slots_[i].print != static_cast<uint32_t>(tag) || TagOf(entries_[slots_[i].head]) != tag))
            if (++i == size) i = 0;
        return i;
    }

    const std::vector<Item>& items_;
    double tol_;
    double cell_;
    int itemBits_ = 1;
    std::vector<uint64_t> entries_;  // tag << itemBits_ | item
    std::vector<Slot> slots_;        // open addressing on the tag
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
    // Writes the chain into the plan in its logical direction.
    void Finish(bool closed, JoinPlan& plan) const {
        if (!flipped) {
            for (const ChainPart& p : parts) plan.Push(p);
        } else {
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) plan.Push({it->item, !it->reversed});
        }
        plan.EndChain(closed);
    }
};

template <class Item>
JoinPlan PlanJoinsOf(const std::vector<Item>& items, double tolerance) {
    JoinPlan out;
    const int n = static_cast<int>(items.size());
    if (n == 0) return out;
    out.Reserve(items.size());  // address space only: pages are touched as chains come
    if (tolerance < 0 || !std::isfinite(tolerance)) {
        for (int i = 0; i < n; ++i) {
            out.Push({i, false});
            out.EndChain(false);
        }
        return out;
    }
    const double t = tolerance;
    EndGrid<Item> grid(items, t);
    std::vector<char> live(n, 1);
    WorkChain c;
    int next = 0;
    auto meets = [t](Pt a, Pt b) { return Distance(a, b) <= t; };
    while (true) {
        while (next < n && !live[next]) ++next;
        if (next >= n) break;
        const int c0 = next;
        live[c0] = 0;
        if (!items[c0].joinable) {
            out.Push({c0, false});
            out.EndChain(false);
            continue;
        }
        c.parts.clear();
        c.flipped = false;
        c.parts.push_back({c0, false});
        c.first = FirstOf(items[c0]);
        c.last = LastOf(items[c0]);
        bool closed = false;
        while (true) {
            int p = grid.FirstNear(c.first, items[c0].colour, live, -1);
            p = grid.FirstNear(c.last, items[c0].colour, live, p);
            if (p < 0) break;
            live[p] = 0;
            const Pt a0 = c.first, a1 = c.last, b0 = FirstOf(items[p]), b1 = LastOf(items[p]);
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
        c.Finish(closed, out);
    }
    return out;
}

}  // namespace

JoinPlan PlanJoins(const std::vector<JoinItem>& items, double tolerance) {
    return PlanJoinsOf(items, tolerance);
}

JoinPlan PlanJoins(const std::vector<JoinItemF>& items, double tolerance) {
    return PlanJoinsOf(items, tolerance);
}

}  // namespace vl::paths
