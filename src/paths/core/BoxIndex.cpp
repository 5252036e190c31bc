/*
 * Builds a static tree of bounding boxes bottom-up by packing. Entries go into leaves of up to
 * eight. Each level's nodes are then packed into parents the same way until one root remains.
 * Leaves hold a first/count range into entries_, and inner nodes a first/count range into
 * children_. Entries start dead, and SetLive keeps per-node live counts along the leaf-to-root
 * path.
 */
#include "BoxIndex.h"

#include <algorithm>
#include <cmath>

namespace vl::paths {

namespace {

// Entries of a leaf and children of an inner node.
constexpr size_t kFanout = 8;

IndexBox Union(const IndexBox& a, const IndexBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The ids in runs of at most kFanout: sorted by centre x into slices of whole runs, each slice
// sorted by centre y.
std::vector<std::vector<int>> Pack(std::vector<int> ids, const std::vector<IndexBox>& boxes) {
    // This is twice the centre, with no division; the order is the same as ordering by the centre.
    const auto cx = [&](int i) {
        return boxes[static_cast<size_t>(i)].x0 + boxes[static_cast<size_t>(i)].x1;
    };
    const auto cy = [&](int i) {
        return boxes[static_cast<size_t>(i)].y0 + boxes[static_cast<size_t>(i)].y1;
    };
    // Ties fall back to the id, so the packing, and with it the tree, comes out the same on every
    // run.
    std::sort(ids.begin(), ids.end(),
              [&](int a, int b) { return cx(a) < cx(b) || (cx(a) == cx(b) && a < b); });
    // Example: 100 ids give 13 runs, 4 slices and 32 ids per slice. The slices of 32, 32, 32 and 4
    // then split into 4, 4, 4 and 1 runs, 13 in all.
    const size_t runs = (ids.size() + kFanout - 1) / kFanout;
    const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(runs))));
    const size_t perSlice = ((runs + slices - 1) / slices) * kFanout;
    std::vector<std::vector<int>> out;
    for (size_t s = 0; s < ids.size(); s += perSlice) {
        const auto begin = ids.begin() + static_cast<std::ptrdiff_t>(s);
        const auto end = ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), s + perSlice));
        std::sort(begin, end, [&](int a, int b) { return cy(a) < cy(b) || (cy(a) == cy(b) && a < b); });
        for (auto it = begin; it < end; it += std::min<std::ptrdiff_t>(end - it, kFanout))
            out.emplace_back(it, it + std::min<std::ptrdiff_t>(end - it, kFanout));
    }
    return out;
}

}  // namespace

BoxIndex::BoxIndex(const std::vector<IndexBox>& boxes)
    : boxes_(boxes), leafOf_(boxes.size(), -1), live_(boxes.size(), 0) {
    if (boxes.empty()) return;
    std::vector<int> ids(boxes.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    std::vector<int> level;
    for (const std::vector<int>& run : Pack(std::move(ids), boxes_)) {
        Node n;
        n.leaf = true;
        n.first = static_cast<int>(entries_.size());
        n.count = static_cast<int>(run.size());
        n.box = boxes_[static_cast<size_t>(run[0])];
        for (int e : run) {
            n.box = Union(n.box, boxes_[static_cast<size_t>(e)]);
            entries_.push_back(e);
            leafOf_[static_cast<size_t>(e)] = static_cast<int>(nodes_.size());
        }
        level.push_back(static_cast<int>(nodes_.size()));
        nodes_.push_back(n);
    }
    while (level.size() > 1) {
        // The vector is sized by node id because Pack indexes its boxes by id; only this level's
        // slots are filled and read.
        std::vector<IndexBox> nodeBoxes(nodes_.size());
        for (int k : level) nodeBoxes[static_cast<size_t>(k)] = nodes_[static_cast<size_t>(k)].box;
        std::vector<int> next;
        for (const std::vector<int>& run : Pack(level, nodeBoxes)) {
            Node n;
            n.first = static_cast<int>(children_.size());
            n.count = static_cast<int>(run.size());
            n.box = nodes_[static_cast<size_t>(run[0])].box;
            const int id = static_cast<int>(nodes_.size());
            for (int c : run) {
                n.box = Union(n.box, nodes_[static_cast<size_t>(c)].box);
                nodes_[static_cast<size_t>(c)].parent = id;
                children_.push_back(c);
            }
            next.push_back(id);
            nodes_.push_back(n);
        }
        level = std::move(next);
    }
    // One box gives one leaf and no loop, so the root is that leaf; with no boxes the constructor
    // has already returned.
    root_ = level[0];
}

void BoxIndex::SetLive(int entry, bool live) {
    char& flag = live_[static_cast<size_t>(entry)];
    // An unchanged flag returns early, so repeated calls never count an entry twice along its
    // path.
    if ((flag != 0) == live) return;
    flag = live ? 1 : 0;
    // The loop climbs from the entry's leaf through the parent links until it meets a negative
    // one, changing each node's count by one.
    for (int n = leafOf_[static_cast<size_t>(entry)]; n >= 0; n = nodes_[static_cast<size_t>(n)].parent)
        nodes_[static_cast<size_t>(n)].live += live ? 1 : -1;
}

double BoxGap(const IndexBox& b, double x, double y) {
    // Example: the box 0..2 by 0..2 and the point (5, 6) give dx 3, dy 4 and a gap of 5; any point
    // inside the box gives 0.
    const double dx = x < b.x0 ? b.x0 - x : (x > b.x1 ? x - b.x1 : 0.0);
    const double dy = y < b.y0 ? b.y0 - y : (y > b.y1 ? y - b.y1 : 0.0);
    return std::hypot(dx, dy);
}

}  // namespace vl::paths
