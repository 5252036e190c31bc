#include "Order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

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
// A pick through the index gives up for a scan of every remaining record once its search has cost
// more than this share of such a scan.
constexpr size_t kSearchShareOfScan = 4;
// After a pick the index could not make cheaper than a scan, the next picks scan too, one more
// run each time (1, 2, 4, ... up to this many picks) before the index is tried again.
constexpr size_t kScanRunMost = 64;

static_assert(sizeof(Pt) == 2 * sizeof(double) && sizeof(RectD) == 4 * sizeof(double));

bool IsFinite(Pt p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The records are equal bit for bit in their points, bounds and closedness.
bool SameRecord(const OrderRecord& a, const OrderRecord& b) {
    return a.closed == b.closed && std::memcmp(&a.bounds, &b.bounds, sizeof(RectD)) == 0 &&
           a.pts.size() == b.pts.size() &&
           (a.pts.empty() || std::memcmp(a.pts.data(), b.pts.data(), a.pts.size() * sizeof(Pt)) == 0);
}

size_t HashRecord(const OrderRecord& r) {
    const std::hash<std::string_view> hash;
    const size_t pts = hash({reinterpret_cast<const char*>(r.pts.data()), r.pts.size() * sizeof(Pt)});
    const size_t bounds = hash({reinterpret_cast<const char*>(&r.bounds), sizeof(RectD)});
    return (pts * 31 + bounds) * 2 + (r.closed ? 1 : 0);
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
//
// Records equal bit for bit (points, bounds, closedness) have the same distance, exit, box
// distance and vertical distance, so the index holds one entry for each such group and Low is
// made of groups. Where records of one group follow one another in the scan, only the first can
// change the choice: once it is taken the others tie with it and lie no nearer vertically, and
// when it is not taken (or skipped by its box test) neither are they, the scan being where it
// was. So when Low is one group, its first remaining record is picked (also when none passes,
// the first record scanned being the choice then). A pick whose search costs more than a share of
// a scan of every remaining record, or whose groups' records would cost more to sort into list
// order and scan than such a scan, runs FindNearestRecord over all the remaining records (the
// plain pick itself), and so do the next few picks.
class NearestWalk {
public:
    NearestWalk(const std::vector<OrderRecord>& recs, double scale)
        : recs_(recs), alive_(recs.size(), 1), groupOf_(recs.size(), -1), left_(recs.size()) {
        std::unordered_map<size_t, int> firstWithHash;
        std::vector<int> nextWithHash;
        std::vector<size_t> sizes;
        for (size_t i = 0; i < recs.size(); ++i) {
            if (recs[i].pts.empty()) {
                empties_.push_back(static_cast<int>(i));
                continue;
            }
            const auto found = firstWithHash.try_emplace(HashRecord(recs[i]), -1).first;
            int g = found->second;
            while (g >= 0 && !SameRecord(recs[static_cast<size_t>(first_[static_cast<size_t>(g)])], recs[i]))
                g = nextWithHash[static_cast<size_t>(g)];
            if (g < 0) {
                g = static_cast<int>(first_.size());
                first_.push_back(static_cast<int>(i));
                nextWithHash.push_back(found->second);
                sizes.push_back(0);
                found->second = g;
            }
            groupOf_[i] = g;
            ++sizes[static_cast<size_t>(g)];
        }
        // Each group's records in list order, the groups one after another.
        head_.resize(first_.size());
        end_.resize(first_.size());
        size_t at = 0;
        for (size_t g = 0; g < first_.size(); ++g) {
            head_[g] = end_[g] = at;
            at += sizes[g];
        }
        members_.resize(at);
        for (size_t i = 0; i < recs.size(); ++i)
            if (groupOf_[i] >= 0) members_[end_[static_cast<size_t>(groupOf_[i])]++] = static_cast<int>(i);
        std::vector<IndexBox> boxes(first_.size());
        for (size_t g = 0; g < first_.size(); ++g) {
            const Contour& v = recs[static_cast<size_t>(first_[g])].pts;
            IndexBox b{v[0].x, v[0].y, v[0].x, v[0].y};
            for (const Pt& q : v) {
                b.x0 = std::min(b.x0, q.x);
                b.y0 = std::min(b.y0, q.y);
                b.x1 = std::max(b.x1, q.x);
                b.y1 = std::max(b.y1, q.y);
            }
            boxes[g] = b;
        }
        index_ = std::make_unique<BoxIndex>(boxes);
        for (size_t g = 0; g < first_.size(); ++g) index_->SetLive(static_cast<int>(g), true);
        for (size_t i = 0; i < recs.size(); ++i) {
            rest_.push_back(static_cast<int>(i));
            restRecs_.push_back(&recs[i]);
        }
        // A distance worked out on a record's points may fall below the distance to their box by
        // the rounding of a foot point.
        margin_ = 1e-9 + 1e-12 * scale;
        emptiesAlive_ = empties_.size();
    }

    // The record FindNearestRecord would pick from p among the remaining ones; it is removed.
    int Pick(Pt p, Pt* exit) {
        int rec;
        if (scanRun_ > 0) {
            --scanRun_;
            rec = ScanPick(p, exit);
        } else {
            rec = NearPick(p, exit);
        }
        Remove(rec);
        return rec;
    }

    size_t Steps() const { return steps_; }

private:
    struct Entry {
        double key;  // a node: a lower bound of its records' distances; a group: its distance
        int id;
        bool group;
        bool operator>(const Entry& o) const { return key > o.key; }
    };

    enum class Reach {
        kNear,  // low_ holds the groups to scan
        kAll,   // records without points may matter: every record is scanned
        kOver,  // the search cost more than its share of a scan of every record
    };

    int NearPick(Pt p, Pt* exit) {
        const Reach reach = Collect(p);
        if (reach == Reach::kAll) return ScanPick(p, exit);
        if (reach == Reach::kNear) {
            if (low_.empty()) {
                // Only records without points are left: none is ever taken as nearer, so the first is.
                while (!alive_[static_cast<size_t>(empties_[nextEmpty_])]) ++nextEmpty_;
                const int rec = empties_[nextEmpty_];
                DistanceToRecord(recs_[static_cast<size_t>(rec)], p, exit);
                return rec;
            }
            if (low_.size() == 1) {
                const int rec = members_[head_[static_cast<size_t>(low_[0])]];
                DistanceToRecord(recs_[static_cast<size_t>(rec)], p, exit);
                scanNext_ = 1;
                return rec;
            }
            size_t k = 0;
            for (int g : low_) k += end_[static_cast<size_t>(g)] - head_[static_cast<size_t>(g)];
            const size_t work = k + k * static_cast<size_t>(std::bit_width(k));  // sorted, then scanned
            if (spent_ + work <= left_) {
                ids_.clear();
                for (int g : low_)
                    ids_.insert(ids_.end(),
                                members_.begin() + static_cast<std::ptrdiff_t>(head_[static_cast<size_t>(g)]),
                                members_.begin() + static_cast<std::ptrdiff_t>(end_[static_cast<size_t>(g)]));
                std::sort(ids_.begin(), ids_.end());
                near_.clear();
                for (int i : ids_) near_.push_back(&recs_[static_cast<size_t>(i)]);
                steps_ += work;
                scanNext_ = 1;
                return ids_[FindNearestRecord(near_, p, exit)];
            }
        }
        // The index could not beat a scan: so this pick and the next few scan.
        scanRun_ = scanNext_ - 1;
        scanNext_ = std::min(2 * scanNext_, kScanRunMost);
        return ScanPick(p, exit);
    }

    // FindNearestRecord over every remaining record, in list order. The pick leaves the list as
    // the plain walk's does; the records picked through the index are dropped first, in one pass.
    int ScanPick(Pt p, Pt* exit) {
        if (dropped_ > 0) {
            size_t w = 0;
            for (size_t i = 0; i < rest_.size(); ++i)
                if (alive_[static_cast<size_t>(rest_[i])]) {
                    rest_[w] = rest_[i];
                    restRecs_[w++] = restRecs_[i];
                }
            rest_.resize(w);
            restRecs_.resize(w);
            dropped_ = 0;
        }
        steps_ += rest_.size();
        const size_t k = FindNearestRecord(restRecs_, p, exit);
        const int rec = rest_[k];
        rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(k));
        restRecs_.erase(restRecs_.begin() + static_cast<std::ptrdiff_t>(k));
        scanned_ = true;
        return rec;
    }

    void Remove(int rec) {
        if (!scanned_) ++dropped_;  // still in rest_
        scanned_ = false;
        alive_[static_cast<size_t>(rec)] = 0;
        --left_;
        const int g = groupOf_[static_cast<size_t>(rec)];
        if (g < 0) {
            --emptiesAlive_;
            return;
        }
        size_t& head = head_[static_cast<size_t>(g)];
        size_t& end = end_[static_cast<size_t>(g)];
        if (members_[head] == rec) {
            ++head;
        } else {  // a later copy taken first
            const auto first = members_.begin() + static_cast<std::ptrdiff_t>(head);
            const auto last = members_.begin() + static_cast<std::ptrdiff_t>(end);
            const auto at = std::lower_bound(first, last, rec);
            std::copy(at + 1, last, at);
            --end;
        }
        if (head == end) index_->SetLive(g, false);
    }

    // Fills low_ with the groups to scan, nearest first, unless every record is to be scanned.
    Reach Collect(Pt p) {
        low_.clear();
        heap_.clear();
        spent_ = 0;
        const size_t budget = left_ / kSearchShareOfScan;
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
            if (!low_.empty() && top.key - g > kSamePointMm && enough()) break;
            if (spent_ > budget) {
                steps_ += spent_;
                return Reach::kOver;
            }
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            heap_.pop_back();
            ++spent_;
            if (top.group) {
                low_.push_back(top.id);
                g = top.key;
                maxBox = std::max(maxBox, DistanceToBox(Representative(top.id).bounds, p));
                continue;
            }
            const BoxIndex::Node& n = index_->At(top.id);
            const int* items = index_->Items(n);
            for (int k = 0; k < n.count; ++k) {
                ++spent_;
                if (n.leaf) {
                    if (!index_->IsLive(items[k])) continue;
                    Pt e;
                    push({DistanceToRecord(Representative(items[k]), p, &e), items[k], true});
                } else if (index_->At(items[k]).live > 0) {
                    push({BoxGap(index_->At(items[k]).box, p.x, p.y) - margin_, items[k], false});
                }
            }
        }
        steps_ += spent_;
        // When the heap ran out, every record with points is in low_: only records without points
        // may lie outside it.
        if (emptiesAlive_ > 0 && !low_.empty() && !enough()) return Reach::kAll;
        return Reach::kNear;
    }

    const OrderRecord& Representative(int group) const {
        return recs_[static_cast<size_t>(first_[static_cast<size_t>(group)])];
    }

    const std::vector<OrderRecord>& recs_;
    std::vector<char> alive_;
    std::vector<int> groupOf_;  // -1 for a record without points
    std::vector<int> first_;    // a group's first record
    std::vector<int> members_;  // the groups' records, each group's in list order
    std::vector<size_t> head_;  // a group's first remaining record in members_
    std::vector<size_t> end_;
    std::unique_ptr<BoxIndex> index_;  // one entry per group
    std::vector<int> empties_;
    size_t nextEmpty_ = 0;
    size_t emptiesAlive_ = 0;
    size_t left_ = 0;        // records not yet picked
    std::vector<int> rest_;  // the remaining records in list order, with some picked ones not yet dropped
    std::vector<const OrderRecord*> restRecs_;
    size_t dropped_ = 0;    // picked records still in rest_
    bool scanned_ = false;  // the last pick was a scan, which took its record out of rest_
    double margin_ = 0;
    std::vector<Entry> heap_;
    std::vector<int> low_;
    std::vector<int> ids_;
    std::vector<const OrderRecord*> near_;
    size_t spent_ = 0;     // the steps of the last search
    size_t scanRun_ = 0;   // picks still to scan
    size_t scanNext_ = 1;  // the picks to scan after the index next gives up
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
