// A process-wide count of the steps the indexed walks take (records, nodes, lines and shapes they
// visit), so that a test can check that the work of a whole road (an ini edit, an order, a job's
// build) grows in proportion to its input: it reads the count before and after at n and at 2n.
// Code charges its steps in one call at the end of a walk, not one call a step.
#pragma once

#include <cstddef>

#include "interfaces/Export.h"

namespace vl::work {

VL_EXPORT void Charge(size_t steps);
// Steps charged so far by every thread.
VL_EXPORT size_t Charged();

}  // namespace vl::work
