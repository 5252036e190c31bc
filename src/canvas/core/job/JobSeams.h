// Entry points of the job makers and the maintenance counters, called by the factory and user
// dialogs and at first start.
#pragma once

#include "interfaces/ParamRecords.h"

namespace canvas {

class ICanvasServices;

// Cut and sweep test jobs for the factory and user dialogs: (project, job file, [speed,] power),
// built by a document of its own on the services given. 2 when the project file does not exist;
// 1005 (nothing written) without JobForge or when the project does not load.
int MakeCutJob(ICanvasServices& services, const char* projectPath, const char* jobPath, double power);
int MakeSweepJob(ICanvasServices& services, const char* projectPath, const char* jobPath, double speed,
                 double power);
// Maintenance counters in Data/tmpParam.ini [DEVICE_INFO].
void InitMaintenance();

}  // namespace canvas
