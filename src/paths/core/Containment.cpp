#include "Containment.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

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

// Below this many items the tree is built by the plain insertion.
constexpr size_t kPlainTreeBelow = 16;
// A level of fewer places than this is walked whole: a search through the index visits about as
// many boxes. A larger one is searched unless the search would cost more than the walk.
constexpr size_t kSearchLevelFrom = 64;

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
// found through an index of the items' bounds where that costs less than walking the level.
//
// A level is kept as its nodes in order, with the places of nodes that left it (moved under a
// new container) blank until the level is next walked whole: a node appended to a level goes to
// its end, a node that takes another's place takes that place, and nodes moved under a new
// container go to its level in their old order. Both containment tests start with a bounds test,
// so a node whose bounds cannot pass it is skipped without changing which node decides; an open
// item holds nothing, so it looks only for closed nodes that may hold it, passing over the parts
// of the index that hold no closed item.
class NestBuilder {
public:
    explicit NestBuilder(const std::vector<NestItem>& items)
        : items_(items),
          boxes_(Boxes(items)),
          index_(boxes_),
          closed_(items.size()),
          closedLive_(index_.NodeCount(), 0),
          parent_(items.size(), -1),
          slot_(items.size(), -1),
          levels_(items.size() + 1) {
        for (size_t i = 0; i < items.size(); ++i) closed_[i] = items[i].closed ? 1 : 0;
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
        for (size_t l = 0; l < levels_.size(); ++l) {
            NestLevel& into = l == 0 ? top : raw[l - 1]->children;
            for (int i : levels_[l]) {
                if (i < 0) continue;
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
        const IndexBox& p = boxes_[static_cast<size_t>(a)];
        const IndexBox& q = boxes_[static_cast<size_t>(b)];
        return p.x0 >= q.x0 - slack_ && p.y0 >= q.y0 - slack_ && p.x1 <= q.x1 + slack_ &&
               p.y1 <= q.y1 + slack_;
    }

    // s may hold the item, or lie within it.
    bool MayDecide(int s, int item) const {
        return (closed_[static_cast<size_t>(s)] && MayBeInside(item, s)) ||
               (closed_[static_cast<size_t>(item)] && MayBeInside(s, item));
    }

    // The live entries below the node that the item's search looks for: the closed ones for an
    // open item, all for a closed one.
    int Sought(int node, bool closedItem) const {
        return closedItem ? index_.At(node).live : closedLive_[static_cast<size_t>(node)];
    }

    // Sets out to the nodes of the level under `parent` (-1 the top) in level order: those that
    // may hold the item or lie within it, or all of them where the level is walked whole.
    void Candidates(int parent, int item, std::vector<int>& out) {
        std::vector<int>& level = levels_[static_cast<size_t>(parent + 1)];
        if (level.size() >= kSearchLevelFrom && Search(parent, item, out)) return;
        // The level walked whole, its blank places dropped; the tests' own bounds tests skip.
        steps_ += level.size();
        const auto kept = std::remove(level.begin(), level.end(), -1);
        if (kept != level.end()) {
            level.erase(kept, level.end());
            for (size_t k = 0; k < level.size(); ++k)
                slot_[static_cast<size_t>(level[k])] = static_cast<int>(k);
        }
        out = level;
    }

    // The candidates found through the index (closed items only, for an open item); false
    // when the boxes met (a subtree whose box lies within the item's reach counted whole before
    // any of it is visited) come to more than a quarter of the level's places: visiting them,
    // taking the candidates and putting them into level order would cost about as much as walking
    // the level then.
    bool Search(int parent, int item, std::vector<int>& out) {
        out.clear();
        const std::vector<int>& level = levels_[static_cast<size_t>(parent + 1)];
        const size_t most = level.size() / 4;
        // Both kinds of candidate overlap the item's bounds grown by the allowance.
        const IndexBox& q = boxes_[static_cast<size_t>(item)];
        const IndexBox g{q.x0 - slack_, q.y0 - slack_, q.x1 + slack_, q.y1 + slack_};
        const bool closedItem = closed_[static_cast<size_t>(item)] != 0;
        size_t met = 0;
        whole_.clear();
        // A node met is counted whole when its box lies within reach, or else opened later:
        // breadth first, so that the largest subtrees within reach are counted first.
        stack_.clear();
        const auto meet = [&](int id) {
            const BoxIndex::Node& n = index_.At(id);
            ++steps_;
            if (Sought(id, closedItem) == 0 || n.box.x0 > g.x1 || n.box.x1 < g.x0 || n.box.y0 > g.y1 ||
                n.box.y1 < g.y0)
                return;
            if (n.box.x0 >= g.x0 && n.box.x1 <= g.x1 && n.box.y0 >= g.y0 && n.box.y1 <= g.y1) {
                met += static_cast<size_t>(Sought(id, closedItem));
                whole_.push_back(id);
            } else {
                stack_.push_back(id);
            }
        };
        if (index_.Root() >= 0) meet(index_.Root());
        for (size_t next = 0; next < stack_.size() && met <= most; ++next) {
            const BoxIndex::Node& n = index_.At(stack_[next]);
            const int* items = index_.Items(n);
            if (n.leaf) {
                steps_ += static_cast<size_t>(n.count);
                met += static_cast<size_t>(n.count);
            }
            for (int k = 0; k < n.count; ++k) {
                if (n.leaf)
                    Take(items[k], parent, item, out);
                else
                    meet(items[k]);
            }
        }
        if (met > most) return false;
        // The subtrees within reach, opened whole.
        for (const int root : whole_) {
            stack_.assign(1, root);
            while (!stack_.empty()) {
                const BoxIndex::Node& n = index_.At(stack_.back());
                stack_.pop_back();
                const int* items = index_.Items(n);
                steps_ += static_cast<size_t>(n.count);
                for (int k = 0; k < n.count; ++k) {
                    if (n.leaf)
                        Take(items[k], parent, item, out);
                    else if (Sought(items[k], closedItem) > 0)
                        stack_.push_back(items[k]);
                }
            }
        }
        // Into level order: sorted by place, or marked on a map of the places read in order when
        // that is cheaper.
        const size_t sort = out.size() * static_cast<size_t>(std::bit_width(out.size()));
        const size_t words = (level.size() + 63) / 64;
        if (sort <= out.size() + words) {
            steps_ += sort;
            std::sort(out.begin(), out.end(), [&](int a, int b) {
                return slot_[static_cast<size_t>(a)] < slot_[static_cast<size_t>(b)];
            });
            return true;
        }
        steps_ += out.size() + words;
        marks_.assign(words, 0);
        for (int s : out) {
            const auto at = static_cast<size_t>(slot_[static_cast<size_t>(s)]);
            marks_[at / 64] |= uint64_t{1} << (at % 64);
        }
        out.clear();
        for (size_t w = 0; w < words; ++w)
            for (uint64_t m = marks_[w]; m != 0; m &= m - 1)
                out.push_back(level[w * 64 + static_cast<size_t>(std::countr_zero(m))]);
        return true;
    }

    // Adds the entry's item to out when it is live, of the level under `parent` and may decide.
    void Take(int s, int parent, int item, std::vector<int>& out) const {
        if (index_.IsLive(s) && parent_[static_cast<size_t>(s)] == parent && MayDecide(s, item))
            out.push_back(s);
    }

    // The node goes to the end of the level under `parent`.
    void Append(int node, int parent) {
        std::vector<int>& level = levels_[static_cast<size_t>(parent + 1)];
        parent_[static_cast<size_t>(node)] = parent;
        slot_[static_cast<size_t>(node)] = static_cast<int>(level.size());
        level.push_back(node);
    }

    void SetLive(int item) {
        index_.SetLive(item, true);
        if (closed_[static_cast<size_t>(item)])
            for (int n = index_.LeafOf(item); n >= 0; n = index_.At(n).parent)
                ++closedLive_[static_cast<size_t>(n)];
    }

    void Insert(int item) {
        const NestItem& it = items_[static_cast<size_t>(item)];
        int level = -1;
        for (;;) {
            bool deeper = false;
            Candidates(level, item, near_);
            for (size_t c = 0; c < near_.size(); ++c) {
                const int s = near_[c];
                const NestItem& si = items_[static_cast<size_t>(s)];
                if (si.closed && IsItemInside(it, si)) {
                    level = s;
                    deeper = true;
                    break;
                }
                if (it.closed && IsItemInside(si, it)) {
                    // The item takes s's place and holds s and every later node of the level
                    // that lies within it, in level order: the later candidates, the others'
                    // bounds failing the test.
                    std::vector<int>& from = levels_[static_cast<size_t>(level + 1)];
                    from[static_cast<size_t>(slot_[static_cast<size_t>(s)])] = item;
                    parent_[static_cast<size_t>(item)] = level;
                    slot_[static_cast<size_t>(item)] = slot_[static_cast<size_t>(s)];
                    Append(s, item);
                    for (size_t j = c + 1; j < near_.size(); ++j) {
                        const int t = near_[j];
                        if (!IsItemInside(items_[static_cast<size_t>(t)], it)) continue;
                        from[static_cast<size_t>(slot_[static_cast<size_t>(t)])] = -1;
                        Append(t, item);
                    }
                    SetLive(item);
                    return;
                }
            }
            if (!deeper) break;
        }
        Append(item, level);
        SetLive(item);
    }

    const std::vector<NestItem>& items_;
    std::vector<IndexBox> boxes_;           // the items' bounds
    BoxIndex index_;                        // the items' bounds, live as they join the tree
    std::vector<char> closed_;              // the item is closed
    std::vector<int> closedLive_;           // a node's live entries of closed items
    std::vector<int> parent_;               // the item holding the node, -1 at the top
    std::vector<int> slot_;                 // the node's place in its level
    std::vector<std::vector<int>> levels_;  // level of parent p at p + 1, in order, -1 where a node left
    std::vector<int> stack_;
    std::vector<int> whole_;       // subtrees within an item's reach
    std::vector<uint64_t> marks_;  // a level's places taken
    std::vector<int> near_;        // the candidates of a level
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
    if (items.size() < kPlainTreeBelow || !Indexable(items)) return BuildNestTreeByScan(items);
    NestBuilder builder(items);
    NestLevel top = builder.Build();
    vl::work::Charge(builder.Steps());
    return top;
}

}  // namespace vl::paths
