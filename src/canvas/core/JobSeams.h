// Entry points of work that is built in later steps (job building, controller operations,
// auto-backup). Each is called from its final place already and does nothing yet, so the callers
// and their tests stay as they are when the work arrives.
#pragma once

#include "interfaces/ParamRecords.h"

namespace canvas {

// Cut and sweep test jobs for the factory and user dialogs: (project, job file, [speed,] power).
// 2 when the project file does not exist; until job building exists, 1005 (nothing written).
int MakeCutJob(const char* projectPath, const char* jobPath, double power);
int MakeSweepJob(const char* projectPath, const char* jobPath, double speed, double power);
// Auto-backup settings from the user record; the restore offer at start-up.
void ApplyAutoBackupSettings(const SAutoBackup* settings);
void AutoRestore();
// Maintenance counters in Data/tmpParam.ini [DEVICE_INFO].
void InitMaintenance();

}  // namespace canvas
