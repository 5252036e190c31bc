#include "JobSeams.h"

#include "interfaces/SharedEnums.h"
#include "platform/Files.h"

namespace canvas {

int MakeCutJob(const char* projectPath, const char*, double) {
    if (!projectPath || !vl::FileExists(projectPath)) return 2;
    return DRIVER_ERR_FAILED;
}

int MakeSweepJob(const char* projectPath, const char*, double, double) {
    if (!projectPath || !vl::FileExists(projectPath)) return 2;
    return DRIVER_ERR_FAILED;
}

void ApplyAutoBackupSettings(const SAutoBackup*) {}
void AutoRestore() {}
void InitMaintenance() {}

}  // namespace canvas
