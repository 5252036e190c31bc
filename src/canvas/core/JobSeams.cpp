#include "JobSeams.h"

#include "interfaces/SharedEnums.h"
#include "platform/Files.h"

namespace canvas {

// MakeCutJob and MakeSweepJob: JobMakers.cpp; InitMaintenance: DeviceOps.cpp.
void ApplyAutoBackupSettings(const SAutoBackup*) {}
void AutoRestore() {}

}  // namespace canvas
