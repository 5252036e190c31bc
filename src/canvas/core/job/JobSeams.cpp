#include "canvas/core/job/JobSeams.h"

#include "interfaces/SharedEnums.h"
#include "platform/Files.h"

namespace canvas {

// MakeCutJob and MakeSweepJob: JobMakers.cpp; InitMaintenance: DeviceOps.cpp.

}  // namespace canvas
