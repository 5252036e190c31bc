// Planning of the chains JoinPaths builds from open paths whose ends meet. The caller turns
// the plan into paths; the plan reproduces taking the first remaining path as a chain and
// repeatedly joining the first remaining path (in input order) with an end within tolerance of
// one of the chain's ends, until the chain closes or nothing joins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

struct JoinItem {
    Pt first, last;
    uint32_t colour = 0;
    bool joinable = true;  // more than one point
};

// An item whose ends are float points, as shapes keep them: 24 bytes where JoinItem takes 40,
// for drawings of hundreds of thousands of paths. Its plan is the one of the JoinItem with the
// same ends (every float is a double, and the distances are taken in doubles all the same).
struct JoinItemF {
    float firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    uint32_t colour = 0;
    bool joinable = true;  // more than one point
};

// Four bytes: a plan holds one per item (up to 2^30 items).
struct ChainPart {
    int item : 31 = -1;
    bool reversed : 1 = false;
};
static_assert(sizeof(ChainPart) == 4);

// A chain of a plan: its parts in path order (each continues the previous one), and whether the
// last join closed the figure.
struct ChainView {
    std::span<const ChainPart> parts;
    bool closed = false;
};

// Chains in output order, the parts of all of them in one array (no allocation per chain: a
// drawing has hundreds of thousands, most of one part). Eight bytes per chain of one part.
class JoinPlan {
public:
    size_t size() const { return ends_.size(); }
    ChainView operator[](size_t i) const {
        const uint32_t from = i == 0 ? 0 : ends_[i - 1] >> 1;
        return {std::span<const ChainPart>(parts_.data() + from, (ends_[i] >> 1) - from),
                (ends_[i] & 1) != 0};
    }
    void Reserve(size_t chains) {
        parts_.reserve(chains);
        ends_.reserve(chains);
    }
    void Push(ChainPart p) { parts_.push_back(p); }
    // Ends the chain whose parts were pushed since the last one ended.
    void EndChain(bool closed) {
        ends_.push_back(static_cast<uint32_t>(parts_.size()) << 1 | (closed ? 1 : 0));
    }

private:
    std::vector<ChainPart> parts_;
    std::vector<uint32_t> ends_;  // one past each chain's last part, shifted left; the low bit: closed
};

// The plan. A negative tolerance joins nothing (one chain per item).
JoinPlan PlanJoins(const std::vector<JoinItem>& items, double tolerance);
JoinPlan PlanJoins(const std::vector<JoinItemF>& items, double tolerance);

}  // namespace vl::paths
