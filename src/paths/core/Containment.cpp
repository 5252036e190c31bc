#include "Containment.h"

#include <algorithm>
#include <cmath>

#include "BoxIndex.h"
#include "platform/WorkMeter.h"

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

// A level with fewer nodes than this is scanned whole; a larger one is searched through the index.
constexpr size_t kScanLevelBelow = 16;

// The plain insertion: every node of a level is tested, in order.
bool PlainInsert(NestLevel& level, NestNode* parent, const std::vector<NestItem>& items, int item,
                 size_t* steps) {
    const NestItem& it = items[item];
    *steps += level.size();
    for (size_t k = 0; k < level.size(); ++k) {
        NestNode* s = level[k].get();
        const NestItem& si = items[s->item];
        if (s->closed && IsItemInside(it, si)) {
            if (!PlainInsert(s->children, s, items, item, steps)) {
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

// The plain insertion's tree, with the nodes of a level that an item's bounds may pass against
// found through an index of all the items' bounds.
//
// A level is kept as its members and a key per member: a node appended to a level takes its item
// as key (larger than any key so far), a node that takes another's place takes that one's key,
// and nodes moved under a new container keep theirs (they go to a new level in their old order),
// so the order of a level is the order of its keys. Both containment tests start with a bounds
// test, so a node whose bounds cannot pass it is skipped without changing which node decides.
class NestBuilder {
public:
    explicit NestBuilder(const std::vector<NestItem>& items)
        : items_(items),
          index_(Boxes(items)),
          parent_(items.size(), -1),
          key_(items.size(), -1),
          slot_(items.size(), -1),
          members_(items.size() + 1) {
        double scale = 1;
        for (const NestItem& it : items)
            scale =
                std::max({scale, std::fabs(it.bounds.x) + it.bounds.w, std::fabs(it.bounds.y) + it.bounds.h});
        // The bounds test runs on 32-bit floats with a 0.1 mm allowance; this covers both.
        slack_ = 0.1 + 1e-5 * scale;
    }

    NestLevel Build() {
        for (int i = 0; i < static_cast<int>(items_.size()); ++i) Insert(i);
        std::vector<std::unique_ptr<NestNode>> own(items_.size());
        std::vector<NestNode*> raw(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            own[i] = std::make_unique<NestNode>();
            own[i]->item = static_cast<int>(i);
            own[i]->closed = items_[i].closed;
            raw[i] = own[i].get();
        }
        NestLevel top;
        for (size_t l = 0; l < members_.size(); ++l) {
            std::vector<int> m = members_[l];
            SortByKey(m);
            NestLevel& into = l == 0 ? top : raw[l - 1]->children;
            for (int i : m) {
                own[static_cast<size_t>(i)]->parent = l == 0 ? nullptr : raw[l - 1];
                into.push_back(std::move(own[static_cast<size_t>(i)]));
            }
        }
        return top;
    }

    size_t Steps() const { return steps_; }

private:
    static std::vector<IndexBox> Boxes(const std::vector<NestItem>& items) {
        std::vector<IndexBox> b;
        b.reserve(items.size());
        for (const NestItem& it : items)
            b.push_back({it.bounds.x, it.bounds.y, it.bounds.x + it.bounds.w, it.bounds.y + it.bounds.h});
        return b;
    }

    // a's bounds may lie within b's grown by the test's allowance.
    bool MayBeInside(int a, int b) const {
        const IndexBox& p = index_.BoxOf(a);
        const IndexBox& q = index_.BoxOf(b);
        return p.x0 >= q.x0 - slack_ && p.y0 >= q.y0 - slack_ && p.x1 <= q.x1 + slack_ &&
               p.y1 <= q.y1 + slack_;
    }

    void SortByKey(std::vector<int>& v) const {
        std::sort(v.begin(), v.end(),
                  [&](int a, int b) { return key_[static_cast<size_t>(a)] < key_[static_cast<size_t>(b)]; });
    }

    // Sets out to the nodes of the level under `parent` (-1 the top) after key `after` that may
    // hold the item (when `either`) or lie within it, in level order.
    void Candidates(int parent, int item, bool either, int after, std::vector<int>& out) {
        out.clear();
        const auto take = [&](int s) {
            if (key_[static_cast<size_t>(s)] > after &&
                (MayBeInside(s, item) || (either && MayBeInside(item, s))))
                out.push_back(s);
        };
        const std::vector<int>& members = members_[static_cast<size_t>(parent + 1)];
        if (members.size() < kScanLevelBelow) {
            steps_ += members.size();
            for (int s : members) take(s);
        } else {
            // Both kinds of candidate overlap the item's bounds grown by the allowance.
            const IndexBox& q = index_.BoxOf(item);
            const IndexBox g{q.x0 - slack_, q.y0 - slack_, q.x1 + slack_, q.y1 + slack_};
            stack_.clear();
            stack_.push_back(index_.Root());
            while (!stack_.empty()) {
                const BoxIndex::Node& n = index_.At(stack_.back());
                stack_.pop_back();
                ++steps_;
                if (n.live == 0 || n.box.x0 > g.x1 || n.box.x1 < g.x0 || n.box.y0 > g.y1 || n.box.y1 < g.y0)
                    continue;
                const int* items = index_.Items(n);
                steps_ += static_cast<size_t>(n.count);
                for (int k = 0; k < n.count; ++k) {
                    if (!n.leaf)
                        stack_.push_back(items[k]);
                    else if (index_.IsLive(items[k]) && parent_[static_cast<size_t>(items[k])] == parent)
                        take(items[k]);
                }
            }
        }
        SortByKey(out);
    }

    void Join(int node, int parent, int key) {
        std::vector<int>& m = members_[static_cast<size_t>(parent + 1)];
        parent_[static_cast<size_t>(node)] = parent;
        key_[static_cast<size_t>(node)] = key;
        slot_[static_cast<size_t>(node)] = static_cast<int>(m.size());
        m.push_back(node);
    }

    void Leave(int node) {
        std::vector<int>& m = members_[static_cast<size_t>(parent_[static_cast<size_t>(node)] + 1)];
        const int at = slot_[static_cast<size_t>(node)];
        m[static_cast<size_t>(at)] = m.back();
        slot_[static_cast<size_t>(m.back())] = at;
        m.pop_back();
    }

    void Insert(int item) {
        const NestItem& it = items_[static_cast<size_t>(item)];
        int level = -1;
        for (;;) {
            bool deeper = false;
            Candidates(level, item, true, -1, near_);
            for (int s : near_) {
                const NestItem& si = items_[static_cast<size_t>(s)];
                if (si.closed && IsItemInside(it, si)) {
                    level = s;
                    deeper = true;
                    break;
                }
                if (it.closed && IsItemInside(si, it)) {
                    // The item takes s's place and holds s and every later node of the level
                    // that lies within it, in level order.
                    const int key = key_[static_cast<size_t>(s)];
                    Candidates(level, item, false, key, within_);
                    within_.insert(within_.begin(), s);
                    for (int j : within_) {
                        if (j != s && !IsItemInside(items_[static_cast<size_t>(j)], it)) continue;
                        const int k = key_[static_cast<size_t>(j)];
                        Leave(j);
                        Join(j, item, k);
                    }
                    Join(item, level, key);
                    index_.SetLive(item, true);
                    return;
                }
            }
            if (!deeper) break;
        }
        Join(item, level, item);
        index_.SetLive(item, true);
    }

    const std::vector<NestItem>& items_;
    BoxIndex index_;
    std::vector<int> parent_;  // the item holding the node, -1 at the top
    std::vector<int> key_;
    std::vector<int> slot_;                  // the node's place in its level's members
    std::vector<std::vector<int>> members_;  // level of parent p at p + 1, in no order
    std::vector<int> stack_;
    std::vector<int> near_;    // the candidates of a level
    std::vector<int> within_;  // the later nodes of a level that may lie within a new container
    double slack_ = 0.1;
    size_t steps_ = 0;
};

// The index holds boxes of finite, non-negative extent well within float range.
bool Indexable(const std::vector<NestItem>& items) {
    for (const NestItem& it : items) {
        const RectD& b = it.bounds;
        if (!(std::fabs(b.x) < 1e30 && std::fabs(b.y) < 1e30 && b.w >= 0 && b.w < 1e30 && b.h >= 0 &&
              b.h < 1e30))
            return false;
    }
    return true;
}

}  // namespace

NestLevel BuildNestTreeByScan(const std::vector<NestItem>& items) {
    size_t steps = 0;
    NestLevel top;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!PlainInsert(top, nullptr, items, i, &steps)) {
            auto n = std::make_unique<NestNode>();
            n->item = i;
            n->closed = items[i].closed;
            top.push_back(std::move(n));
        }
    }
    vl::work::Charge(steps);
    return top;
}

NestLevel BuildNestTree(const std::vector<NestItem>& items) {
    if (items.size() < kScanLevelBelow || !Indexable(items)) return BuildNestTreeByScan(items);
    NestBuilder builder(items);
    NestLevel top = builder.Build();
    vl::work::Charge(builder.Steps());
    return top;
}

}  // namespace vl::paths
