// The XY step calibration: the machine cuts a 150 x 150 mm square (Data/adjustpulse.vlp of the
// plug-in's folder, turned into the job Data/adjustpulse.hv by the canvas's cut-job callback),
// the engineer measures it, and the pulse equivalents of motors 1 (X) and 2 (Y) are scaled by
// measured / 150.
#pragma once

#include <string>

#include "interfaces/ParamRecords.h"

namespace plantconfig {

class CPlantConfigApp;

// Nominal side of the calibration figure, mm; the divisor of the correction.
inline constexpr double kCalibrationSide = 150.0;
// The figure is missing, or the callback made no job from it.
inline constexpr int kNoCalibrationFigure = 11;
// Refused before anything runs: the cut power is not within 0 ... 100 %.
inline constexpr int kCalibrationPowerRefused = 1003;

// "<module folder>Data/adjustpulse.vlp" and "<module folder>Data/adjustpulse.hv".
std::string CalibrationFigurePath();
std::string CalibrationJobPath();

// The cut power last used, % ([DLG_CALC_PPM] POWER of Data/tmpParam.ini holds it times 100;
// 8.0 % without the key), and its storing (rounded to the nearest hundredth).
double ReadCalibrationPower();
void WriteCalibrationPower(double power);

bool CalibrationPowerValid(double power);

// The cut: the figure's job made afresh by the cut-job callback (the old job file is deleted
// first, so a failed callback never leaves a stale job to send), then downloaded and run by the
// driver. 0 or a code: kCalibrationPowerRefused, kNoCalibrationFigure (with a log line), the
// callback's own code, or the driver's (1005 without a driver).
int RunCalibrationCut(CPlantConfigApp& app, double power);

// Motor 1 scaled by width / 150, motor 2 by height / 150; motors 3 and 4 unchanged.
void ApplyCalibration(SMotorParam (&motors)[4], double measuredWidth, double measuredHeight);

}  // namespace plantconfig
