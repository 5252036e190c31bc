#include "Order.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "BoxIndex.h"
#include "platform/WorkMeter.h"

namespace vl::paths {

namespace {

// The distance of a record without points: farther than any record is taken to be.
constexpr double kNoDistance = 999999.0;

}  // namespace

double DistanceToBox(const RectD& r, Pt p) {
    const double dx = p.x < r.x ? r.x - p.x : (p.x > r.x + r.w ? p.x - (r.x + r.w) : 0.0);
    const double dy = p.y < r.y ? r.y - p.y : (p.y > r.y + r.h ? p.y - (r.y + r.h) : 0.0);
    return std::hypot(dx, dy);
}

double DistanceToRecord(const OrderRecord& r, Pt p, Pt* exit) {
    const Contour& v = r.pts;
    if (v.empty()) {
        *exit = p;
        return kNoDistance;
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
    double best = kNoDistance;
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

std::vector<int> NearestOrderByScan(const std::vector<OrderRecord>& recs, Pt start, Pt* end) {
    size_t steps = 0;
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
        steps += remaining.size();
        const size_t k = FindNearestRecord(remaining, p, &e);
        order.push_back(index[k]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
        index.erase(index.begin() + static_cast<std::ptrdiff_t>(k));
        p = e;
    }
    if (end) *end = p;
    vl::work::Charge(steps);
    return order;
}

namespace {

// Below this many records the order is found by scanning all the remaining ones for each pick.
constexpr size_t kPlainOrderBelow = 16;

bool IsFinite(Pt p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The picks of FindNearestRecord over the remaining records, each found from the records near the
// current point through an index of the boxes of the records' points.
//
// Why scanning only the near records picks the same one: let Low be the records whose distance
// d is at most G and every other record have fl(d - G) > kSamePointMm. Scanning all the records
// in their order, a record outside Low can only be taken while no Low record has been (it is never
// within kSamePointMm of a Low best, nor nearer), and the first Low record met then replaces it
// as a new best, provided its box test passes: its box distance is at most G + kSamePointMm, which
// is at most the other's distance plus kSamePointMm. After that the scan goes as over Low alone.
// So Low is scanned alone when every Low record's box distance is at most G + kSamePointMm and
// G lies more than kSamePointMm below the distance of a record without points; otherwise more
// records are taken in, up to all of them.
class NearestWalk {
public:
    NearestWalk(const std::vector<OrderRecord>& recs, double scale) : recs_(recs), alive_(recs.size(), 1) {
        std::vector<IndexBox> boxes(recs.size());
        for (size_t i = 0; i < recs.size(); ++i) {
            const Contour& v = recs[i].pts;
            if (v.empty()) {
                empties_.push_back(static_cast<int>(i));
                continue;
            }
            IndexBox b{v[0].x, v[0].y, v[0].x, v[0].y};
            for (const Pt& q : v) {
                b.x0 = std::min(b.x0, q.x);
                b.y0 = std::min(b.y0, q.y);
                b.x1 = std::max(b.x1, q.x);
                b.y1 = std::max(b.y1, q.y);
            }
            boxes[i] = b;
        }
        index_ = std::make_unique<BoxIndex>(boxes);
        for (size_t i = 0; i < recs.size(); ++i)
            if (!recs[i].pts.empty()) index_->SetLive(static_cast<int>(i), true);
        // A distance worked out on a record's points may fall below the distance to their box by
        // the rounding of a foot point.
        margin_ = 1e-9 + 1e-12 * scale;
        emptiesAlive_ = empties_.size();
    }

    // The record FindNearestRecord would pick from p among the remaining ones; it is removed.
    int Pick(Pt p, Pt* exit) {
        Collect(p);
        int rec;
        if (scanAll_) {
            std::vector<const OrderRecord*> all;
            std::vector<int> ids;
            for (size_t i = 0; i < recs_.size(); ++i)
                if (alive_[i]) {
                    all.push_back(&recs_[i]);
                    ids.push_back(static_cast<int>(i));
                }
            steps_ += recs_.size();
            rec = ids[FindNearestRecord(all, p, exit)];
        } else if (low_.empty()) {
            // Only records without points are left: none is ever taken as nearer, so the first is.
            while (!alive_[static_cast<size_t>(empties_[nextEmpty_])]) ++nextEmpty_;
            rec = empties_[nextEmpty_];
            DistanceToRecord(recs_[static_cast<size_t>(rec)], p, exit);
        } else {
            std::sort(low_.begin(), low_.end());
            std::vector<const OrderRecord*> near;
            near.reserve(low_.size());
            for (int i : low_) near.push_back(&recs_[static_cast<size_t>(i)]);
            steps_ += near.size();
            rec = low_[FindNearestRecord(near, p, exit)];
        }
        alive_[static_cast<size_t>(rec)] = 0;
        if (recs_[static_cast<size_t>(rec)].pts.empty())
            --emptiesAlive_;
        else
            index_->SetLive(rec, false);
        return rec;
    }

    size_t Steps() const { return steps_; }

private:
    struct Entry {
        double key;  // a node: a lower bound of its records' distances; a record: its distance
        int id;
        bool record;
        bool operator>(const Entry& o) const { return key > o.key; }
    };

    // Fills low_ with the records to scan, nearest first, or sets scanAll_.
    void Collect(Pt p) {
        low_.clear();
        heap_.clear();
        scanAll_ = false;
        double g = 0, maxBox = 0;
        const auto enough = [&] { return !(maxBox > g + kSamePointMm) && kNoDistance - g > kSamePointMm; };
        const auto push = [&](Entry e) {
            heap_.push_back(e);
            std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
        };
        const int root = index_->Root();
        if (root >= 0 && index_->At(root).live > 0)
            push({BoxGap(index_->At(root).box, p.x, p.y) - margin_, root, false});
        while (!heap_.empty()) {
            const Entry top = heap_.front();
            if (!low_.empty() && top.key - g > kSamePointMm && enough()) return;
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            heap_.pop_back();
            ++steps_;
            if (top.record) {
                low_.push_back(top.id);
                g = top.key;
                maxBox = std::max(maxBox, DistanceToBox(recs_[static_cast<size_t>(top.id)].bounds, p));
                continue;
            }
            const BoxIndex::Node& n = index_->At(top.id);
            const int* items = index_->Items(n);
            for (int k = 0; k < n.count; ++k) {
                ++steps_;
                if (n.leaf) {
                    if (!index_->IsLive(items[k])) continue;
                    Pt e;
                    push({DistanceToRecord(recs_[static_cast<size_t>(items[k])], p, &e), items[k], true});
                } else if (index_->At(items[k]).live > 0) {
                    push({BoxGap(index_->At(items[k]).box, p.x, p.y) - margin_, items[k], false});
                }
            }
        }
        // Every record with points is in low_: only records without points may lie outside it.
        if (emptiesAlive_ > 0 && !low_.empty() && !enough()) scanAll_ = true;
    }

    const std::vector<OrderRecord>& recs_;
    std::vector<char> alive_;
    std::unique_ptr<BoxIndex> index_;
    std::vector<int> empties_;
    size_t nextEmpty_ = 0;
    size_t emptiesAlive_ = 0;
    double margin_ = 0;
    std::vector<Entry> heap_;
    std::vector<int> low_;
    bool scanAll_ = false;
    size_t steps_ = 0;
};

}  // namespace

std::vector<int> NearestOrder(const std::vector<OrderRecord>& recs, Pt start, Pt* end) {
    bool finite = IsFinite(start);
    double scale = std::max(std::fabs(start.x), std::fabs(start.y));
    for (const OrderRecord& r : recs) {
        finite = finite && std::isfinite(r.bounds.x) && std::isfinite(r.bounds.y) &&
                 std::isfinite(r.bounds.w) && std::isfinite(r.bounds.h);
        for (const Pt& q : r.pts) {
            finite = finite && IsFinite(q);
            scale = std::max(scale, std::max(std::fabs(q.x), std::fabs(q.y)));
        }
    }
    // Beyond 1e150 mm a squared distance would overflow.
    if (recs.size() < kPlainOrderBelow || !finite || scale > 1e150)
        return NearestOrderByScan(recs, start, end);
    NearestWalk walk(recs, scale);
    std::vector<int> order;
    order.reserve(recs.size());
    Pt p = start;
    for (size_t i = 0; i < recs.size(); ++i) {
        Pt e;
        order.push_back(walk.Pick(p, &e));
        p = e;
    }
    if (end) *end = p;
    vl::work::Charge(walk.Steps());
    return order;
}

}  // namespace vl::paths
