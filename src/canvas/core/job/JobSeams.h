// Entry points of the job makers and the maintenance counters, called by the factory and user
// dialogs and at first start.
#pragma once

#include "interfaces/ParamRecords.h"

namespace canvas {

// Cut and sweep test jobs for the factory and user dialogs: (project, job file, [speed,] power).
// 2 when the project file does not exist; until job building exists, 1005 (nothing written).
int MakeCutJob(const char* projectPath, const char* jobPath, double power);
int MakeSweepJob(const char* projectPath, const char* jobPath, double speed, double power);
// Maintenance counters in Data/tmpParam.ini [DEVICE_INFO].
void InitMaintenance();

}  // namespace canvas
