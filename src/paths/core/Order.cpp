#include "Order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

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

namespace {

// FindNearestRecord over `count` records in list order: record i's bounds are bounds(i), and
// measure(i, &exit) gives its distance from p and its exit point.
template <typename Bounds, typename Measure>
size_t NearestOf(size_t count, Pt p, const Bounds& bounds, const Measure& measure, Pt* exit) {
    double best = kNoDistance;
    size_t choice = 0;
    Pt choiceExit = p;
    bool chosen = false;
    for (size_t i = 0; i < count; ++i) {
        const RectD& b = bounds(i);
        // The true distance to the box never exceeds the distance to the outline inside it.
        if (DistanceToBox(b, p) > best + kSamePointMm) continue;
        Pt e;
        const double d = measure(i, &e);
        if (chosen && std::fabs(d - best) <= kSamePointMm) {
            const RectD& c = bounds(choice);
            const double mine = std::fabs(p.y - (b.y + b.h / 2));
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
    if (!chosen && count > 0) measure(0, &choiceExit);
    *exit = choiceExit;
    return choice;
}

// The points DistanceToRecord reads: every point of a closed record, the two ends of an open one.
size_t MeasureCost(const OrderRecord& r) {
    return r.closed ? r.pts.size() : std::min<size_t>(r.pts.size(), 2);
}

// FindNearestRecord, adding to *points the points of the distances it works out.
size_t FindNearestCounted(const std::vector<const OrderRecord*>& remaining, Pt p, Pt* exit, size_t* points) {
    return NearestOf(
        remaining.size(), p, [&](size_t i) -> const RectD& { return remaining[i]->bounds; },
        [&](size_t i, Pt* e) {
            *points += MeasureCost(*remaining[i]);
            return DistanceToRecord(*remaining[i], p, e);
        },
        exit);
}

}  // namespace

size_t FindNearestRecord(const std::vector<const OrderRecord*>& remaining, Pt p, Pt* exit) {
    size_t points = 0;
    return FindNearestCounted(remaining, p, exit, &points);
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
        const size_t k = FindNearestCounted(remaining, p, &e, &steps);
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

// What records equal bit for bit share without reading their points again: the box of the
// points, the bounds, the number of points and closedness.
size_t HashOutside(const OrderRecord& r, const IndexBox& box) {
    static_assert(sizeof(IndexBox) == 4 * sizeof(double));
    const double key[9] = {box.x0,     box.y0,     box.x1,
                           box.y1,     r.bounds.x, r.bounds.y,
                           r.bounds.w, r.bounds.h, static_cast<double>(r.pts.size())};
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(key), sizeof(key)}) * 2 +
           (r.closed ? 1 : 0);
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
// records are taken in, up to all of them. A record of many points enters the search by the
// distance to its box, a lower bound of its distance, and its outline is measured only when
// that comes up: a record whose box lies beyond Low is never measured, as the scan skips it by
// its box.
//
// Records equal bit for bit (points, bounds, closedness) have the same distance, exit, box
// distance and vertical distance, so the index holds one live entry for each such group (its
// first record's) and Low is made of groups. Where records of one group follow one another in the
// scan, only the first can change the choice: once it is taken the others tie with it and lie no
// nearer vertically, and when it is not taken (or skipped by its box test) neither are they, the
// scan being where it was. So when Low is one group, its first remaining record is picked (also
// when none passes, the first record scanned being the choice then). A pick whose search costs
// more than a share of a scan of every remaining record, or whose groups' records would cost more
// to sort into list order and scan than such a scan, runs FindNearestRecord over all the
// remaining records (the plain pick itself), and so do the next few picks.
class NearestWalk {
public:
    NearestWalk(const std::vector<OrderRecord>& recs, double scale)
        : recs_(recs), state_(recs.size(), kLeft), left_(recs.size()) {
        std::vector<IndexBox> boxes(recs.size());
        std::vector<std::pair<size_t, int>> byHash;  // a hash of the record, and the record
        byHash.reserve(recs.size());
        for (size_t i = 0; i < recs.size(); ++i) {
            const Contour& v = recs[i].pts;
            if (v.empty()) {
                empties_.push_back(static_cast<int>(i));
                state_[i] |= kEmpty;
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
            byHash.emplace_back(HashOutside(recs[i], b), static_cast<int>(i));
        }
        // Copies come together by what they share outside their points, and are told apart by a
        // hash of their points where that is shared.
        std::sort(byHash.begin(), byHash.end());
        for (size_t from = 0; from < byHash.size();) {
            const size_t to = RunEnd(byHash, from, byHash.size());
            if (to - from > 1) {
                for (size_t k = from; k < to; ++k)
                    byHash[k].first = HashRecord(recs[static_cast<size_t>(byHash[k].second)]);
                std::sort(byHash.begin() + static_cast<std::ptrdiff_t>(from),
                          byHash.begin() + static_cast<std::ptrdiff_t>(to));
                for (size_t a = from; a < to;) {
                    const size_t b = RunEnd(byHash, a, to);
                    if (b - a > 1) Group(byHash, a, b);
                    a = b;
                }
            }
            from = to;
        }
        // With records without points or copies, the index holds an entry for each group and each
        // record without copies, in list order; else entry i is record i.
        if (!empties_.empty() || !groupFirst_.empty()) {
            entryOf_.assign(recs.size(), -1);
            size_t w = 0;
            for (size_t i = 0; i < recs.size(); ++i) {
                if (state_[i] & kEmpty) continue;
                if (state_[i] & kCopy) {
                    entryOf_[i] =
                        entryOf_[static_cast<size_t>(groupFirst_[static_cast<size_t>(groupOf_[i])])];
                    continue;
                }
                entryOf_[i] = static_cast<int>(w);
                recOf_.push_back(static_cast<int>(i));
                boxes[w++] = boxes[i];
            }
            boxes.resize(w);
        }
        index_ = std::make_unique<BoxIndex>(boxes);
        for (size_t e = 0; e < boxes.size(); ++e) index_->SetLive(static_cast<int>(e), true);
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
    // A record's state.
    static constexpr char kLeft = 1;   // not yet picked
    static constexpr char kEmpty = 2;  // without points: not in the index
    static constexpr char kFirst = 4;  // the first of a group of copies, whose entry is the group's
    static constexpr char kCopy = 8;   // a later copy

    // A record whose points are more than this many is measured only when the search reaches its
    // box; fewer cost about what putting its box through the search would.
    static constexpr size_t kMeasureAtOnceMost = 8;
    static constexpr int kNode = -2;
    static constexpr int kUnmeasured = -1;

    struct Entry {
        double key;  // a node or unmeasured record: a lower bound of its distance; else its distance
        int id;      // a node, or the first record of an entry's group
        int found;   // kNode, kUnmeasured, or the record's distance and exit in found_
        bool operator>(const Entry& o) const { return key > o.key; }
    };

    struct Found {
        double d;
        Pt exit;
    };

    enum class Reach {
        kNear,  // low_ holds the groups to scan
        kAll,   // records without points may matter: every record is scanned
        kOver,  // the search cost more than its share of a scan of every record
    };

    // The end of the run of equal hashes from `from`, before `to`.
    static size_t RunEnd(const std::vector<std::pair<size_t, int>>& byHash, size_t from, size_t to) {
        size_t end = from + 1;
        while (end < to && byHash[end].first == byHash[from].first) ++end;
        return end;
    }

    // Makes groups of the records byHash[from, to) (equal hashes, in list order) that are equal
    // bit for bit.
    void Group(const std::vector<std::pair<size_t, int>>& byHash, size_t from, size_t to) {
        std::vector<std::vector<int>> groups;
        for (size_t k = from; k < to; ++k) {
            const int i = byHash[k].second;
            auto g = groups.begin();
            while (g != groups.end() &&
                   !SameRecord(recs_[static_cast<size_t>(g->front())], recs_[static_cast<size_t>(i)]))
                ++g;
            if (g == groups.end())
                groups.push_back({i});
            else
                g->push_back(i);
        }
        for (const std::vector<int>& members : groups) {
            if (members.size() < 2) continue;
            if (groupOf_.empty()) groupOf_.assign(recs_.size(), -1);
            const int g = static_cast<int>(head_.size());
            groupFirst_.push_back(members.front());
            head_.push_back(members_.size());
            members_.insert(members_.end(), members.begin(), members.end());
            end_.push_back(members_.size());
            for (int m : members) {
                groupOf_[static_cast<size_t>(m)] = g;
                state_[static_cast<size_t>(m)] |= m == members.front() ? kFirst : kCopy;
            }
        }
    }

    // The remaining records of the group whose first record is `first` (a record without copies
    // being a group of one).
    size_t Remaining(int first) const {
        if (!(state_[static_cast<size_t>(first)] & kFirst)) return 1;
        const auto g = static_cast<size_t>(groupOf_[static_cast<size_t>(first)]);
        return end_[g] - head_[g];
    }

    // The first remaining record of that group.
    int FirstLeft(int first) const {
        if (!(state_[static_cast<size_t>(first)] & kFirst)) return first;
        return members_[head_[static_cast<size_t>(groupOf_[static_cast<size_t>(first)])]];
    }

    int NearPick(Pt p, Pt* exit) {
        const Reach reach = Collect(p);
        if (reach == Reach::kAll) return ScanPick(p, exit);
        if (reach == Reach::kNear) {
            if (low_.empty()) {
                // Only records without points are left: none is ever taken as nearer, so the first is.
                while (!(state_[static_cast<size_t>(empties_[nextEmpty_])] & kLeft)) ++nextEmpty_;
                const int rec = empties_[nextEmpty_];
                DistanceToRecord(recs_[static_cast<size_t>(rec)], p, exit);
                return rec;
            }
            if (low_.size() == 1) {
                *exit = found_[static_cast<size_t>(lowFound_[0])].exit;
                scanNext_ = 1;
                return FirstLeft(low_[0]);
            }
            size_t k = 0;
            for (int e : low_) k += Remaining(e);
            const size_t work = k + k * static_cast<size_t>(std::bit_width(k));  // sorted, then scanned
            if (spent_ + work <= left_) {
                // The groups' records in list order, each with its group's place in low_; their
                // distances and exits are their group's, found in the search.
                near_.clear();
                for (size_t l = 0; l < low_.size(); ++l) {
                    const int e = low_[l];
                    if (!(state_[static_cast<size_t>(e)] & kFirst)) {
                        near_.emplace_back(e, l);
                        continue;
                    }
                    const auto g = static_cast<size_t>(groupOf_[static_cast<size_t>(e)]);
                    for (size_t m = head_[g]; m < end_[g]; ++m) near_.emplace_back(members_[m], l);
                }
                std::sort(near_.begin(), near_.end());
                steps_ += work;
                scanNext_ = 1;
                const size_t c = NearestOf(
                    near_.size(), p,
                    [&](size_t i) -> const RectD& {
                        return recs_[static_cast<size_t>(near_[i].first)].bounds;
                    },
                    [&](size_t i, Pt* e) {
                        const Found& f = found_[static_cast<size_t>(lowFound_[near_[i].second])];
                        *e = f.exit;
                        return f.d;
                    },
                    exit);
                return near_[c].first;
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
                if (state_[static_cast<size_t>(rest_[i])] & kLeft) {
                    rest_[w] = rest_[i];
                    restRecs_[w++] = restRecs_[i];
                }
            rest_.resize(w);
            restRecs_.resize(w);
            dropped_ = 0;
        }
        steps_ += rest_.size();
        const size_t k = FindNearestCounted(restRecs_, p, exit, &steps_);
        const int rec = rest_[k];
        rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(k));
        restRecs_.erase(restRecs_.begin() + static_cast<std::ptrdiff_t>(k));
        scanned_ = true;
        return rec;
    }

    void Remove(int rec) {
        if (!scanned_) ++dropped_;  // still in rest_
        scanned_ = false;
        char& state = state_[static_cast<size_t>(rec)];
        state = static_cast<char>(state & ~kLeft);
        --left_;
        if (state & kEmpty) {
            --emptiesAlive_;
            return;
        }
        if (!(state & (kFirst | kCopy))) {
            index_->SetLive(EntryOf(rec), false);
            return;
        }
        const auto g = static_cast<size_t>(groupOf_[static_cast<size_t>(rec)]);
        size_t& head = head_[g];
        size_t& end = end_[g];
        if (members_[head] == rec) {
            ++head;
        } else {  // a later copy taken first
            const auto from = members_.begin() + static_cast<std::ptrdiff_t>(head);
            const auto last = members_.begin() + static_cast<std::ptrdiff_t>(end);
            const auto at = std::lower_bound(from, last, rec);
            std::copy(at + 1, last, at);
            --end;
        }
        if (head == end) index_->SetLive(EntryOf(rec), false);
    }

    // The index entry of a record with points (its group's, for a copy), and the first record
    // of an entry's group.
    int EntryOf(int rec) const { return entryOf_.empty() ? rec : entryOf_[static_cast<size_t>(rec)]; }
    int RecordOf(int entry) const { return recOf_.empty() ? entry : recOf_[static_cast<size_t>(entry)]; }

    // The distance and exit of the record, kept in found_, as an entry of the search.
    Entry Measure(int rec, Pt p) {
        const OrderRecord& r = recs_[static_cast<size_t>(rec)];
        Found f;
        f.d = DistanceToRecord(r, p, &f.exit);
        steps_ += MeasureCost(r);
        found_.push_back(f);
        return {f.d, rec, static_cast<int>(found_.size() - 1)};
    }

    // Fills low_ with the groups to scan, nearest first, unless every record is to be scanned.
    Reach Collect(Pt p) {
        low_.clear();
        lowFound_.clear();
        heap_.clear();
        found_.clear();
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
            push({BoxGap(index_->At(root).box, p.x, p.y) - margin_, root, kNode});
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
            if (top.found >= 0) {
                low_.push_back(top.id);
                lowFound_.push_back(top.found);
                g = top.key;
                maxBox = std::max(maxBox, DistanceToBox(recs_[static_cast<size_t>(top.id)].bounds, p));
                continue;
            }
            if (top.found == kUnmeasured) {
                push(Measure(top.id, p));
                continue;
            }
            const BoxIndex::Node& n = index_->At(top.id);
            const int* items = index_->Items(n);
            for (int k = 0; k < n.count; ++k) {
                ++spent_;
                if (n.leaf) {
                    if (!index_->IsLive(items[k])) continue;
                    const int rec = RecordOf(items[k]);
                    if (recs_[static_cast<size_t>(rec)].pts.size() > kMeasureAtOnceMost)
                        push({BoxGap(index_->BoxOf(items[k]), p.x, p.y) - margin_, rec, kUnmeasured});
                    else
                        push(Measure(rec, p));
                } else if (index_->At(items[k]).live > 0) {
                    push({BoxGap(index_->At(items[k]).box, p.x, p.y) - margin_, items[k], kNode});
                }
            }
        }
        steps_ += spent_;
        // When the heap ran out, every record with points is in low_: only records without points
        // may lie outside it.
        if (emptiesAlive_ > 0 && !low_.empty() && !enough()) return Reach::kAll;
        return Reach::kNear;
    }

    const std::vector<OrderRecord>& recs_;
    std::vector<char> state_;   // kLeft, kEmpty, kFirst, kCopy
    std::vector<int> groupOf_;  // a copy's group, -1 for a record without copies (empty: no copies)
    std::vector<int> members_;  // the groups' records, each group's in list order
    std::vector<size_t> head_;  // a group's first remaining record in members_
    std::vector<size_t> end_;
    std::vector<int> groupFirst_;  // a group's first record
    std::vector<int> entryOf_;     // a record's entry in the index, -1 without points; none: the same
    std::vector<int> recOf_;       // an entry's (first) record; none: the same
    std::unique_ptr<BoxIndex> index_;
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
    std::vector<Found> found_;  // the distances and exits the search worked out
    std::vector<int> low_;
    std::vector<int> lowFound_;                 // a low_ group's distance and exit in found_
    std::vector<std::pair<int, size_t>> near_;  // records of the low_ groups, with their group's place
    size_t spent_ = 0;                          // the steps of the last search
    size_t scanRun_ = 0;                        // picks still to scan
    size_t scanNext_ = 1;                       // the picks to scan after the index next gives up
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
