/*
 * Provides the calibration cut's file paths, its stored power and the correction of motors 1 and
 * 2. All paths are built from the module folder. RunCalibrationCut checks the power, then the
 * figure, makes the job afresh and hands it to the driver through app.LockedDriverCall. Each
 * figure or job failure is logged with the source name and a line tag.
 */
#include "params/plantconfig/core/Calibration.h"

#include <cmath>

#include "common/Utils.h"
#include "interfaces/DriverApi.h"
#include "params/plantconfig/core/PlantConfigApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace plantconfig {
namespace {

constexpr const char* kSection = "DLG_CALC_PPM";
// The calibration cut's power in hundredths of a per cent.
constexpr const char* kPowerKey = "POWER";
constexpr const char* kLogSource = "src\\DlgCalcPPM";
constexpr const char* kNoFigureText = "未找到校准图";

std::string TmpParamPath() {
    return GetModuleFolder() + "Data/tmpParam.ini";
}

}  // namespace

std::string CalibrationFigurePath() {
    return GetModuleFolder() + "Data/adjustpulse.vlp";
}

std::string CalibrationJobPath() {
    return GetModuleFolder() + "Data/adjustpulse.hv";
}

double ReadCalibrationPower() {
    // A stored 800, which is also the default without the key, reads as 8.0 %.
    return vl::ini::GetInt(kSection, kPowerKey, 800, TmpParamPath()) / 100.0;
}

void WriteCalibrationPower(double power) {
    const std::string path = TmpParamPath();
    vl::EnsureFolder(GetModuleFolder() + "Data");
    // Example: 12.34 % is stored as 1234. The Data folder is made first so the write has a folder
    // to land in.
    vl::ini::WriteInt(kSection, kPowerKey, static_cast<int>(std::lround(power * 100.0)), path);
}

bool CalibrationPowerValid(double power) {
    return power >= 0.0 && power <= 100.0;
}

int RunCalibrationCut(CPlantConfigApp& app, double power) {
    if (!CalibrationPowerValid(power)) return kCalibrationPowerRefused;
    const std::string figure = CalibrationFigurePath();
    if (!vl::FileExists(figure)) {
        app.LogError(kNoFigureText, kLogSource, 122);
        return kNoCalibrationFigure;
    }
    const std::string job = CalibrationJobPath();
    vl::DeleteFile(job);
    if (vl::FileExists(job)) {  // an old job that cannot go is never sent again
        app.LogError(kNoFigureText, kLogSource, 130);
        return kNoCalibrationFigure;
    }
    // With no callback no job is made here, so the existence check below fails with
    // kNoCalibrationFigure. A non-zero callback code is returned unchanged.
    if (MakeCutJobProc make = app.CutJob()) {
        const int rc = make(figure.c_str(), job.c_str(), power);
        if (rc != 0) return rc;
    }
    if (!vl::FileExists(job)) {
        app.LogError(kNoFigureText, kLogSource, 130);
        return kNoCalibrationFigure;
    }
    // The driver's result is returned as it is, 0 on success.
    return app.LockedDriverCall([&job](CDriverApi& d) { return d.RunCalibration(job.c_str()); });
}

void ApplyCalibration(SMotorParam (&motors)[4], double measuredWidth, double measuredHeight) {
    // Example: 8000 pulses/mm with a measured width of 151 mm gives 8000 * 151 / 150, about
    // 8053.33. Motor 2 follows the same rule with the height.
    motors[0].MOTOR_PULSE_PER_MM = motors[0].MOTOR_PULSE_PER_MM * measuredWidth / kCalibrationSide;
    motors[1].MOTOR_PULSE_PER_MM = motors[1].MOTOR_PULSE_PER_MM * measuredHeight / kCalibrationSide;
}

}  // namespace plantconfig
