// The threads of the program's background work.
#pragma once

#include "interfaces/Export.h"

namespace vl {

// Lets the user-interface thread run first where the two share a core: lowers the calling
// thread's scheduling priority (background work the window does not wait for: frames painted
// ahead, copies made ahead, backups and saves written). Nothing where the system refuses.
VL_EXPORT void LowerThreadPriority();

}  // namespace vl
