// Limits of block expansion both DXF readers keep, so a drawing of nested or arrayed inserts
// cannot exhaust time or memory.
#pragma once

namespace readers {

constexpr int kMaxInsertDepth = 16;                    // nested inserts followed
constexpr long long kMaxInsertedEntities = 2'000'000;  // drawn by inserts over one import

}  // namespace readers
