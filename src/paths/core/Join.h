// Planning of the chains JoinPaths builds from open paths whose ends meet. The caller turns
// the plan into paths; the plan reproduces taking the first remaining path as a chain and
// repeatedly joining the first remaining path (in input order) with an end within tolerance of
// one of the chain's ends, until the chain closes or nothing joins.
#pragma once

#include <cstdint>
#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

struct JoinItem {
    Pt first, last;
    uint32_t colour = 0;
    bool joinable = true;  // more than one point
};

struct ChainPart {
    int item = -1;
    bool reversed = false;
};

struct Chain {
    std::vector<ChainPart> parts;  // in path order: each part continues the previous one
    bool closed = false;           // the last join closed the figure
};

// Chains in output order. A negative tolerance joins nothing (one chain per item).
std::vector<Chain> PlanJoins(const std::vector<JoinItem>& items, double tolerance);

}  // namespace vl::paths
